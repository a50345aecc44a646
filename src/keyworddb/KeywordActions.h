// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordValues.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lumora {

class AppState;
class KeywordDatabase;
struct SettingsValues;

// The rows of suchliste that carry mark.
int CountMarked(const AppState& app, PhotoMark mark);

// The companion of a photo in the import layout: the camera JPG or the RAW
// file of the same name in the JPG or RAW folder beside the photo's folder.
// Empty when none exists.
QString FindDependentFile(const QString& photoPath, const SettingsValues& settings);

// Copies the photos marked "M" into the output folder, each over a file of
// its name there. True when the output folder field needs the user's
// attention (empty or missing).
bool exportResults(AppState& app, const QString& folder, bool createFolder);

// What a removal did: photos, companions, the index of the last photo done
// and the folders it emptied photos from, each once.
struct Removal {
    int done = 0;
    int companions = 0;
    int lastIndex = 0;
    QStringList folders;
};

// "Löschen" (withCompanions false) and "Entfernen": the photos marked "D"
// go to the trash, each only once its rows are removed, and its rows stay
// when the trash refuses it. The database is reached first, and again after
// the question when the connection ended meanwhile: without it nothing is
// moved. Nothing when the database cannot be reached or the user said no.
std::optional<Removal> removeWithCompanions(AppState& app, KeywordDatabase& database, bool withCompanions);
// The rows of the photos marked "F"; no file is touched.
std::optional<Removal> removeOrphanRows(AppState& app, KeywordDatabase& database);
// Empties the table after asking; true when it was emptied.
bool emptyTable(AppState& app, KeywordDatabase& database);

}  // namespace lumora
