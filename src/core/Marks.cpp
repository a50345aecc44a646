// SPDX-License-Identifier: GPL-3.0-or-later
#include "Marks.h"

#include "AppState.h"
#include "Logs.h"
#include "PhotoGrid.h"

namespace lumora {

namespace {
const QString kMarkTitle = QStringLiteral("Mark");

// Two records are one shot only when both their NameStem and their capture text are equal, so a
// RAW and a JPG of the same name taken at different times stay apart.
bool sameShot(const TBildrecord& a, const TBildrecord& b)
{
    return a.NameStem == b.NameStem && a.AufnahmedatumZeit == b.AufnahmedatumZeit;
}
}  // namespace

// The loop does not stop at a match, so the last column with the title wins; the -1 for no match
// is harmless in setCell, which ignores columns out of range.
int ColumnByTitle(const PhotoGrid& grid, const QString& title)
{
    int result = -1;
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).title == title)
            result = i;
    return result;
}

std::vector<int> FindCompanions(const TPhotoList& list, int r)
{
    std::vector<int> companions;
    if (r < 0 || r > list.lastIndex())
        return companions;
    // The search starts at 1 because element 0 stands behind the grid's title row; row r itself
    // always matches and so is among the result.
    for (int j = 1; j <= list.lastIndex(); ++j)
        if (sameShot(list[j], list[r]))
            companions.push_back(j);
    return companions;
}

int FindJpgPartner(const TPhotoList& list, int r)
{
    if (r < 0 || r > list.lastIndex())
        return 0;
    // Walks upward from r itself, so a JPG row returns its own index; with a JPG at row 3 and its
    // NEF at row 4, r = 4 gives 3.
    for (int i = r; i >= 1; --i)
        if (list[i].Kind == FileKind::Jpg && sameShot(list[i], list[r]))
            return i;
    return 0;
}

void ToggleMark(AppState& app, PhotoMark mark)
{
    if (!app.activeGrid())
        return;
    PhotoGrid& grid = *app.activeGrid();
    TPhotoList& list = app.activeList();
    const int r = grid.currentRow();
    // currentRow() gives 0 when nothing is current, so this test also stops on no selection and on
    // the title row.
    if (r < 1 || r > list.lastIndex())
        return;
    const std::vector<int> companions = FindCompanions(list, r);
    WriteLog(QStringLiteral("Mark  ") + markText(mark) + u' ' + QString::number(r));
    // One key press marks the whole shot; the same mark again unmarks it,
    // the other mark replaces it.
    const PhotoMark toggled = list[r].Mark != mark ? mark : PhotoMark::None;
    const int markColumn = ColumnByTitle(grid, kMarkTitle);
    for (int j : companions) {
        list[j].Mark = toggled;
        grid.setCell(markColumn, j, markText(toggled));
    }
    emit app.markIndicatorChanged();
    UpdateMarkCounters(app);
}

void MarkAll(AppState& app, PhotoMark mark)
{
    if (!app.activeGrid())
        return;
    PhotoGrid& grid = *app.activeGrid();
    TPhotoList& list = app.activeList();
    const int current = grid.currentRow();
    const bool carries = current >= 0 && current <= list.lastIndex() && list[current].Mark == mark;
    // If the current row already has the mark, every row is cleared; otherwise every row gets the
    // mark, overwriting any other mark.
    const PhotoMark all = carries ? PhotoMark::None : mark;
    const int markColumn = ColumnByTitle(grid, kMarkTitle);
    // Bounded by both the grid's rows and the list, since the grid may show fewer rows than the
    // list holds; records beyond the grid keep their marks.
    for (int i = 1; i < grid.rowCount() && i <= list.lastIndex(); ++i) {
        list[i].Mark = all;
        grid.setCell(markColumn, i, markText(all));
    }
    UpdateMarkCounters(app);
}

void UpdateMarkCounters(AppState& app)
{
    MarkCounters counters;
    for (const TBildrecord& record : app.activeList().items()) {
        // Keep counts as marked and Delete as excluded; Missing and None count in neither, and the
        // counters show only when one of the two is above zero.
        if (record.Mark == PhotoMark::Keep)
            ++counters.marked;
        else if (record.Mark == PhotoMark::Delete)
            ++counters.excluded;
    }
    counters.visible = counters.marked > 0 || counters.excluded > 0;
    app.markCounters = counters;
    emit app.markCountersChanged();
}

bool HasMarks(const PhotoGrid& grid)
{
    const int markColumn = ColumnByTitle(grid, kMarkTitle);
    if (markColumn < 0)
        return false;
    // Reads the cell texts, not the records: any non-empty Mark cell counts, "F" for Missing
    // included.
    for (int i = 1; i < grid.rowCount(); ++i)
        if (!grid.cell(markColumn, i).isEmpty())
            return true;
    return false;
}

bool ConfirmMarksLost(AppState& app, const PhotoGrid& grid)
{
    if (!HasMarks(grid))
        return true;
    // Only an explicit No stops the action; every other answer goes on.
    return app.dialogs.ask(QStringLiteral("Hinewis"),
                           QStringLiteral("Markierungen gehen verloren. Wollen Sie weiterfahren."),
                           UserDialogs::Icon::Confirmation) != UserDialogs::Answer::No;
}

int MoveToRecycleBin(AppState& app, const QString& path)
{
    return app.shell.moveToRecycleBin(path);
}

}  // namespace lumora
