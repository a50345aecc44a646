// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace lumora {

class AppState;
class TPhotoList;

// The reorganisation pairs the files of a master folder (the finished JPGs)
// with their companions in a RAW folder and a JPG folder by name stem: a
// companion whose stem no master has is to be moved to the trash.

// The three folders as the window's edits hold them.
struct ReorgFolders {
    QString master;
    QString raw;  // empty: no RAW folder
    QString jpg;  // empty: no JPG folder
};

enum class ReorgField { None, Master, Raw, Jpg };

// Which edits hold an unusable folder. The master must be an existing
// folder; the RAW and JPG folders may be empty. The focus goes to the last
// wrong one, as each check in turn takes it.
struct ReorgInputCheck {
    bool masterWrong = false;
    bool rawWrong = false;
    bool jpgWrong = false;
    ReorgField focus = ReorgField::None;
    bool error() const { return masterWrong || rawWrong || jpgWrong; }
};
ReorgInputCheck checkReorgFolders(const ReorgFolders& folders);

// The folder a companion setting ("RawOrdner", "JpgOrdner") points at for a
// master folder: its subfolder of that name when it exists, else its sibling
// of that name when that exists, else none (empty). A master text without
// any "/" makes the sibling the setting itself, a folder relative to the
// working directory. A trailing "/" of the master text is left out first.
QString companionFolder(const QString& master, const QString& setting);

// The text without one trailing "/"; the root folder "/" stays itself.
QString withoutTrailingSlash(const QString& folder);

struct ReorgCounts {
    int masters = 0;
    int raws = 0;
    int jpgs = 0;
    int deleteRaw = 0;  // DeleteCountRAW
    int deleteJpg = 0;  // DeleteCountJPG
};

enum class ReorgBuildEnd {
    Built,
    // The master folder could not be read to the end: without every master,
    // companions that still have one would be marked; the list stays empty.
    MasterUnreadable,
};

struct ReorgBuildResult {
    ReorgBuildEnd end = ReorgBuildEnd::Built;
    ReorgCounts counts;
    QString unreadable;  // the first entry that could not be read
    int errorNumber = 0;
};

// Builds reorgliste: stops the read-ahead, lists the master folder (every
// file, with its metadata read in mode "readmin"), the RAW folder (files
// with a RAW extension of the settings) and the JPG folder (every file),
// sorts and classifies. The folders are checked and without a trailing "/".
ReorgBuildResult buildReorgList(AppState& app, const ReorgFolders& folders);

// Shell sort of elements 1 .. n by name stem, masters first, JPG before RAW;
// records equal in all three keys are exchanged too, which decides the
// order of equal names found in two folders.
void sortReorgList(TPhotoList& list);

// Gives every record its verdict in the sorted list: a master, a companion
// that follows a master of its stem, or one to be deleted ("D").
void classifyReorgList(TPhotoList& list, ReorgCounts& counts);

enum class ReorgDeleteEnd { Done, MasterUnreadable };

struct ReorgDeleteResult {
    ReorgDeleteEnd end = ReorgDeleteEnd::Done;
    int moved = 0;
    QString unreadable;
    int errorNumber = 0;
};

// Moves every record marked "D" to the trash and counts those that arrived.
// The master folder is listed again first: a companion whose master has
// come back since the list was built stays, and when the master folder can
// no longer be read nothing is moved. step(i) follows each record i.
ReorgDeleteResult deleteMarkedCompanions(AppState& app, const QString& masterFolder,
                                         const std::function<void(int)>& step);

}  // namespace lumora
