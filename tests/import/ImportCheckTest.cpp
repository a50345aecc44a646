// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCheck.h"
#include "MainGridColumns.h"
#include "Marks.h"
#include "Naming.h"
#include "PhotoFixtures.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

namespace {
// The texts of the column "Warnung".
const QString kWirdNichtImportiert = QStringLiteral("wird nicht importiert");
const QString kWirdImportiert = QStringLiteral("wird importiert");
const QString kRawOhneJpg = QStringLiteral("RAW-Datei ohne zugehöriges JPG");
// Shown for a row whose target file already exists, or is already taken by an earlier row of the
// list. The tests below expect it to disable the whole import.
const QString kZielnameExistiert = QStringLiteral("Zielname existiert bereits.");
// Shown for a row marked AlreadyImported. Such a row can still carry the Import flag when the
// selection does not skip imported photos.
const QString kBereitsImportiert = QStringLiteral("bereits importiert");

// Photos with the same time count as one shot: a RAW pairs with a JPG of its stem only when both
// share a time.
const QString kShotA = QStringLiteral("2024:05:30 14:12:00");
const QString kShotB = QStringLiteral("2024:05:30 14:13:00");

ImportSelection alle(bool markierte = false)
{
    // As the cases below use the fields, the first limits the choice to rows marked to keep, the
    // second and third choose RAW and JPG files, and the last chooses every kind.
    return {markierte, false, false, true};
}

std::vector<ImportChoice> flags(const TPhotoList& list)
{
    // List rows are counted from 1, so index 0 is left out and position i-1 of the result belongs
    // to row i.
    std::vector<ImportChoice> result;
    for (int i = 1; i <= list.lastIndex(); ++i)
        result.push_back(list[i].ImportFlag);
    return result;
}

QStringList rows(const ImportCheckResult& result)
{
    // Warnung has a slot at index 0 that matches the grid's header row, as the grid test shows.
    // Dropping it lines the texts up with list rows 1, 2 and so on.
    return QStringList(result.Warnung.begin() + 1, result.Warnung.end());
}

// Names the list into a fresh target root, as the grid builder does before
// every check.
class ACheckedImport : public ::testing::Test {
protected:
    QTemporaryDir root;
    TPhotoList list{QStringLiteral("Fileliste")};
    ScriptedDialogs dialogs;

    // NameAll gives every row its TargetFolder and TargetName under the temporary root. check()
    // and createTarget() rely on these, so the tests call name() first.
    void name()
    {
        const SettingsValues s = weddingSettings();
        NamingInput input{root.path(), QStringLiteral("2024-06-01"), QStringLiteral("Hochzeit"),
                          QStringLiteral("1")};
        NamingState state;
        ASSERT_TRUE(NameAll(list, input, s, state, dialogs));
    }
    ImportCheckResult check(const ImportSelection& selection = alle())
    {
        // The second argument is the grid's row count with its header row: 1 checks no photo and 2
        // only the first, as checksOnlyTheRowsTheGridShows shows.
        return checkImport(list, list.count(), selection);
    }
    void createTarget(int row)
    {
        // An empty file at the row's target name is enough for the check to see that name as
        // taken.
        ASSERT_TRUE(QDir().mkpath(list[row].TargetFolder));
        QFile file(list[row].TargetFolder + u'/' + list[row].TargetName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};
}  // namespace

TEST_F(ACheckedImport, selectsRowsByKindAndMark)
{
    addPhoto(list, "A.JPG", kShotA);
    addPhoto(list, "A.CR2", kShotA).Mark = PhotoMark::Keep;
    addPhoto(list, "B.JPG", kShotB).Mark = PhotoMark::Keep;
    addPhoto(list, "B.CR2", kShotB).Mark = PhotoMark::Delete;
    addPhoto(list, "C.CR2", kShotB);
    name();

    const QString n = kWirdNichtImportiert;
    const QString j = kWirdImportiert;
    const QString raw = kRawOhneJpg;
    struct Case {
        const char* what;
        ImportSelection selection;
        QStringList warnung;
        WarnLevel level;
        int ok;
    };
    // In "all but D", B.CR2 is marked to delete and is left out. C.CR2 has no C.JPG, so it gets
    // the RAW warning and still counts: 4 rows are imported. In "only M", C.CR2 is not imported
    // and so gets no warning. A RAW warning is given only to a row that is imported.
    const Case cases[] = {
        {"all but D", alle(), {j, j, j, n, raw}, WarnLevel::RawWithoutJpg, 4},
        {"only M", alle(true), {n, j, j, n, n}, WarnLevel::None, 2},
        {"only M of the JPGs leaves the marked RAW out",
         {true, false, true, false},
         {n, n, j, n, n},
         WarnLevel::None,
         1},
        // A.CR2 finds its JPG although that JPG is not imported.
        {"RAW files but D", {false, true, false, false}, {n, j, n, n, raw}, WarnLevel::RawWithoutJpg, 2},
        {"no kind chosen", {false, false, false, false}, {n, n, n, n, n}, WarnLevel::None, 0},
    };
    for (const Case& c : cases) {
        const ImportCheckResult result = check(c.selection);
        EXPECT_EQ(rows(result), c.warnung) << c.what;
        EXPECT_EQ(result.ListWarningLevel, c.level) << c.what;
        EXPECT_EQ(result.ok, c.ok) << c.what;
        EXPECT_EQ(result.importEnabled, c.ok > 0) << c.what;
        for (int r = 1; r <= list.lastIndex(); ++r) {
            // Any text other than "wird nicht importiert" means the row is imported, the RAW
            // warning included.
            const bool imported = c.warnung[r - 1] != n;
            EXPECT_EQ(list[r].ImportFlag, imported ? ImportChoice::Import : ImportChoice::Skip)
                << c.what << " row " << r;
            // In these cases only the RAW warning raises a row's level. Every other row stays at
            // None, whatever its flag.
            EXPECT_EQ(list[r].WarningLevel,
                      c.warnung[r - 1] == raw ? WarnLevel::RawWithoutJpg : WarnLevel::None)
                << c.what << " row " << r;
        }
    }
}

TEST_F(ACheckedImport, flagsARawWhoseJpgOnlyFollowsIt)
{
    addPhoto(list, "D.CR2", kShotA);
    addPhoto(list, "D.JPG", kShotB);
    // The JPG follows the RAW in the list and has another time. The RAW is still reported as
    // without its JPG.
    name();
    EXPECT_EQ(rows(check()), QStringList({kRawOhneJpg, kWirdImportiert}));
}

TEST_F(ACheckedImport, flagsARawWhoseJpgOfTheSameStemIsAnotherShot)
{
    addPhoto(list, "E.JPG", kShotA);
    addPhoto(list, "E.CR2", kShotB);
    name();
    // The RAW gets a number of its own rather than its JPG's, which shows that naming treated it
    // as another shot.
    ASSERT_EQ(list[2].TargetName.right(8), "0002.CR2");
    EXPECT_EQ(rows(check()), QStringList({kWirdImportiert, kRawOhneJpg}));
}

TEST_F(ACheckedImport, blocksTheWholeImportWhenOneTargetExists)
{
    addPhoto(list, "A.JPG", kShotA);
    addPhoto(list, "A.CR2", kShotA);
    addPhoto(list, "B.JPG", kShotB);
    name();
    createTarget(2);

    const ImportCheckResult result = check();
    EXPECT_EQ(rows(result), QStringList({kWirdImportiert, kZielnameExistiert, kWirdImportiert}));
    EXPECT_EQ(list[2].WarningLevel, WarnLevel::TargetExists);
    EXPECT_EQ(list[2].ImportFlag, ImportChoice::Import);
    EXPECT_EQ(result.ListWarningLevel, WarnLevel::TargetExists);
    // ok counts only the two rows that import without trouble. The taken row keeps its Import flag
    // but is not counted, and a single taken target disables the import even though ok is 2.
    EXPECT_EQ(result.ok, 2);
    EXPECT_FALSE(result.importEnabled);

    // Excluding the photo whose target exists frees the import again.
    list[2].Mark = PhotoMark::Delete;
    // Marked to delete, row 2 is no longer imported, so its taken target no longer blocks
    // anything.
    const ImportCheckResult excluded = check();
    EXPECT_EQ(excluded.ListWarningLevel, WarnLevel::None);
    EXPECT_TRUE(excluded.importEnabled);
}

// The second archive gets the same names: a name taken there would leave
// that photo in one archive only, so it blocks the import as one taken in
// the first. A name taken in both reads as taken in the first.
TEST_F(ACheckedImport, blocksTheImportWhenATargetIsTakenInTheSecondArchive)
{
    addPhoto(list, "A.JPG", kShotA);
    addPhoto(list, "B.JPG", kShotB);
    addPhoto(list, "C.JPG", kShotB);
    name();
    QTemporaryDir second;
    const ImportRoots roots{root.path(), second.path()};
    for (const int row : {1, 2}) {
        // inSecond gives the name a target would get in the second archive. Rows 1 and 2 get a
        // file there, and row 2 also gets one in the first archive.
        const QString inSecond = roots.inSecond(list[row].TargetFolder + u'/' + list[row].TargetName);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(inSecond).path()));
        ASSERT_TRUE(QFile(inSecond).open(QIODevice::WriteOnly));
    }
    createTarget(2);

    const ImportCheckResult result = checkImport(list, list.count(), alle(), roots);
    EXPECT_EQ(rows(result), QStringList({"Zielname existiert bereits im Sicherungspfad.", kZielnameExistiert,
                                         kWirdImportiert}));
    // A name taken in the second archive raises the row and list levels just as one taken in the
    // first does.
    EXPECT_EQ(list[1].WarningLevel, WarnLevel::TargetExists);
    EXPECT_EQ(result.ListWarningLevel, WarnLevel::TargetExists);
    EXPECT_FALSE(result.importEnabled);

    // Without a second archive its files are none of the import's business.
    const ImportCheckResult one = checkImport(list, list.count(), alle(), {root.path(), QString()});
    // With an empty second root, row 1's file in the second archive is ignored. Only row 2's clash
    // in the first archive remains.
    EXPECT_EQ(rows(one), QStringList({kWirdImportiert, kZielnameExistiert, kWirdImportiert}));
}

// Re-imported into the same folder, an imported photo's target exists: with
// "bereits importierte überspringen" that blocks nothing, without it the
// import is what it was before the record (blocked by that target).
TEST_F(ACheckedImport, leavesOutImportedPhotosWhenAskedAndStillSaysSoWhenNot)
{
    addPhoto(list, "A.JPG", kShotA).AlreadyImported = true;
    addPhoto(list, "B.JPG", kShotB).AlreadyImported = true;
    addPhoto(list, "C.JPG", kShotB);
    addPhoto(list, "D.JPG", kShotB).AlreadyImported = true;
    name();
    createTarget(1);
    list[4].Mark = PhotoMark::Delete;

    ImportSelection skip = alle();
    skip.CheckBereitsImportierte = true;
    // A, B and D show "bereits importiert" and are skipped. For D this text replaces "wird nicht
    // importiert" although D is marked to delete anyway. C alone is imported, so ok is 1.
    const ImportCheckResult skipped = checkImport(list, list.count(), skip);
    EXPECT_EQ(rows(skipped),
              QStringList({kBereitsImportiert, kBereitsImportiert, kWirdImportiert, kBereitsImportiert}));
    EXPECT_EQ(flags(list), (std::vector{ImportChoice::Skip, ImportChoice::Skip, ImportChoice::Import,
                                        ImportChoice::Skip}));
    EXPECT_EQ(skipped.ok, 1);
    EXPECT_EQ(skipped.ListWarningLevel, WarnLevel::None);
    EXPECT_TRUE(skipped.importEnabled);

    // Without skipping, A's taken target outranks its record text. B is imported yet still says
    // "bereits importiert", and D stays skipped because of its mark.
    const ImportCheckResult taken = check();
    EXPECT_EQ(rows(taken),
              QStringList({kZielnameExistiert, kBereitsImportiert, kWirdImportiert, kBereitsImportiert}));
    EXPECT_EQ(flags(list), (std::vector{ImportChoice::Import, ImportChoice::Import, ImportChoice::Import,
                                        ImportChoice::Skip}));
    EXPECT_FALSE(taken.importEnabled);
}

TEST_F(ACheckedImport, blocksTwoPhotosThatWouldLandOnOneTarget)
{
    // Two RAW files of one shot whose names differ in case only (a card
    // written on a case-sensitive file system) both take the JPG's number;
    // with "Extensionformat" "gross" the second copy would replace the first.
    addPhoto(list, "A.JPG", kShotA);
    addPhoto(list, "A.CR2", kShotA);
    addPhoto(list, "A.cr2", kShotA).Extension = QStringLiteral(".CR2");
    name();
    ASSERT_EQ(list[2].TargetFolder + list[2].TargetName, list[3].TargetFolder + list[3].TargetName);

    const ImportCheckResult result = check();
    // The first of the two rows keeps the target, so the clash is reported on the row that comes
    // later.
    EXPECT_EQ(rows(result), QStringList({kWirdImportiert, kWirdImportiert, kZielnameExistiert}));
    EXPECT_EQ(list[3].WarningLevel, WarnLevel::TargetExists);
    EXPECT_EQ(result.ListWarningLevel, WarnLevel::TargetExists);
    EXPECT_FALSE(result.importEnabled);

    // A photo that is not imported takes no target away.
    list[2].Mark = PhotoMark::Delete;
    // Once row 2 is no longer imported, row 3 has the target to itself and the import is enabled
    // again.
    const ImportCheckResult resolved = check();
    EXPECT_EQ(rows(resolved), QStringList({kWirdImportiert, kWirdNichtImportiert, kWirdImportiert}));
    EXPECT_TRUE(resolved.importEnabled);
}

TEST_F(ACheckedImport, treatsTargetsThatDifferInCaseOnlyAsOne)
{
    addPhoto(list, "A.JPG", kShotA).TargetName = QStringLiteral("0001.JPG");
    addPhoto(list, "B.JPG", kShotB).TargetName = QStringLiteral("0001.jpg");
    // Both targets are set by hand, without name(), in one folder, and they differ only in the
    // case of the extension. The later row is reported as taken.
    list[1].TargetFolder = list[2].TargetFolder = root.path() + QStringLiteral("/import/jpg/");
    EXPECT_EQ(rows(check()), QStringList({kWirdImportiert, kZielnameExistiert}));
}

TEST_F(ACheckedImport, checksOnlyTheRowsTheGridShows)
{
    addPhoto(list, "A.JPG", kShotA);
    addPhoto(list, "B.JPG", kShotB);
    name();
    const ImportCheckResult none = checkImport(list, 1, alle());
    EXPECT_FALSE(none.importEnabled);
    EXPECT_EQ(none.ok, 0);
    // Rows past the given count end up flagged Skip, and with no row checked the import stays
    // disabled.
    EXPECT_EQ(flags(list), std::vector({ImportChoice::Skip, ImportChoice::Skip}));

    const ImportCheckResult first = checkImport(list, 2, alle());
    EXPECT_EQ(first.ok, 1);
    EXPECT_EQ(flags(list), std::vector({ImportChoice::Import, ImportChoice::Skip}));
}

TEST_F(ACheckedImport, showsItsTextsInTheMainGridBesideTheRecords)
{
    addPhoto(list, "A.JPG", kShotA).Mark = PhotoMark::Delete;
    addPhoto(list, "B.CR2", kShotB);
    name();
    PhotoGrid grid(QStringLiteral("StringGrid1"), list, MainGridColumns());
    // The grid is given as many rows as the list counts, so grid row r, list row r and Warnung[r]
    // all refer to the same photo.
    grid.setRowCount(list.count());

    const ImportCheckResult result = check();
    const int warnung = ColumnByTitle(grid, import::kSpalteWarnung);
    // MainGridColumns puts the Warnung column at index 6.
    ASSERT_EQ(warnung, 6);
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(warnung, r, result.Warnung[static_cast<std::size_t>(r)]);

    EXPECT_EQ(grid.cell(warnung, 1), kWirdNichtImportiert);
    EXPECT_EQ(grid.cell(warnung, 2), kRawOhneJpg);
    // Column 0 holds the row's number, here "2" for the second photo.
    EXPECT_EQ(grid.cell(0, 2), "2");
    EXPECT_EQ(grid.cell(ColumnByTitle(grid, QStringLiteral("Zielname")), 2), list[2].TargetName);
    // A photo marked to delete shows "D" in the mark column.
    EXPECT_EQ(grid.cell(ColumnByTitle(grid, import::kSpalteMark), 1), "D");
}

TEST(WarningColours, followTheRowAndListLevels)
{
    const QColor lightRed(233, 182, 182);
    const QColor yellow(215, 215, 0);
    const QColor blue(0, 0, 255);
    TBildrecord e;
    struct Case {
        WarnLevel level;
        ImportChoice flag;
        WarnLevel list;
        std::optional<QColor> background;
        std::optional<QColor> text;
    };
    // A row level sets the background: light red for a taken target, yellow for a RAW without its
    // JPG. With no row level, the text colour follows the flag and the list level. It is light red
    // for a skipped row and blue when the list level is RawWithoutJpg. There is no colour when the
    // list level is TargetExists or ImportFailed.
    const Case cases[] = {
        {WarnLevel::TargetExists, ImportChoice::Import, WarnLevel::TargetExists, lightRed, std::nullopt},
        {WarnLevel::RawWithoutJpg, ImportChoice::Import, WarnLevel::RawWithoutJpg, yellow, std::nullopt},
        {WarnLevel::None, ImportChoice::Import, WarnLevel::RawWithoutJpg, std::nullopt, blue},
        {WarnLevel::None, ImportChoice::Skip, WarnLevel::None, std::nullopt, lightRed},
        {WarnLevel::None, ImportChoice::Import, WarnLevel::TargetExists, std::nullopt, std::nullopt},
        {WarnLevel::None, ImportChoice::Import, WarnLevel::ImportFailed, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        e.WarningLevel = c.level;
        e.ImportFlag = c.flag;
        const WarningCellColours colours = WarningCellColoursFor(e, c.list);
        SCOPED_TRACE(testing::Message() << int(c.level) << int(c.flag) << int(c.list));
        EXPECT_EQ(colours.background, c.background);
        EXPECT_EQ(colours.text, c.text);
    }
    // The title colour follows the list level alone: red for ImportFailed and TargetExists, yellow
    // for RawWithoutJpg, and none for None.
    EXPECT_EQ(WarningTitleColour(WarnLevel::ImportFailed), QColor(255, 0, 0));
    EXPECT_EQ(WarningTitleColour(WarnLevel::TargetExists), QColor(255, 0, 0));
    EXPECT_EQ(WarningTitleColour(WarnLevel::RawWithoutJpg), yellow);
    EXPECT_EQ(WarningTitleColour(WarnLevel::None), std::nullopt);
}
