// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceScan.h"

#include "AppState.h"
#include "ReadAhead.h"
#include "Settings.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringBuilder>
#include <QStringList>

#include <exifvelden.h>

#include <numeric>
#include <utility>
#include <vector>

namespace {

enum class ReadOutcome { Read, Unreadable };

QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

// Dot files are left out, and so are dot folders: on a card they hold the
// desktop's trash (".Trash-1000") and other systems' side files, not photos
// to import.
QStringList walkSource(const QString& source, bool subfolders)
{
    QStringList paths;
    QDirIterator it(source, QDir::Files | QDir::NoDotAndDotDot,
                    subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        paths << it.next();
    return paths;
}

void takeMetadata(TBildrecord& e, TExif& reader)
{
    // Most fields of a camera file are empty; those cost nothing.
    const auto text = [](const std::string& s) { return s.empty() ? QString() : QString::fromStdString(s); };
    e.AufnahmedatumZeit = text(reader.DateTimeOriginal);
    e.Keywords = text(reader.Keywords);
    e.Subject = text(reader.Keyword);
    e.HierarchicalSubject = text(reader.HierarchicalSubject);
    e.Make = text(reader.Make);
    e.Model = text(reader.Model);
    e.OrientationDesc = text(reader.OrientationDesc);
    e.Exposure = text(reader.Exposure);
    e.Fstops = text(reader.Fstops);
    e.MaxAperture = text(reader.MaxAperture);
    e.Aperture = text(reader.Aperture);
    e.PixelXDimension = static_cast<std::int32_t>(reader.PixelXDimension);
    e.PixelYDimension = static_cast<std::int32_t>(reader.PixelYDimension);
    e.FlashDesc = text(reader.FlashDesc);
    e.ISO = reader.ISO;
    e.FocalLength = static_cast<std::int32_t>(reader.FocalLength);
    e.Lens = text(reader.Lens);
    e.ShutterSpeed = text(reader.ShutterSpeed);
    e.Orientation = reader.Orientation;
    e.Thumbnail = reader.TakeThumbnail();
    e.ThumbValid = reader.ThumbValid;
    e.Software = text(reader.Software);
}

// Fills a record from its path; the metadata fields stay empty when the file
// cannot be read as metadata (gone, damaged, no JPEG or TIFF).
// The photos of one folder share one copy of its name.
ReadOutcome fillRecord(TBildrecord& e, const QString& path, const QString& extension, QChar kind,
                       const SettingsValues& settings, TExif& reader, QString& lastFolder)
{
    e.Kind = kind;
    e.Path = path;
    e.FileName = path.mid(path.lastIndexOf(u'/') + 1);
    e.Extension = extension;
    if (settings.Extensionformat == u"gross")
        e.Extension = e.Extension.toUpper();
    else if (settings.Extensionformat == u"klein")
        e.Extension = e.Extension.toLower();
    e.NameStem = e.FileName;
    if (!e.Extension.isEmpty())
        e.NameStem.remove(e.Extension, Qt::CaseInsensitive);
    e.NameStem = e.NameStem.toUpper();
    const QStringView folder = QStringView(path).left(path.indexOf(e.FileName));
    if (folder != lastFolder)
        lastFolder = folder.toString();
    e.Folder = lastFolder;
    e.ThumbValid = false;

    try {
        if (!ReadExifFile(reader, QFile::encodeName(path).toStdString(), "readmin"))
            return ReadOutcome::Unreadable;
    } catch (const ExifError&) {
        // The reader keeps what it read before the failure; none of it is
        // trusted for a damaged file.
        return ReadOutcome::Unreadable;
    }
    takeMetadata(e, reader);
    return ReadOutcome::Read;
}

// The sort keys of one record as UTF-8 bytes: the texts compare byte by byte.
struct SortKeys {
    QByteArray folder;
    QByteArray capture;
    QByteArray stem;
    QChar kind;
};

using FirstKey = QByteArray SortKeys::*;

// a is strictly before b by the first key, then the name stem, then the kind.
bool strictlyBefore(const SortKeys& a, const SortKeys& b, FirstKey first)
{
    if (a.*first != b.*first)
        return a.*first < b.*first;
    if (a.stem != b.stem)
        return a.stem < b.stem;
    return a.kind < b.kind;
}

// The shell sort the list has always been sorted with, over positions
// 1 .. k of order. It swaps elements that are equal in all keys too, so the
// order of such photos (same name and capture text in two folders) comes
// from this procedure and the walk; a library sort would order them
// differently.
void shellSort(std::vector<int>& order, const std::vector<SortKeys>& keys, FirstKey first)
{
    const auto at = [&](int position) -> const SortKeys& {
        return keys[static_cast<std::size_t>(order[static_cast<std::size_t>(position)])];
    };
    const int k = static_cast<int>(order.size()) - 1;
    for (int g = k / 2; g > 0; g /= 2) {
        for (int i = g + 1; i <= k; ++i) {
            for (int j = i - g; j > 0; j -= g) {
                if (strictlyBefore(at(j), at(j + g), first))
                    break;
                std::swap(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(j + g)]);
            }
        }
    }
}

// Positions 1 .. k of scanliste, sorted by folder, then by capture text;
// each pass by name stem and kind within.
std::vector<int> sortedOrder(const TPhotoList& scanliste)
{
    const int k = scanliste.lastIndex();
    std::vector<int> order(static_cast<std::size_t>(k) + 1);
    std::iota(order.begin(), order.end(), 0);
    std::vector<SortKeys> keys(order.size());
    QString folder;
    QByteArray folderBytes;
    for (int i = 1; i <= k; ++i) {
        const TBildrecord& e = scanliste[i];
        if (!e.Folder.isSharedWith(folder)) {
            folder = e.Folder;
            folderBytes = folder.toUtf8();
        }
        keys[static_cast<std::size_t>(i)] = {folderBytes, e.AufnahmedatumZeit.toUtf8(), e.NameStem.toUtf8(),
                                             e.Kind};
    }
    shellSort(order, keys, &SortKeys::folder);
    shellSort(order, keys, &SortKeys::capture);
    return order;
}

bool sourceReachable(const QString& source)
{
    return QFileInfo(source).isDir();
}

ScanResult sourceGone(AppState& app, ScanResult result)
{
    app.dialogs.progressHide();
    app.dialogs.showMsg(kQuelleNichtErreichbar.arg(result.Quellpfad));
    result.end = ScanEnd::SourceGone;
    return result;
}

}  // namespace

ScanResult filelisteErstellen(AppState& app, ReadAhead& readAhead, const ScanInput& input)
{
    readAhead.resetRange();

    ScanResult result;
    result.Quellpfad = input.Quellpfad;
    result.eingabe = Eingabefehler({input.Quellpfad, input.Zielpfad, input.Prefix});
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

    const QStringList paths = walkSource(source, input.Unterordner);
    if (paths.isEmpty() && !sourceReachable(source))
        return sourceGone(app, result);
    const int n = static_cast<int>(paths.size());
    scanliste.items().reserve(static_cast<std::size_t>(n) + 1);

    app.ProgressCancelled = false;
    app.dialogs.progressShow(kScanLabel, kScanHinweis, n);
    const QString labelStart = kScanLabel + QStringLiteral(": ");
    const QString labelEnd = QStringLiteral(" von ") + QString::number(n);
    QString lastFolder;
    for (int i = 0; i < n; ++i) {
        if (app.ProgressCancelled) {
            app.dialogs.progressHide();
            result.end = ScanEnd::Cancelled;
            return result;
        }
        const QString& path = paths[i];
        const QString extension = extensionOf(path.mid(path.lastIndexOf(u'/') + 1));
        QChar kind;
        if (extension.compare(u".JPG", Qt::CaseInsensitive) == 0 ||
            extension.compare(u".JPEG", Qt::CaseInsensitive) == 0)
            kind = u'0';
        else if (IsRawExtension(app.settings, extension))
            kind = u'1';
        if (!kind.isNull()) {
            TBildrecord& e = scanliste.append();
            if (fillRecord(e, path, extension, kind, app.settings, app.ExifReader, lastFolder) ==
                    ReadOutcome::Unreadable &&
                !sourceReachable(source))
                return sourceGone(app, result);
        }
        app.dialogs.progressStep(i, labelStart % QString::number(i) % labelEnd);
    }
    app.dialogs.progressHide();

    const std::vector<int> order = sortedOrder(scanliste);
    result.accepted = scanliste.lastIndex();
    app.fileliste.clear();
    app.fileliste.items().reserve(order.size());
    for (std::size_t i = 1; i < order.size(); ++i) {
        TBildrecord& e = scanliste[order[i]];
        if (InFilterRange(input.filter, e))
            app.fileliste.append() = std::move(e);
    }
    result.end = ScanEnd::Done;
    result.fillGrid = true;
    return result;
}
