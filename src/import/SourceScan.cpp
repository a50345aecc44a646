// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceScan.h"

#include "AppState.h"
#include "FileTally.h"
#include "Helpers.h"
#include "NameStem.h"
#include "Settings.h"
#include "ShellSort.h"
#include "SourceWalk.h"

#include <QFileInfo>
#include <QStringBuilder>
#include <QStringEncoder>
#include <QStringList>

#include <exifvelden.h>

#include <cerrno>
#include <numeric>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace lumora {

namespace {
const QString kScanLabel = QStringLiteral("Vorschaubilder + EXIF werden gelesen");
const QString kScanHinweis = QStringLiteral(
    "Wenn diese Anzeige stockt schliessen Sie das Program und überprüfen Sie Ihren Kartenleser.");
const QString kQuelleNichtErreichbar = QStringLiteral(
    "Der Quellordner \"%1\" ist nicht mehr erreichbar. Das Einlesen wurde abgebrochen. "
    "Prüfen Sie die Karte und den Kartenleser.");
const QString kEinerNichtGelesen =
    QStringLiteral("1 Datei oder Ordner konnte nicht gelesen werden und fehlt in der Liste: %1 (%2)");
const QString kMehrereNichtGelesen = QStringLiteral(
    "%1 Dateien oder Ordner konnten nicht gelesen werden und fehlen in der Liste, zuerst: %2 (%3)");
const QString kEineUebergangen = QStringLiteral(
    "1 Datei im Quellordner ist weder ein JPG noch hat sie eine der RAW-Endungen der Voreinstellungen: %1. "
    "Sie fehlt in der Liste, wird nicht importiert und bleibt in der Quelle, auch mit \"Quelle nach Import "
    "löschen\".\nIst es eine RAW-Datei Ihrer Kamera, tragen Sie ihre Endung unter \"Voreinstellungen\" bei "
    "\"raw-Extension\" ein.");
const QString kMehrereUebergangen = QStringLiteral(
    "%1 Dateien im Quellordner sind weder JPGs noch haben sie eine der RAW-Endungen der Voreinstellungen: "
    "%2. Sie fehlen in der Liste, werden nicht importiert und bleiben in der Quelle, auch mit \"Quelle nach "
    "Import löschen\".\nSind darunter RAW-Dateien Ihrer Kamera, tragen Sie deren Endungen unter "
    "\"Voreinstellungen\" bei \"raw-Extension\" ein.");
const QString kKeineBerechtigung = QStringLiteral("keine Leseberechtigung");
const QString kPfadZuLang = QStringLiteral("der Pfad ist länger, als das System erlaubt");

enum class ReadOutcome { Read, Unreadable };

struct SharedTexts {
    MetadataTexts metadata;
    QString Folder;
    QString FoundExtension;  // as in the file name
    QString Extension;       // in the case of "Extensionformat"
    QStringEncoder encoder{QStringEncoder::System,
                           QStringConverter::Flag::Stateless};  // as QFile::encodeName
};

// QFile::encodeName into one buffer that serves the whole scan.
void encodeFileName(std::string& out, QStringView path, QStringEncoder& encoder)
{
    out.resize(static_cast<std::size_t>(encoder.requiredSpace(path.size())));
    const char* end = encoder.appendToBuffer(out.data(), path);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

const QString& formattedExtension(QStringView found, ExtensionCase format, SharedTexts& shared)
{
    if (found != shared.FoundExtension || shared.FoundExtension.isNull()) {
        shared.FoundExtension = found.toString();
        switch (format) {
            case ExtensionCase::Upper:
                shared.Extension = shared.FoundExtension.toUpper();
                break;
            case ExtensionCase::Lower:
                shared.Extension = shared.FoundExtension.toLower();
                break;
            case ExtensionCase::AsFound:
                shared.Extension = shared.FoundExtension;
                break;
        }
    }
    return shared.Extension;
}

// Fills a record from its path; the metadata fields stay empty when the file
// cannot be read as metadata (gone, damaged, no JPEG or TIFF).
ReadOutcome fillRecord(TBildrecord& e, const QString& path, QStringView fileName, QStringView extension,
                       FileKind kind, const SettingsValues& settings, TExif& reader, SharedTexts& shared,
                       std::string& localPath)
{
    e.Kind = kind;
    e.Path = path;
    e.FileName = fileName.toString();
    e.Extension = formattedExtension(extension, settings.Extensionformat, shared);
    e.NameStem = NameStem(fileName, e.Extension);
    // Everything before the first occurrence of the name, found the plain
    // way: the name's first letter is rare in the path before it.
    const std::u16string_view pathUnits(QStringView(path).utf16(), static_cast<std::size_t>(path.size()));
    const std::u16string_view nameUnits(fileName.utf16(), static_cast<std::size_t>(fileName.size()));
    const QStringView folder = QStringView(path).left(static_cast<qsizetype>(pathUnits.find(nameUnits)));
    if (folder != shared.Folder)
        shared.Folder = folder.toString();
    e.Folder = shared.Folder;
    e.ThumbValid = false;

    encodeFileName(localPath, path, shared.encoder);
    try {
        if (!ReadExifFile(reader, localPath, ExifMode::ReadMin))
            return ReadOutcome::Unreadable;
    } catch (const ExifError&) {
        // The reader keeps what it read before the failure; none of it is
        // trusted for a damaged file.
        return ReadOutcome::Unreadable;
    }
    takeMetadata(e, reader, shared.metadata);
    return ReadOutcome::Read;
}

using FirstKey = QString TBildrecord::*;

// a is strictly before b by the first key, then the name stem, then the kind;
// texts compare by their bytes.
bool strictlyBefore(const TBildrecord& a, const TBildrecord& b, FirstKey first)
{
    if (const int order = compareOrdinal(a.*first, b.*first))
        return order < 0;
    if (const int order = compareOrdinal(a.NameStem, b.NameStem))
        return order < 0;
    return a.Kind < b.Kind;
}

// Sorts positions 1 .. k of order by first key, name stem and kind.
void shellSort(std::vector<int>& order, const TPhotoList& scanliste, FirstKey first)
{
    ShellSort(order, [&](int a, int b) { return strictlyBefore(scanliste[a], scanliste[b], first); });
}

// Positions 1 .. k of scanliste, sorted by folder, then by capture text;
// each pass by name stem and kind within.
std::vector<int> sortedOrder(const TPhotoList& scanliste)
{
    std::vector<int> order(static_cast<std::size_t>(scanliste.lastIndex()) + 1);
    std::iota(order.begin(), order.end(), 0);
    shellSort(order, scanliste, &TBildrecord::Folder);
    shellSort(order, scanliste, &TBildrecord::AufnahmedatumZeit);
    return order;
}

bool sourceReachable(const QString& source)
{
    return QFileInfo(source).isDir();
}

QString reasonText(int error)
{
    switch (error) {
        case EACCES:
        case EPERM:
            return kKeineBerechtigung;
        case ENAMETOOLONG:
            return kPfadZuLang;
        default:
            return QString::fromStdString(std::generic_category().message(error));
    }
}

// Photos the user does not see in the list must not be missing in silence.
void reportUnreadable(const SourceListing& listing, UserDialogs& dialogs)
{
    if (listing.unreadable == 0)
        return;
    const QString reason = reasonText(listing.firstError);
    dialogs.showMsg(listing.unreadable == 1 ? kEinerNichtGelesen.arg(listing.firstUnreadable, reason)
                                            : kMehrereNichtGelesen.arg(QString::number(listing.unreadable),
                                                                       listing.firstUnreadable, reason));
}

// A card's files that are no photo to the scan stay on it however the
// import ends: a RAW format missing from the settings must not pass for an
// emptied card.
void reportPassedOver(const QStringList& passedOver, UserDialogs& dialogs)
{
    if (passedOver.isEmpty())
        return;
    const QString tally = ExtensionTally(passedOver);
    dialogs.showMsg(passedOver.size() == 1
                        ? kEineUebergangen.arg(tally)
                        : kMehrereUebergangen.arg(QString::number(passedOver.size()), tally));
}

ScanResult sourceGone(AppState& app, ScanResult result)
{
    app.dialogs.progressHide();
    app.dialogs.showMsg(kQuelleNichtErreichbar.arg(result.Quellpfad));
    result.end = ScanEnd::SourceGone;
    return result;
}

}  // namespace

ScanResult scanSource(AppState& app, const ScanInput& input)
{
    ReadAheadControl& readAhead = app.readAhead();
    readAhead.resetRange();

    ScanResult result;
    result.Quellpfad = input.Quellpfad;
    result.eingabe = checkInput({input.Quellpfad, input.Zielpfad, input.Prefix, input.Sicherungspfad});
    if (result.eingabe.error)
        return result;

    // The root folder keeps its "/": without it the text would name nothing.
    if (result.Quellpfad.endsWith(u'/') && result.Quellpfad.size() > 1)
        result.Quellpfad.chop(1);
    const QString& source = result.Quellpfad;

    readAhead.StopThread();
    WriteLog(QStringLiteral("Flileiste1 erstellen - Free All"));
    readAhead.FreeAllImages();

    TPhotoList scanliste;
    app.logs.TruncateExifLog();

    const SourceListing listing = SourceFiles(source, input.Unterordner);
    const QStringList& paths = listing.paths;
    if (paths.isEmpty() && !sourceReachable(source))
        return sourceGone(app, result);
    const int n = static_cast<int>(paths.size());
    scanliste.reserve(n);

    app.ProgressCancelled = false;
    app.dialogs.progressShow(kScanLabel, kScanHinweis, n);
    const QString labelStart = kScanLabel + QStringLiteral(": ");
    const QString labelEnd = QStringLiteral(" von ") + QString::number(n);
    SharedTexts shared;
    std::string localPath;
    QStringList passedOver;
    for (int i = 0; i < n; ++i) {
        if (app.ProgressCancelled) {
            app.dialogs.progressHide();
            result.end = ScanEnd::Cancelled;
            return result;
        }
        const QString& path = paths[i];
        const QStringView fileName = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QStringView extension = dot < 0 ? QStringView() : fileName.mid(dot);
        std::optional<FileKind> kind;
        if (extension.compare(u".JPG", Qt::CaseInsensitive) == 0 ||
            extension.compare(u".JPEG", Qt::CaseInsensitive) == 0)
            kind = FileKind::Jpg;
        else if (IsRawExtension(app.settings, extension))
            kind = FileKind::Raw;
        if (kind) {
            TBildrecord& e = scanliste.append();
            if (fillRecord(e, path, fileName, extension, *kind, app.settings, app.ExifReader, shared,
                           localPath) == ReadOutcome::Unreadable &&
                !sourceReachable(source))
                return sourceGone(app, result);
        } else {
            passedOver << path;
        }
        app.dialogs.progressStep(i, labelStart % QString::number(i) % labelEnd);
    }
    app.dialogs.progressHide();
    reportUnreadable(listing, app.dialogs);
    reportPassedOver(passedOver, app.dialogs);

    const std::vector<int> order = sortedOrder(scanliste);
    result.accepted = scanliste.lastIndex();
    app.fileliste.clear();
    app.fileliste.reserve(static_cast<int>(order.size()));
    for (std::size_t i = 1; i < order.size(); ++i) {
        TBildrecord& e = scanliste[order[i]];
        if (InFilterRange(input.filter, e))
            app.fileliste.append() = std::move(e);
    }
    result.end = ScanEnd::Done;
    result.fillGrid = true;
    return result;
}

}  // namespace lumora
