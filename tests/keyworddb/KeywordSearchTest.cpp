// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "Controls.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "KeywordMessages.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "KeywordSearch.h"
#include "PhotoGrid.h"
#include "PopupMenus.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "FilterCondition.h"
#include "ReadAhead.h"
#include "frmkeywordsuche.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::keyworddb;

namespace {

// sql holds the statement with named placeholders, and shown holds the same statement with each
// value put in double quotes for display.
struct StatementCase {
    const char* what;
    SearchInput input;
    const char* sql;
    const char* shown;
};

// In these cases, a keyword or part yields one row per matching keyword. Folder or text searches
// with neither of them add "group by QuellpfadFilename", and the grouped statements order newest
// first even when DateAscending was chosen. The search value "<leer>" is compared as an empty
// keyword. A filter is wrapped in parentheses and ANDed; its newline stays in sql but is shown as
// a space. The shown text puts quotes and backslashes in as they are.
TEST(TheSearchStatement, bindsEveryTypedValueAndOrdersOrGroupsByWhatWasFilled)
{
    const std::vector<StatementCase> cases = {
        {"keyword, no sort chosen: newest first",
         {"Berg", {}, {}, {}, {}, {}},
         "select * from fotos where Keyword = :Keyword order by AufnahmeDatumZeit DESC",
         "select * from fotos where Keyword = \"Berg\" order by AufnahmeDatumZeit DESC"},
        {"keyword stand-in for none",
         {"<leer>", {}, {}, {}, {}, SortOrder::RatingAscending},
         "select * from fotos where Keyword = :Keyword order by Rating ASC, AufnahmeDatumZeit ASC",
         "select * from fotos where Keyword = \"\" order by Rating ASC, AufnahmeDatumZeit ASC"},
        {"part and folder, in that order",
         {{}, "Berg", "/Urlaub", {}, {}, SortOrder::DateAscending},
         "select * from fotos where LOCATE(:Teil, Keyword) > 0 AND LOCATE(LOWER(:Ordner), "
         "LOWER(QuellpfadFilename)) > 0 order by AufnahmeDatumZeit ASC",
         "select * from fotos where LOCATE(\"Berg\", Keyword) > 0 AND LOCATE(LOWER(\"/Urlaub\"), "
         "LOWER(QuellpfadFilename)) > 0 order by AufnahmeDatumZeit ASC"},
        {"folder only: one row per photo",
         {{}, {}, "/a'b\\c", {}, {}, SortOrder::DateAscending},
         "select * from fotos where LOCATE(LOWER(:Ordner), LOWER(QuellpfadFilename)) > 0 group by "
         "QuellpfadFilename order by AufnahmeDatumZeit DESC",
         "select * from fotos where LOCATE(LOWER(\"/a'b\\c\"), LOWER(QuellpfadFilename)) > 0 group by "
         "QuellpfadFilename order by AufnahmeDatumZeit DESC"},
        {"text and filter on two lines",
         {{}, {}, {}, "2020", "(make = \"Canon\"\nOR 1)", {}},
         "select * from fotos where LOCATE(LOWER(:Suchstring), LOWER(QuellpfadFilename)) > 0 AND ((make = "
         "\"Canon\"\nOR 1)) group by QuellpfadFilename order by AufnahmeDatumZeit DESC",
         "select * from fotos where LOCATE(LOWER(\"2020\"), LOWER(QuellpfadFilename)) > 0 AND ((make = "
         "\"Canon\" OR 1)) group by QuellpfadFilename order by AufnahmeDatumZeit DESC"},
    };
    for (const auto& c : cases) {
        const auto statement = BuildSearch(c.input);
        ASSERT_TRUE(statement) << c.what;
        EXPECT_EQ(statement->sql, c.sql) << c.what;
        EXPECT_EQ(statement->shown, QString::fromUtf8(c.shown)) << c.what;
    }
    // An empty input yields no statement. A filter of only whitespace counts as empty, even when a
    // sort order is chosen.
    EXPECT_FALSE(BuildSearch({}));
    EXPECT_FALSE(BuildSearch({{}, {}, {}, {}, QStringLiteral("  \n"), SortOrder::RatingAscending}));
}

TEST(TheSearchHelpers, showRatingsAsStarsAndFindKeywordsByTheirLongestCommonPrefix)
{
    // Only a single digit from 0 to 5 becomes that many stars. Both "6" and the two-digit "33"
    // give an empty string, as do empty and non-digit input.
    const std::vector<std::pair<QString, QString>> ratings = {
        {"0", ""}, {"1", "*"}, {"3", "***"}, {"5", "*****"}, {"6", ""}, {"", ""}, {"x", ""}, {"33", ""}};
    for (const auto& [rating, stars] : ratings)
        EXPECT_EQ(FormatRating(rating), stars) << rating.toStdString();

    const QStringList keywords = {"Baum", "Berg", "Bergsee", "äpfel"};
    // The result is the index of the first keyword that shares the longest prefix with the input,
    // ignoring case. "be" matches Berg and Bergsee equally, so the earlier index 1 wins. "BERGS"
    // matches more of Bergsee, giving 2. "bx" shares only "b", so the first such entry, Baum at 0,
    // wins. -1 means no letter matched.
    EXPECT_EQ(findKeywordByPrefix(keywords, "be"), 1);
    EXPECT_EQ(findKeywordByPrefix(keywords, "BERGS"), 2);
    EXPECT_EQ(findKeywordByPrefix(keywords, "bx"), 0);
    EXPECT_EQ(findKeywordByPrefix(keywords, "z"), -1);
    EXPECT_EQ(findKeywordByPrefix(keywords, "Ä"), -1);  // only a to z ignore case
    EXPECT_EQ(findKeywordByPrefix(keywords, ""), -1);

    // Suchordner adds a leading "/" when it is missing and leaves an empty input empty.
    EXPECT_EQ(Suchordner("Urlaub/2020"), "/Urlaub/2020");
    EXPECT_EQ(Suchordner("/Urlaub"), "/Urlaub");
    EXPECT_EQ(Suchordner(""), "");
}

// A picture folder of real JPEG files tagged by exiftool, stored by the
// program's own update.
class TheKeywordSearch : public ::testing::Test {
protected:
    // Four photos are stored by the program's own update. berge.jpg carries two keywords and so
    // gets two rows. weg.jpg is deleted after the update, leaving a row whose file is gone.
    // ReadRegistry runs first so the keyword database uses the test server.
    void SetUp() override
    {
        const auto server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
        database.emplace(*server);
        database->writeSettings(app.store);
        keywords.ReadRegistry();
        photo("Urlaub/2020/berge.jpg", {"-IPTC:Keywords=Berg", "-IPTC:Keywords=Bergsee",
                                        "-DateTimeOriginal=2020:07:01 10:00:00", "-XMP-xmp:Rating=3"});
        photo("Urlaub/2020/wald.jpg", {"-IPTC:Keywords=Baum", "-DateTimeOriginal=2020:07:02 10:00:00"});
        photo("Arbeit/ohne.jpg", {"-DateTimeOriginal=2019:01:01 10:00:00"});
        photo("Urlaub/2021/weg.jpg", {"-IPTC:Keywords=Berg", "-DateTimeOriginal=2021:01:01 10:00:00"});
        UpdateInput input;
        input.Bilderordner = pictures.path();
        DBRecordErstellen(app, keywords, input);
        QFile::remove(pictures.filePath("Urlaub/2021/weg.jpg"));
        dialogs.shown.clear();
    }

    void photo(const QString& relative, const std::vector<std::string>& args)
    {
        WritePhoto(pictures.filePath(relative), args);
    }

    // Returns the statement as shown to the user, or nothing when no search was built.
    std::optional<QString> search(const SearchInput& input)
    {
        return buildSearchList(app, keywords, grid, input);
    }

    // Each row found as file name and keyword.
    QStringList found() const
    {
        // A photo without a keyword appears with a trailing space, as "ohne.jpg ".
        QStringList rows;
        for (int i = 1; i <= app.suchliste.lastIndex(); ++i)
            rows << app.suchliste[i].FileName + u' ' + app.suchliste[i].Keyword;
        return rows;
    }

    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    // A grid of its own, bound to app.suchliste, lets the search be driven without a window.
    PhotoGrid grid{QStringLiteral("SGSuche"), app.suchliste, SearchColumns()};
    std::optional<TestDatabase> database;
    QTemporaryDir pictures;
};

TEST_F(TheKeywordSearch, listsAPhotoOncePerMatchingKeywordButOnceInAll_ForAFolder)
{
    search({{}, "Berg", {}, {}, {}, SortOrder::DateAscending});
    // berge.jpg appears once for each keyword containing "Berg", and the 2020 photo comes before
    // the 2021 one, as DateAscending asks.
    EXPECT_EQ(found(), (QStringList{"berge.jpg Berg", "berge.jpg Bergsee", "weg.jpg Berg"}));
    EXPECT_EQ(&app.activeList(), &app.suchliste);
    EXPECT_EQ(app.activeGrid(), &grid);
    // Four grid rows are the header plus the three found. cell() takes the column first, so column
    // 4 of row 1 shows berge.jpg's rating 3 as stars.
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.cell(4, 1), "***");
    EXPECT_EQ(grid.cell(0, 2), "2");

    // Typed without its leading separator, completed as the field does.
    search({{}, {}, Suchordner("Urlaub/2020"), {}, {}, {}});
    // The folder search gives one row per photo, newest first: wald.jpg (07-02) comes before
    // berge.jpg (07-01). weg.jpg lies under 2021, so it is not found.
    EXPECT_EQ(found(), (QStringList{"wald.jpg Baum", "berge.jpg Berg"}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(TheKeywordSearch, findsAFolderAndATextInThePathWhateverTheirLetterCase)
{
    // The upper-case folder and the folder and file with umlauts check that the server's
    // lower-casing also folds letters beyond a to z.
    photo("URLAUB/gross.jpg", {"-IPTC:Keywords=See", "-DateTimeOriginal=2022:01:01 10:00:00"});
    photo("Ärzte/Übergabe.jpg", {"-IPTC:Keywords=Praxis", "-DateTimeOriginal=2022:02:01 10:00:00"});
    UpdateInput input;
    input.Bilderordner = pictures.path();
    DBRecordErstellen(app, keywords, input);
    dialogs.shown.clear();
    const struct {
        SearchInput input;
        QStringList found;
    } cases[] = {
        {{{}, {}, Suchordner("urlaub/"), {}, {}, {}},
         {"gross.jpg See", "weg.jpg Berg", "wald.jpg Baum", "berge.jpg Berg"}},
        {{{}, {}, Suchordner("äRZTE"), {}, {}, {}}, {"Übergabe.jpg Praxis"}},
        {{{}, {}, {}, "GROSS", {}, {}}, {"gross.jpg See"}},
        {{{}, {}, {}, "ärzte/ÜBER", {}, {}}, {"Übergabe.jpg Praxis"}},
    };
    for (const auto& c : cases) {
        search(c.input);
        EXPECT_EQ(found(), c.found) << c.input.Suchordner.toStdString() << c.input.Suchstring.toStdString();
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(u'\n').toStdString();
}

TEST_F(TheKeywordSearch, findsThePhotosWithoutKeywordsAndMarksThoseWhoseFileIsGone)
{
    search({"<leer>", {}, {}, {}, {}, {}});
    EXPECT_EQ(found(), QStringList{"ohne.jpg "});
    EXPECT_EQ(app.suchliste[1].Mark, PhotoMark::None);
    EXPECT_EQ(app.suchliste[1].NameStem, "OHNE");
    EXPECT_EQ(app.suchliste[1].Path, pictures.filePath("Arbeit/ohne.jpg"));

    search({"berg", {}, {}, {}, {}, {}});
    ASSERT_EQ(found(), (QStringList{"weg.jpg Berg", "berge.jpg Berg"}));
    EXPECT_EQ(app.suchliste[1].Mark, PhotoMark::Missing);
    EXPECT_EQ(grid.cell(5, 1), "F");
    EXPECT_EQ(app.suchliste[2].Mark, PhotoMark::None);
}

TEST_F(TheKeywordSearch, bindsQuotesAndBackslashesAsTextAndReportsNoMatchWithTheStatement)
{
    // The quotes are bound as a value, so no stored path contains the text. The message then
    // appends the statement as shown.
    const auto shown = search({{}, {}, "\" OR \"\"=\"", {}, {}, {}});
    ASSERT_TRUE(shown);
    EXPECT_EQ(dialogs.shown, QStringList{kKeineTreffer + *shown});
    EXPECT_TRUE(app.suchliste.isEmpty());
    // With nothing found, the grid keeps only its header row.
    EXPECT_EQ(grid.rowCount(), 1);

    photo("a'b\\c/x.jpg", {"-IPTC:Keywords=Sonder"});
    UpdateInput input;
    // A folder name with a quote and a backslash is stored and then found by the same characters
    // typed as the folder.
    input.Bilderordner = pictures.filePath("a'b\\c");
    DBRecordErstellen(app, keywords, input);
    dialogs.shown.clear();
    search({{}, {}, "/a'b\\c/", {}, {}, {}});
    EXPECT_EQ(found(), QStringList{"x.jpg Sonder"});
}

TEST_F(TheKeywordSearch, showsTheServersWordsForARefusedFilterAndKeepsTheListBefore)
{
    search({"Baum", {}, {}, {}, {}, {}});
    ASSERT_EQ(found(), QStringList{"wald.jpg Baum"});
    // The filter is pasted into the statement unbound, so the server rejects it, and its error
    // text is shown as the only message.
    search({"Baum", {}, {}, {}, "(make = )", {}});
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].contains("SQL syntax")) << dialogs.shown[0].toStdString();
    // The list and grid from the previous search are kept, still showing the header and one row.
    EXPECT_EQ(found(), QStringList{"wald.jpg Baum"});
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST_F(TheKeywordSearch, loadsEveryKeywordWithItsCountAndTheStandInForNone)
{
    // Each pair is a keyword and its count as text. The pairs are sorted because the order
    // returned is not fixed. "<leer>" counts ohne.jpg, and Berg's count of 2 includes weg.jpg,
    // whose row still exists.
    auto rows = loadKeywordChoices(keywords, dialogs);
    std::ranges::sort(rows);
    EXPECT_EQ(rows, (std::vector<std::pair<QString, QString>>{
                        {"<leer>", "1"}, {"Baum", "1"}, {"Berg", "2"}, {"Bergsee", "1"}}));
}

// The window as a user drives it.
TEST_F(TheKeywordSearch, completesTheTypedKeywordKeepingTheCaretAndSearchesOnTheButton)
{
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window(app, keywords, filter, readAhead);
    window.show();
    QCoreApplication::processEvents();
    auto* keyword = control<QLineEdit>(&window, "EditKeyword1");
    keyword->setFocus();
    // "b" completes to Baum, the "e" then typed after the caret to Berg.
    QTest::keyClicks(keyword, "be");
    EXPECT_EQ(keyword->text(), "Berg");
    // The caret stays after the two typed letters, not at the end of the completion.
    EXPECT_EQ(keyword->cursorPosition(), 2);

    auto* folder = control<QLineEdit>(&window, "EditSuchordner");
    folder->setText("Urlaub/2020");
    folder->setFocus();
    // Leaving the folder field is what completes the leading "/". The field is then cleared so the
    // button searches by keyword only.
    keyword->setFocus();
    EXPECT_EQ(folder->text(), "/Urlaub/2020");
    folder->clear();

    QTest::mouseClick(control<QPushButton>(&window, "btnSuchen"), Qt::LeftButton);
    EXPECT_EQ(found(), (QStringList{"weg.jpg Berg", "berge.jpg Berg"}));
    auto* results = control<QTableView>(&window, "SGSuche");
    // The table model has one more row than the results, for the header.
    EXPECT_EQ(results->model()->rowCount(), 3);
    EXPECT_TRUE(control<QPlainTextEdit>(&window, "MemoSQL")->toPlainText().contains("Keyword = \"Berg\""));

    results->setFocus();
    // Down moves from entry 1 (weg.jpg, the newest) to entry 2, and M marks it Keep.
    QTest::keyClick(results, Qt::Key_Down);
    QTest::keyClick(results, Qt::Key_M);
    EXPECT_EQ(app.suchliste[2].Mark, PhotoMark::Keep);
}

TEST_F(TheKeywordSearch, searchesOnReturnInThePartFieldAsIfTheFieldHadBeenLeft)
{
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window(app, keywords, filter, readAhead);
    window.show();
    QCoreApplication::processEvents();
    auto* keyword = control<QLineEdit>(&window, "EditKeyword1");
    keyword->setText("Berg");
    auto* part = control<QLineEdit>(&window, "EditKeywordTeil");
    part->setFocus();
    QTest::keyClicks(part, "see");
    // Return in the part field clears the exact keyword and searches by the part alone. Only
    // Bergsee contains "see".
    QTest::keyClick(part, Qt::Key_Return);
    EXPECT_EQ(keyword->text(), "");
    EXPECT_EQ(found(), QStringList{"berge.jpg Bergsee"});
    EXPECT_FALSE(control<QPlainTextEdit>(&window, "MemoSQL")->toPlainText().contains("Keyword ="));

    // The folder as leaving the field completes it.
    part->clear();
    auto* folder = control<QLineEdit>(&window, "EditSuchordner");
    // The part was cleared, so Return in the folder field both completes "/Arbeit" and searches by
    // folder alone.
    QTest::keyClicks(folder, "Arbeit");
    QTest::keyClick(folder, Qt::Key_Return);
    EXPECT_EQ(folder->text(), "/Arbeit");
    EXPECT_TRUE(control<QPlainTextEdit>(&window, "MemoSQL")->toPlainText().contains("\"/Arbeit\""));
    EXPECT_EQ(found(), QStringList{"ohne.jpg "});
}

TEST_F(TheKeywordSearch, removesTheRowsOfThePhotoUnderTheMouseFromItsPopupMenu)
{
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window(app, keywords, filter, readAhead);
    window.show();
    // The window is made active so that the popup menu of its table can be opened.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    control<QLineEdit>(&window, "EditKeyword1")->setText("Berg");
    QTest::mouseClick(control<QPushButton>(&window, "btnSuchen"), Qt::LeftButton);
    ASSERT_EQ(found(), (QStringList{"weg.jpg Berg", "berge.jpg Berg"}));

    // The photo whose file is gone leaves the database; the file of the
    // other stays untouched.
    ASSERT_TRUE(chooseFromPopup(control<QTableView>(&window, "SGSuche"), 1, "Eintrag aus DB entfernen"));
    EXPECT_EQ(found(), QStringList{"berge.jpg Berg"});
    EXPECT_TRUE(QFile::exists(pictures.filePath("Urlaub/2020/berge.jpg")));
}

}  // namespace
