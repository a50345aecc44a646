// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseUpdate.h"

#include "AppState.h"
#include "KeywordDatabase.h"
#include "KeywordMessages.h"
#include "KeywordStatements.h"
#include "Logs.h"
#include "OperationGuard.h"
#include "SourceWalk.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <compare>
#include <memory>

namespace lumora {

using namespace keyworddb;

namespace {

const QString kFotoNichtGeloescht =
    QStringLiteral("Das Foto %1 konnte nicht aus der Datenbank entfernt werden: %2");
const QString kAusgelassen =
    QStringLiteral("Diese Fotos wurden ausgelassen und sind nicht in der Datenbank:");
const QString kDateiFehlt = QStringLiteral("die Datei ist nicht mehr vorhanden");
const QString kTabelleUnbrauchbar = QStringLiteral("Die Tabelle fotos kann nicht nachgeführt werden: %1");
const QString kVerbindungAbgebrochen = QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen (%1).");
const QString kFotosDavorGespeichert =
    QStringLiteral("Die Fotos vor %1 sind gespeichert, dieses und die folgenden nicht.");
// The commit was sent but its answer never came: the server may have made
// it before it went.
const QString kFotoVielleichtGespeichert = QStringLiteral(
    "Die Fotos vor %1 sind gespeichert, die folgenden nicht; ob dieses selbst gespeichert ist, ist "
    "ungewiss.");
const QString kKeinJpeg = QStringLiteral("die Datei ist kein JPEG-Bild");
const QString kErneutStarten =
    QStringLiteral("Starten Sie das DB-Update erneut, wenn der Datenbankserver wieder läuft.");

// Where a run that ended at a photo stopped; its own rows are in doubt
// when the failure came after their commit was sent.
QString storedUpTo(const QString& photo, bool commitSent)
{
    return (commitSent ? kFotoVielleichtGespeichert : kFotosDavorGespeichert).arg(photo);
}

// The message of a lost connection; before names the first photo not
// surely stored.
QString connectionLostMessage(const DbError& error, const QString& before = {}, bool commitSent = false)
{
    QString text = kVerbindungAbgebrochen.arg(QString::fromUtf8(error.libraryText())) + u'\n';
    if (!before.isEmpty())
        text += storedUpTo(before, commitSent) + u' ';
    return text + kErneutStarten;
}

// What the name promises: a file that is no JPEG (a text renamed, a
// download that is a web page) has no metadata the viewer could show.
bool startsAsJpeg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;  // the reader says why it cannot read it
    const QByteArray head = file.read(3);
    return head == QByteArrayLiteral("\xFF\xD8\xFF");
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The keywords of a photo: those of IPTC, then the XMP subjects not among
// them yet. Many tools of today write only XMP; older ones only IPTC; many
// write both with the same words. Each is trimmed: "Haus, Garten" is the two
// keywords "Haus" and "Garten".
QStringList photoKeywords(const TExif& exif)
{
    QStringList keywords = Split(u',', QString::fromStdString(exif.Keywords));
    for (QString& keyword : keywords)
        keyword = keyword.trimmed();
    for (const QString& subject : Split(u',', QString::fromStdString(exif.Keyword))) {
        const QString keyword = subject.trimmed();
        if (!keywords.contains(keyword))
            keywords << keyword;
    }
    return keywords;
}

// The keywords as one text that Split gives back: a keyword holding a comma
// or starting with a double quote is written in quotes.
QString joinKeywords(const QStringList& keywords)
{
    QStringList parts;
    parts.reserve(keywords.size());
    for (const QString& keyword : keywords) {
        if (keyword.contains(u',') || keyword.startsWith(u'"'))
            parts << u'"' + QString(keyword).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            parts << keyword;
    }
    return parts.join(u',');
}

// Name order as a file manager shows a tree: folder by folder, each name
// without regard to letter case first.
bool beforeInNameOrder(const QString& a, const QString& b)
{
    const auto partsA = QStringView(a).split(u'/');
    const auto partsB = QStringView(b).split(u'/');
    const auto order = std::lexicographical_compare_three_way(
        partsA.begin(), partsA.end(), partsB.begin(), partsB.end(), [](QStringView x, QStringView y) {
            const int byName = x.compare(y, Qt::CaseInsensitive);
            return (byName != 0 ? byName : x.compare(y)) <=> 0;
        });
    return order < 0;
}

// The three statements of the update, prepared once for the whole run.
class PhotoStatements {
public:
    explicit PhotoStatements(DbConnection& connection)
        : connection_(connection),
          deleteByPath_(connection, statements::kDeleteByPath),
          deleteByName_(connection, statements::kDeleteByName),
          insert_(connection, statements::kInsertRow)
    {
    }

    // Replaces the rows of one photo: both deletions and every keyword's row
    // in one transaction, so that a failure leaves the photo as it was
    // before and the search never finds it with only some of its keywords.
    void store(const QString& path, const QString& fileName, const TExif& exif, bool avoidDuplicates)
    {
        commitSent_ = false;
        DbTransaction transaction(connection_);
        deleteByPath_.bindText("QuellPfadFilename", utf8(path));
        deleteByPath_.execute();
        if (avoidDuplicates) {
            deleteByName_.bindText("Filename", utf8(fileName));
            deleteByName_.execute();
        }

        insert_.bindText("QuellPfadFileName", utf8(path));
        insert_.bindText("Filename", utf8(fileName));
        insert_.bindText("AufnahmedatumZeit", exif.DateTimeOriginal);
        insert_.bindText("Make", exif.Make);
        insert_.bindText("Model", exif.Model);
        insert_.bindText("OrientationDesc", exif.OrientationDesc);
        insert_.bindText("Exposure", exif.Exposure);
        insert_.bindDouble("ExposureDez", exif.ExposureDez);
        insert_.bindText("Fstops", exif.Fstops);
        insert_.bindText("Aperture", exif.Aperture);
        insert_.bindText("MaxAperture", exif.MaxAperture);
        insert_.bindInt("PixelXDimension", static_cast<std::int32_t>(exif.PixelXDimension));
        insert_.bindInt("PixelYDimension", static_cast<std::int32_t>(exif.PixelYDimension));
        insert_.bindText("FlashDesc", exif.FlashDesc);
        insert_.bindInt("ISO", exif.ISO);
        insert_.bindInt("FocalLength", static_cast<std::int32_t>(exif.FocalLength));
        insert_.bindText("Lens", exif.Lens);
        insert_.bindText("ShutterSpeed", exif.ShutterSpeed);
        insert_.bindInt("Orientation", exif.Orientation);
        QStringList keywords = photoKeywords(exif);
        insert_.bindText("Keywords", utf8(joinKeywords(keywords)));
        insert_.bindText("HierarchicalSubject", exif.HierarchicalSubject);
        insert_.bindText("Rating", std::string_view(&exif.Rating, 1));

        if (keywords.isEmpty())
            keywords << QString();
        for (const QString& keyword : keywords) {
            // The entry time is taken for each row.
            insert_.bindText("Erfasst_Datum_Zeit",
                             utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm"))));
            insert_.bindText("Keyword", utf8(keyword));
            insert_.execute();
        }
        commitSent_ = true;
        transaction.commit();
    }

    // Whether the last store() failed only at its commit.
    bool commitSent() const { return commitSent_; }

private:
    DbConnection& connection_;
    DbStatement deleteByPath_;
    DbStatement deleteByName_;
    DbStatement insert_;
    bool commitSent_ = false;
};

bool isJpegName(const QString& path)
{
    return path.endsWith(u".jpg", Qt::CaseInsensitive) || path.endsWith(u".jpeg", Qt::CaseInsensitive);
}

class UpdateRun {
public:
    UpdateRun(AppState& app, KeywordDatabase& database, const UpdateInput& input, const UpdateWindow& window)
        : app_(app), database_(database), input_(input), window_(window)
    {
    }

    UpdateResult run();

private:
    bool cancelled();
    bool readAndStore(const QString& path, PhotoStatements& statements);
    void setWindowEnabled(bool enabled)
    {
        if (window_.setEnabled)
            window_.setEnabled(enabled);
    }
    void leaveOut(const QString& path, const QString& reason)
    {
        leftOut_ << path + QStringLiteral(": ") + reason;
        ++result_.leftOut;
    }
    // Every way out hides the progress window and gives the keyword window
    // back before the one message of the end, so that it can be answered.
    // The photos left out so far are named in it, whatever the end.
    UpdateResult leave(UpdateEnd end, const QString& message = {})
    {
        app_.dialogs.progressHide();
        setWindowEnabled(true);
        QStringList parts;
        if (!message.isEmpty())
            parts << message;
        if (!leftOut_.isEmpty())
            parts << kAusgelassen + u'\n' + leftOut_.join(u'\n');
        if (!parts.isEmpty())
            app_.dialogs.showMsg(parts.join(QStringLiteral("\n\n")));
        result_.end = end;
        return result_;
    }

    AppState& app_;
    KeywordDatabase& database_;
    UpdateInput input_;
    const UpdateWindow& window_;
    UpdateResult result_;
    QStringList leftOut_;  // "path: reason"
    int position_ = 0;     // of the progress bar
};

bool UpdateRun::cancelled()
{
    if (!app_.ProgressCancelled)
        return false;
    leave(UpdateEnd::Cancelled, kAbgebrochen);
    return true;
}

UpdateResult UpdateRun::run()
{
    if (input_.Bilderordner.size() > 1 && input_.Bilderordner.endsWith(u'/')) {
        input_.Bilderordner.chop(1);
        if (window_.setBilderordner)
            window_.setBilderordner(input_.Bilderordner);
    }
    if (input_.Bilderordner.isEmpty()) {
        result_.end = UpdateEnd::NoFolder;
        return result_;
    }
    // Nothing can be stored without the connection: after its message there
    // is no walk and no question. It is closed on every way out of the run.
    KeywordSession session = database_.session();
    if (!session.isOpen()) {
        result_.end = UpdateEnd::NoConnection;
        return result_;
    }

    // A server that keeps a photo waiting is named in the run's own
    // progress window, whose "Abbruch" then ends the wait and the run.
    database_.setWaitNotice([this] {
        app_.dialogs.progressStep(position_, kDatenbankAntwortetNicht);
        return !app_.ProgressCancelled;
    });
    const auto ownNotice = qScopeGuard([this] { database_.setWaitNotice({}); });
    app_.ProgressCancelled = false;
    app_.dialogs.progressShow(QStringLiteral("Daten werden ermittelt."), QString(), 1);
    setWindowEnabled(false);
    app_.dialogs.progressStep(0, QStringLiteral("Daten werden ermittelt."));

    QStringList found = SourceFiles(input_.Bilderordner, input_.Unterordner2).paths;
    found.removeIf([](const QString& path) { return !isJpegName(path); });
    std::sort(found.begin(), found.end(), beforeInNameOrder);
    result_.found = static_cast<int>(found.size());
    app_.dialogs.progressShow(QStringLiteral("Dateien werden gelesen"), QString(), result_.found);

    std::optional<QDate> from;
    if (!input_.AbDatum.isEmpty()) {
        from = AbDatum(input_.AbDatum);
        if (!from && !found.isEmpty())
            return leave(UpdateEnd::Refused, kDatumformatUnrichtig);
    }
    QStringList selected;
    for (int i = 0; i < found.size(); ++i) {
        app_.dialogs.progressStep(0, QStringLiteral("Dateien werden gezählt: %1").arg(i + 1));
        if (cancelled())
            return result_;
        const QString& path = found[i];
        if (from && !SelectedByDate(QFileInfo(path).lastModified(), *from))
            continue;
        if (!SelectedByFolder(path, input_.Ordner))
            continue;
        selected << path;
    }
    result_.selected = static_cast<int>(selected.size());

    if (!weiterMitAnzahl(app_.dialogs, result_.selected))
        return leave(UpdateEnd::Declined);

    // Preparing the statements checks the table: one of an older layout
    // lacks a column the insert names.
    std::unique_ptr<PhotoStatements> statements;
    try {
        statements = std::make_unique<PhotoStatements>(session.connection());
    } catch (const DbError& error) {
        if (error.givenUp())
            return leave(UpdateEnd::Cancelled, kAbgebrochen);
        if (error.connectionLost())
            return leave(UpdateEnd::ConnectionLost, connectionLostMessage(error));
        return leave(UpdateEnd::Refused, kTabelleUnbrauchbar.arg(database_.explain(error)));
    }

    int processed = 0;
    for (int i = 0; i < selected.size(); ++i) {
        if (cancelled())
            return result_;
        ++processed;
        position_ = i;
        app_.dialogs.progressStep(
            i, QStringLiteral("Dateien werden gelesen: %1 Verarbeitet: %2").arg(i).arg(processed));
        if (!readAndStore(selected[i], *statements))
            return result_;
    }
    return leave(UpdateEnd::Finished);
}

// False when the run ended here.
bool UpdateRun::readAndStore(const QString& path, PhotoStatements& statements)
{
    if (!startsAsJpeg(path)) {
        leaveOut(path, kKeinJpeg);
        return true;
    }
    try {
        // A file that vanished since the walk has no metadata of its own:
        // it is left out rather than stored with another photo's values.
        if (!ReadExifFile(app_.ExifReader, QFile::encodeName(path).toStdString(), ExifMode::ReadAll)) {
            leaveOut(path, kDateiFehlt);
            return true;
        }
    } catch (const ExifError& error) {
        // A damaged file must not stop every later run at the same place.
        leaveOut(path, QString::fromUtf8(error.what()));
        return true;
    }
    try {
        statements.store(path, QFileInfo(path).fileName(), app_.ExifReader, input_.DuplikateVermeiden);
        ++result_.stored;
        ++result_.commits;
    } catch (const DbError& error) {
        if (error.givenUp()) {
            leave(UpdateEnd::Cancelled, kAbgebrochen + u'\n' + storedUpTo(path, statements.commitSent()));
            return false;
        }
        if (error.connectionLost()) {
            leave(UpdateEnd::ConnectionLost, connectionLostMessage(error, path, statements.commitSent()));
            return false;
        }
        // Every further photo would fail alike, each with its own message.
        if (error.diskFull() || error.tableDamaged()) {
            leave(UpdateEnd::Refused, kTabelleUnbrauchbar.arg(database_.explain(error)) + u'\n' +
                                          storedUpTo(path, statements.commitSent()));
            return false;
        }
        leaveOut(path, QString::fromUtf8(error.what()));
    }
    return true;
}

}  // namespace

UpdateResult DBRecordErstellen(AppState& app, KeywordDatabase& database, const UpdateInput& input,
                               const UpdateWindow& window)
{
    OperationGuard guard(app);
    if (!guard.entered())
        return {};
    return UpdateRun(app, database, input, window).run();
}

bool weiterMitAnzahl(UserDialogs& dialogs, int count)
{
    const QString text =
        QStringLiteral("Es wurden %1 Fotos gefunden. \r\nWollen Sie die Datenbank nachführen?").arg(count);
    return dialogs.ask(QStringLiteral("Frage:"), text, UserDialogs::Icon::Confirmation) !=
           UserDialogs::Answer::No;
}

QStringList Split(QChar delimiter, const QString& text)
{
    QStringList parts;
    if (text.isEmpty())
        return parts;
    qsizetype i = 0;
    for (;;) {
        QString part;
        if (i < text.size() && text[i] == u'"') {
            // Quoted: up to the closing quote, "" for one quote; whatever
            // follows it up to the delimiter belongs to the part too.
            for (++i; i < text.size(); ++i) {
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        part += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += text[i];
            }
        }
        const qsizetype end = text.indexOf(delimiter, i);
        part += QStringView(text).mid(i, end < 0 ? -1 : end - i);
        parts << part;
        if (end < 0)
            return parts;
        i = end + 1;
    }
}

std::optional<QDate> AbDatum(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    if (match.capturedLength(3) == 2)
        year += 2000;
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool SelectedByDate(const QDateTime& modified, const QDate& from)
{
    return modified >= from.startOfDay();
}

bool SelectedByFolder(const QString& path, const QString& ordner)
{
    if (ordner.isEmpty())
        return true;
    return path.toUpper().contains(QString(u'/' + ordner + u'/').toUpper());
}

void DBDelete(KeywordSession& session, UserDialogs& dialogs, const QString& path)
{
    try {
        DbTransaction transaction(session.connection());
        DbStatement remove(session.connection(), statements::kDeleteByPath);
        remove.bindText("QuellPfadFilename", utf8(path));
        remove.execute();
        transaction.commit();
    } catch (const DbError& error) {
        dialogs.showMsg(kFotoNichtGeloescht.arg(path, QString::fromUtf8(error.what())));
    }
}

void DBDelete(KeywordDatabase& database, UserDialogs& dialogs, const QString& path)
{
    KeywordSession session = database.session();
    if (session.isOpen())
        DBDelete(session, dialogs, path);
}

}  // namespace lumora
