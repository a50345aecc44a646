// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecordValues.h"

#include <QString>

#include <vector>

namespace lumora {

class AppState;
class PhotoGrid;
class TPhotoList;

// The index of the last column whose title equals title; -1 when none does.
int ColumnByTitle(const PhotoGrid& grid, const QString& title);

// The rows of the list whose NameStem and AufnahmedatumZeit equal those of
// row r, r included, in increasing order: the files of one shot.
std::vector<int> FindCompanions(const TPhotoList& list, int r);

// The nearest JPG at or above row r that belongs to the same shot; 0 if none.
int FindJpgPartner(const TPhotoList& list, int r);

// Marks or unmarks the active grid's current shot.
void ToggleMark(AppState& app, PhotoMark mark);
// Marks every row of the active grid, or unmarks all when the current row
// already carries the mark.
void MarkAll(AppState& app, PhotoMark mark);
void UpdateMarkCounters(AppState& app);

bool HasMarks(const PhotoGrid& grid);
// Asks before an action that would drop the grid's marks; true = go on.
bool ConfirmMarksLost(AppState& app, const PhotoGrid& grid);

// Moves the file to the trash; 0 when it is there.
int MoveToRecycleBin(AppState& app, const QString& path);

}  // namespace lumora
