// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReorgList.h"

#include "AppState.h"
#include "Helpers.h"
#include "Marks.h"
#include "NameStem.h"
#include "Settings.h"
#include "SourceWalk.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <exifvelden.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

namespace {

bool isFolder(const QString& text)
{
    return QFileInfo(text).isDir();
}

QStringView fileNameOf(const QString& path)
{
    return QStringView(path).mid(path.lastIndexOf(u'/') + 1);
}

// The RAW search pattern "*.nef;*.cr2" as the file-name endings it matches,
// compared without regard to case.
QStringList rawEndings(const SettingsValues& settings)
{
    QStringList endings;
    for (const QString& pattern : RawFileMask(settings).split(u';'))
        endings << pattern.mid(1);  // without the "*"
    return endings;
}

bool matchesAny(QStringView fileName, const QStringList& endings)
{
    for (const QString& ending : endings)
        if (fileName.endsWith(ending, Qt::CaseInsensitive))
            return true;
    return false;
}

TBildrecord& appendFile(TPhotoList& list, const QString& path, ReorgRole role)
{
    TBildrecord& e = list.append();
    e.Path = path;
    e.FileName = fileNameOf(path).toString();
    e.NameStem = NameStem(e.FileName);
    e.MasterFlag = role;
    e.Kind = isJpg(e.FileName) ? FileKind::Jpg : FileKind::Raw;
    return e;
}

// What the sort compares of a record, and where the record is.
struct SortKey {
    QStringView NameStem;
    ReorgRole MasterFlag = ReorgRole::Companion;
    FileKind Kind = FileKind::Jpg;
    int record = 0;
};

// a is in order before b: by stem (bytes), then the master first, then JPG
// before RAW. Equal records are not in order.
bool inOrder(const SortKey& a, const SortKey& b)
{
    if (const int order = compareOrdinal(a.NameStem, b.NameStem))
        return order < 0;
    if (a.MasterFlag != b.MasterFlag)
        return a.MasterFlag > b.MasterFlag;
    return a.Kind < b.Kind;
}

}  // namespace

ReorgInputCheck checkReorgFolders(const ReorgFolders& folders)
{
    ReorgInputCheck check;
    if (!isFolder(folders.master)) {
        check.masterWrong = true;
        check.focus = ReorgField::Master;
    }
    if (!folders.raw.isEmpty() && !isFolder(folders.raw)) {
        check.rawWrong = true;
        check.focus = ReorgField::Raw;
    }
    if (!folders.jpg.isEmpty() && !isFolder(folders.jpg)) {
        check.jpgWrong = true;
        check.focus = ReorgField::Jpg;
    }
    return check;
}

QString companionFolder(const QString& masterText, const QString& setting)
{
    if (setting.isEmpty())
        return {};
    // "Shoot/" names the folder "Shoot": its sibling is beside it, not in it.
    const QString master = withoutTrailingSlash(masterText);
    const QString inside = master + u'/' + setting;
    if (isFolder(inside))
        return inside;
    const QString sibling = master.left(master.lastIndexOf(u'/') + 1) + setting;
    return isFolder(sibling) ? sibling : QString();
}

QString withoutTrailingSlash(const QString& folder)
{
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

ReorgBuildResult buildReorgList(AppState& app, const ReorgFolders& folders)
{
    ReorgBuildResult result;
    app.readAhead().StopThread();
    TPhotoList& list = app.reorgliste;
    // The range read ahead so far belongs to the rows of the old list.
    if (&app.activeList() == &list)
        app.readAhead().resetRange();
    list.clear();

    const SourceListing masters = SourceFiles(folders.master, false);
    if (masters.unreadable > 0) {
        result.end = ReorgBuildEnd::MasterUnreadable;
        result.unreadable = masters.firstUnreadable;
        result.errorNumber = masters.firstError;
        return result;
    }
    QStringList raws;
    if (!folders.raw.isEmpty()) {
        const QStringList endings = rawEndings(app.settings);
        for (const QString& path : SourceFiles(folders.raw, false).paths)
            if (matchesAny(fileNameOf(path), endings))
                raws << path;
    }
    const QStringList jpgs = folders.jpg.isEmpty() ? QStringList() : SourceFiles(folders.jpg, false).paths;
    list.reserve(static_cast<int>(masters.paths.size() + raws.size() + jpgs.size()));

    std::string localPath;
    MetadataTexts texts;
    for (const QString& path : masters.paths) {
        TBildrecord& e = appendFile(list, path, ReorgRole::Master);
        localPath = QFile::encodeName(path).toStdString();
        try {
            if (ReadExifFile(app.ExifReader, localPath, ExifMode::ReadMin))
                takeMetadata(e, app.ExifReader, texts);
        } catch (const ExifError&) {
            // A damaged master is still a master; it only shows no metadata.
        }
    }
    for (const QString& path : raws)
        appendFile(list, path, ReorgRole::Companion);
    for (const QString& path : jpgs)
        appendFile(list, path, ReorgRole::Companion);
    result.counts.masters = static_cast<int>(masters.paths.size());
    result.counts.raws = static_cast<int>(raws.size());
    result.counts.jpgs = static_cast<int>(jpgs.size());

    sortReorgList(list);
    classifyReorgList(list, result.counts);
    return result;
}

void sortReorgList(TPhotoList& list)
{
    // The exchanges run on small keys beside the list, which stay in the
    // cache; the records move once at the end, to where the exchanges of
    // whole records would have left them.
    const int n = list.lastIndex();
    std::vector<SortKey> keys(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i)
        keys[static_cast<std::size_t>(i)] = {list[i].NameStem, list[i].MasterFlag, list[i].Kind, i};
    // When no two records are equal in all keys, the sorted order is unique
    // and the library's sort finds it with far fewer comparisons. Only equal
    // records (a name in the master folder that is also the JPG folder)
    // need the exchanges of the shell sort, which decide their order.
    std::vector<SortKey> sortedKeys = keys;
    std::sort(sortedKeys.begin() + 1, sortedKeys.end(), inOrder);
    const auto at = [](std::vector<SortKey>& in, int i) -> SortKey& {
        return in[static_cast<std::size_t>(i)];
    };
    bool distinct = true;
    for (int i = 1; i < n && distinct; ++i)
        distinct = inOrder(at(sortedKeys, i), at(sortedKeys, i + 1));
    if (distinct) {
        keys = std::move(sortedKeys);
    } else {
        for (int g = n / 2; g > 0; g /= 2)
            for (int i = g + 1; i <= n; ++i)
                for (int j = i - g; j >= 1; j -= g) {
                    SortKey& a = at(keys, j);
                    SortKey& b = at(keys, j + g);
                    if (inOrder(a, b))
                        break;
                    std::swap(a, b);
                }
    }

    std::vector<TBildrecord> sorted(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i)
        sorted[static_cast<std::size_t>(i - 1)] = std::move(list[keys[static_cast<std::size_t>(i)].record]);
    for (int i = 1; i <= n; ++i)
        list[i] = std::move(sorted[static_cast<std::size_t>(i - 1)]);
}

void classifyReorgList(TPhotoList& list, ReorgCounts& counts)
{
    counts.deleteRaw = 0;
    counts.deleteJpg = 0;
    QString masterStem;
    for (int i = 1; i <= list.lastIndex(); ++i) {
        TBildrecord& e = list[i];
        if (e.MasterFlag == ReorgRole::Master) {
            masterStem = e.NameStem;
            e.ReorgStatus = ReorgVerdict::Master;
            e.DeleteMark = ReorgDeletion::None;
        } else if (e.NameStem == masterStem) {
            e.ReorgStatus = ReorgVerdict::Stays;
            e.DeleteMark = ReorgDeletion::None;
        } else {
            e.ReorgStatus = ReorgVerdict::Deleted;
            e.DeleteMark = ReorgDeletion::Delete;
            ++(e.Kind == FileKind::Raw ? counts.deleteRaw : counts.deleteJpg);
        }
    }
}

ReorgDeleteResult deleteMarkedCompanions(AppState& app, const QString& masterFolder,
                                         const std::function<void(int)>& step)
{
    ReorgDeleteResult result;
    // The list may be minutes old: a master copied back since then, or a
    // master folder that went away with its disk, must not cost a companion.
    const SourceListing masters = SourceFiles(masterFolder, false);
    if (!isFolder(masterFolder) || masters.unreadable > 0) {
        result.end = ReorgDeleteEnd::MasterUnreadable;
        result.unreadable = masters.unreadable > 0 ? masters.firstUnreadable : masterFolder;
        result.errorNumber = masters.unreadable > 0 ? masters.firstError : ENOENT;
        return result;
    }
    QSet<QString> masterStems;
    for (const QString& path : masters.paths)
        masterStems.insert(NameStem(fileNameOf(path)));

    const TPhotoList& list = app.reorgliste;
    for (int i = 1; i <= list.lastIndex(); ++i) {
        const TBildrecord& e = list[i];
        if (e.DeleteMark == ReorgDeletion::Delete && e.MasterFlag == ReorgRole::Companion &&
            !masterStems.contains(NameStem(e.FileName)) && MoveToRecycleBin(app, e.Path) == 0)
            ++result.moved;
        if (step)
            step(i);
    }
    return result;
}

}  // namespace lumora
