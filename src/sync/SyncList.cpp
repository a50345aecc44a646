// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncList.h"

#include "AppState.h"
#include "CoreTexts.h"
#include "Helpers.h"
#include "NameStem.h"
#include "NameScheme.h"
#include "RawThumbnail.h"
#include "Settings.h"
#include "ShellSort.h"
#include "SourceWalk.h"
#include "SyncTexts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <exifvelden.h>

namespace lumora {

namespace {

const QString kSynclisteFuellen = QStringLiteral("syncliste FUELLEN");
const QString kFileformatNichtDefiniert = QStringLiteral("fileformat nicht definiert: ");

// The size of the thumbnails cameras put into a JPG's EXIF block, which the
// grid's thumbnail cell is made for.
constexpr QSize kThumbSize(160, 120);

std::optional<FileKind> acceptedKind(QStringView extension, const SettingsValues& settings)
{
    if (extension.compare(u".JPG", Qt::CaseInsensitive) == 0 ||
        extension.compare(u".JPEG", Qt::CaseInsensitive) == 0)
        return FileKind::Jpg;
    if (IsRawExtension(settings, extension))
        return FileKind::Raw;
    return std::nullopt;
}

// The picture of a RAW file that has no EXIF thumbnail: from its embedded
// previews, as stored (a JPG's thumbnail is not turned either), and no
// larger than a JPG's thumbnail, so that the cell shows it whole.
QImage rawThumbPicture(const QString& path)
{
    const QImage picture = DecodeRawThumbnail(path).picture;
    if (picture.width() <= kThumbSize.width() && picture.height() <= kThumbSize.height())
        return picture;
    return picture.scaled(kThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Reads one folder into the list; false after the reader's message.
bool readSource(AppState& app, const SyncSourceInput& input, SyncSource source, const QString& label,
                SyncList& list)
{
    const QStringList paths = SourceFiles(input.folder, input.subfolders).paths;
    const int n = static_cast<int>(paths.size());
    app.dialogs.progressShow(label, QString(), n);
    MetadataTexts texts;
    for (int i = 0; i < n; ++i) {
        const QString& path = paths[i];
        const qsizetype slash = path.lastIndexOf(u'/');
        const QStringView fileName = QStringView(path).mid(slash + 1);
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QStringView extension = dot < 0 ? QStringView() : fileName.mid(dot);
        if (const std::optional<FileKind> kind = acceptedKind(extension, app.settings)) {
            SyncRecord& e = list.emplace_back();
            e.Source = source;
            e.FullPath = path;
            e.FileName = fileName.toString();
            e.Extension = extension.toString();
            e.NameUpper = NameStem(fileName, e.Extension);
            e.Directory = path.left(slash + 1);
            e.FileDate = QFileInfo(path).lastModified().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
            e.IsRaw = *kind;
            try {
                if (ReadExifFile(app.ExifReader, QFile::encodeName(path).toStdString(), ExifMode::ReadMin))
                    takeMetadata(e, app.ExifReader, texts);
            } catch (const ExifError& error) {
                app.dialogs.progressHide();
                app.dialogs.showMsg(sync::kFotoNichtLesbar.arg(path, QString::fromStdString(error.what())));
                return false;
            }
            if (source == SyncSource::Two)
                e.NewDate = e.AufnahmedatumZeit;
        }
        app.dialogs.progressStep(i + 1, label);
    }
    app.dialogs.progressHide();
    return true;
}

// Sorted by new date (so " unbekannt" comes first), name stem and kind.
bool strictlyBefore(const SyncRecord& a, const SyncRecord& b)
{
    if (const int order = compareOrdinal(a.NewDate, b.NewDate))
        return order < 0;
    if (const int order = compareOrdinal(a.NameUpper, b.NameUpper))
        return order < 0;
    return a.IsRaw < b.IsRaw;
}

void sortPhotos(SyncList& list)
{
    std::vector<int> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    ShellSort(order, [&](int a, int b) {
        return strictlyBefore(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
    });
    SyncList sorted;
    sorted.reserve(list.size());
    for (const int i : order)
        sorted.push_back(std::move(list[static_cast<std::size_t>(i)]));
    list = std::move(sorted);
}

// Two photos with one target path would overwrite each other, or the copy
// would stop at the second; this happens when one folder is chosen as both
// sources. The archive may lie on a disk that ignores case (a card, exFAT),
// so paths that differ only in case count as one.
std::optional<SameTarget> markSameTargets(SyncList& list)
{
    std::optional<SameTarget> first;
    QHash<QString, std::size_t> owner;
    for (std::size_t i = 1; i < list.size(); ++i) {
        SyncRecord& e = list[i];
        const QString target = (e.TargetDir + u'/' + e.TargetName).toCaseFolded();
        const auto taken = owner.constFind(target);
        if (taken == owner.cend()) {
            owner.insert(target, i);
            continue;
        }
        list[*taken].TargetTaken = true;
        e.TargetTaken = true;
        if (!first)
            first = SameTarget{*taken, i};
    }
    return first;
}

}  // namespace

bool readSyncSources(AppState& app, const SyncSourceInput& source1, const SyncSourceInput& source2,
                     SyncList& list)
{
    list.clear();
    list.emplace_back();
    const bool read = (source1.folder.isEmpty() ||
                       readSource(app, source1, SyncSource::One, sync::kQuelle1WirdGelesen, list)) &&
                      (source2.folder.isEmpty() ||
                       readSource(app, source2, SyncSource::Two, sync::kQuelle2WirdGelesen, list));
    if (!read) {
        list.resize(1);
        return false;
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        SyncRecord& e = list[i];
        if (e.ThumbValid)
            e.ThumbPicture.loadFromData(e.Thumbnail.data(), static_cast<int>(e.Thumbnail.size()));
        else if (e.IsRaw == FileKind::Raw)
            e.ThumbPicture = rawThumbPicture(e.FullPath);
    }
    return true;
}

bool makeNewDate(SyncRecord& photo, const SyncOffset& offset)
{
    const std::optional<std::int64_t> date = readExifDate(photo.AufnahmedatumZeit);
    if (!date) {
        photo.NewDate = sync::kUnbekannt;
        photo.NewDateTime = 0;
        return false;
    }
    photo.NewDateTime = *date + (photo.Source == SyncSource::Two ? offset.totalSeconds() : 0);
    photo.NewDate = formatExifDate(photo.NewDateTime);
    return true;
}

SyncArrangement arrangeSyncList(SyncList& list, const SyncNamingInput& input, const SettingsValues& settings,
                                UserDialogs& dialogs, Logs& logs)
{
    SyncArrangement result;
    for (std::size_t i = 1; i < list.size(); ++i)
        result.datesRead = makeNewDate(list[i], input.offset) && result.datesRead;
    sortPhotos(list);

    result.folderName = BuildFolderName(settings, input.Importdatum, input.Prefix);
    if (result.folderName.isEmpty()) {
        dialogs.showMsg(core::kOrdnerformatNichtDefiniert);
        return result;
    }
    result.named = true;
    logs.WriteProgramLine(kSynclisteFuellen);

    const QString root = input.Zielpfad + u'/' + result.folderName + u'/';
    std::int64_t last[2] = {0, 0};
    std::int64_t number = 0;
    const SyncRecord* previous = nullptr;
    for (std::size_t i = 1; i < list.size(); ++i) {
        SyncRecord& e = list[i];
        const int own = e.Source == SyncSource::One ? 0 : 1;
        const std::int64_t other = last[1 - own];
        e.Difference = other > 0 ? e.NewDateTime - other : 0;
        last[own] = e.NewDateTime;

        // Photos in subfolders of a source keep their subfolder below the
        // new folder.
        const QString& sourceFolder = e.Source == SyncSource::One ? input.Quellpfad1 : input.Quellpfad2;
        QString relative = e.Directory;
        const qsizetype at = relative.indexOf(sourceFolder + u'/');
        if (at >= 0)
            relative.remove(at, sourceFolder.size() + 1);
        e.TargetDir = root + relative;
        if (e.TargetDir.endsWith(u'/'))
            e.TargetDir.chop(1);

        // A JPG and its RAW file share one number, so both keep one name.
        if (!previous || e.NameUpper != previous->NameUpper ||
            e.AufnahmedatumZeit != previous->AufnahmedatumZeit)
            ++number;
        previous = &e;
        QString name = BuildFileName(settings, e.NewDate, input.Importdatum, input.Prefix, number);
        if (name.isEmpty())
            name = kFileformatNichtDefiniert + settings.Fileformat.text();
        e.TargetName = name + e.Extension;
        e.TargetTaken = false;
    }
    result.sameTarget = markSameTargets(list);
    return result;
}

}  // namespace lumora
