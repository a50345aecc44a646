// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseUpdate.h"

#include "AppState.h"
#include "KeywordDatabase.h"
#include "Logs.h"
#include "OperationGuard.h"
#include "SourceWalk.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace lumora {

namespace {

constexpr std::string_view kInsert =
    "insert into fotos (QuellPfadFileName,Filename,Erfasst_Datum_Zeit,AufnahmedatumZeit,Make,Model,"
    "OrientationDesc,Exposure,ExposureDez,Fstops,Aperture,MaxAperture,PixelXDimension,PixelYDimension,"
    "FlashDesc,"
    "ISO,FocalLength,Lens,ShutterSpeed,Orientation,Keywords,Keyword,HierarchicalSubject,Rating) values ("
    ":QuellPfadFileName,:Filename,:Erfasst_Datum_Zeit,:AufnahmedatumZeit,:Make,:Model,:OrientationDesc,:"
    "Exposure,"
    ":ExposureDez,:Fstops,:Aperture,:MaxAperture,:PixelXDimension,:PixelYDimension,:FlashDesc,:ISO,:"
    "FocalLength,"
    ":Lens,:ShutterSpeed,:Orientation,:Keywords,:Keyword,:HierarchicalSubject,:Rating)";
constexpr std::string_view kDeleteByPath = "DELETE FROM fotos WHERE QuellPfadFilename = :QuellPfadFilename";
constexpr std::string_view kDeleteByName = "DELETE FROM fotos WHERE Filename = :Filename";

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The three statements of the update, prepared once for the whole run.
class PhotoStatements {
public:
    explicit PhotoStatements(DbConnection& connection)
        : connection_(connection),
          deleteByPath_(connection, kDeleteByPath),
          deleteByName_(connection, kDeleteByName),
          insert_(connection, kInsert)
    {
    }

    // Replaces the rows of one photo: both deletions and every keyword's row
    // in one transaction, so that a failure leaves the photo as it was
    // before and the search never finds it with only some of its keywords.
    void store(const QString& path, const QString& fileName, const TExif& exif, bool avoidDuplicates)
    {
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
        insert_.bindText("Keywords", exif.Keywords);
        insert_.bindText("HierarchicalSubject", exif.HierarchicalSubject);
        insert_.bindText("Rating", std::string_view(&exif.Rating, 1));

        QStringList keywords = Split(u',', QString::fromStdString(exif.Keywords));
        if (keywords.isEmpty())
            keywords << QString();
        for (const QString& keyword : keywords) {
            // The entry time is taken for each row.
            insert_.bindText("Erfasst_Datum_Zeit",
                             utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh:mm"))));
            insert_.bindText("Keyword", utf8(keyword));
            insert_.execute();
        }
        transaction.commit();
    }

private:
    DbConnection& connection_;
    DbStatement deleteByPath_;
    DbStatement deleteByName_;
    DbStatement insert_;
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
    // Every way out hides the progress window and gives the keyword window
    // back before a message, so that the message can be answered.
    void leave(const QString& message = {})
    {
        app_.dialogs.progressHide();
        setWindowEnabled(true);
        database_.DBClose();
        if (!message.isEmpty())
            app_.dialogs.showMsg(message);
    }

    AppState& app_;
    KeywordDatabase& database_;
    UpdateInput input_;
    const UpdateWindow& window_;
    UpdateResult result_;
};

bool UpdateRun::cancelled()
{
    if (!app_.ProgressCancelled)
        return false;
    leave(kAbgebrochen);
    return true;
}

UpdateResult UpdateRun::run()
{
    if (input_.Bilderordner.size() > 1 && input_.Bilderordner.endsWith(u'/')) {
        input_.Bilderordner.chop(1);
        if (window_.setBilderordner)
            window_.setBilderordner(input_.Bilderordner);
    }
    if (input_.Bilderordner.isEmpty())
        return result_;
    // Nothing can be stored without the connection: after its message there
    // is no walk and no question.
    database_.DBConnect();
    if (!database_.isOpen())
        return result_;

    app_.ProgressCancelled = false;
    app_.dialogs.progressShow(QStringLiteral("Daten werden ermittelt."), QString(), 1);
    setWindowEnabled(false);
    app_.dialogs.progressStep(0, QStringLiteral("Daten werden ermittelt."));

    QStringList found = SourceFiles(input_.Bilderordner, input_.Unterordner2).paths;
    found.removeIf([](const QString& path) { return !isJpegName(path); });
    result_.found = static_cast<int>(found.size());
    app_.dialogs.progressShow(QStringLiteral("Dateien werden gelesen"), QString(), result_.found);

    std::optional<QDate> from;
    if (!input_.AbDatum.isEmpty()) {
        from = AbDatum(input_.AbDatum);
        if (!from && !found.isEmpty()) {
            leave(kDatumformatUnrichtig);
            return result_;
        }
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

    if (!weiterMitAnzahl(app_.dialogs, result_.selected)) {
        leave();
        return result_;
    }

    std::unique_ptr<PhotoStatements> statements;
    try {
        statements = std::make_unique<PhotoStatements>(database_.connection());
    } catch (const DbError& error) {
        leave(QString::fromUtf8(error.what()));
        return result_;
    }

    int processed = 0;
    for (int i = 0; i < selected.size(); ++i) {
        if (cancelled())
            return result_;
        ++processed;
        app_.dialogs.progressStep(
            i, QStringLiteral("Dateien werden gelesen: %1 Verarbeitet: %2").arg(i).arg(processed));
        if (!readAndStore(selected[i], *statements))
            return result_;
    }
    leave();
    return result_;
}

// False when the run ended here.
bool UpdateRun::readAndStore(const QString& path, PhotoStatements& statements)
{
    try {
        // A file that vanished since the walk has no metadata of its own:
        // it is left out rather than stored with another photo's values.
        if (!ReadExifFile(app_.ExifReader, QFile::encodeName(path).toStdString(), ExifMode::ReadAll))
            return true;
    } catch (const ExifError& error) {
        leave(QString::fromUtf8(error.what()));
        return false;
    }
    try {
        statements.store(path, QFileInfo(path).fileName(), app_.ExifReader, input_.DuplikateVermeiden);
        ++result_.stored;
        ++result_.commits;
    } catch (const DbError& error) {
        const QString text = QString::fromUtf8(error.what());
        if (error.connectionLost()) {
            leave(kVerbindungAbgebrochen.arg(text, path));
            return false;
        }
        app_.dialogs.showMsg(kFotoNichtGespeichert.arg(path, text));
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

void DBDelete(KeywordDatabase& database, UserDialogs& dialogs, const QString& path)
{
    database.DBConnect();
    if (!database.isOpen())
        return;
    try {
        DbTransaction transaction(database.connection());
        DbStatement remove(database.connection(), kDeleteByPath);
        remove.bindText("QuellPfadFilename", utf8(path));
        remove.execute();
        transaction.commit();
    } catch (const DbError& error) {
        dialogs.showMsg(kFotoNichtGeloescht.arg(path, QString::fromUtf8(error.what())));
    }
    database.DBClose();
}

}  // namespace lumora
