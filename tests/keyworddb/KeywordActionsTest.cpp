// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "Controls.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "KeywordMessages.h"
#include "FileLookup.h"
#include "Folders.h"
#include "HostEcho.h"
#include "KeywordActions.h"
#include "PhotoGrid.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "FilterCondition.h"
#include "ReadAhead.h"
#include "frmkeywordsuche.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::keyworddb;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The photo sits in a folder, and its companions are looked for in the JPG and RAW folders under
// that folder's parent. The assertions show the order of the search: a same-stem file in the JPG
// folder is tried first, then the RAW folder, taking the extensions in the order of
// RawExtensionList.
TEST(TheCompanionSearch, looksBesideThePhotosFolderForTheCameraJpgAndThenTheRawFile)
{
    QTemporaryDir root;
    SettingsValues settings;
    settings.JpgOrdner = "JPG";
    settings.RawOrdner = "RAW";
    settings.RawExtensionList = {".CR2", ".NEF"};
    const QString photo = root.filePath("2020-05/Auswahl/IMG_0042.jpg");
    WritePhoto(photo, {});
    // Only the photo exists, so there is no companion and the result is an empty string.
    EXPECT_EQ(FindDependentFile(photo, settings), "");

    WritePhoto(root.filePath("2020-05/RAW/IMG_0042.NEF"), {});
    EXPECT_EQ(FindDependentFile(photo, settings), root.filePath("2020-05/RAW/IMG_0042.NEF"));
    // .CR2 comes before .NEF in RawExtensionList, so once both files exist the CR2 is returned
    // even though the NEF was found first.
    WritePhoto(root.filePath("2020-05/RAW/IMG_0042.CR2"), {});
    EXPECT_EQ(FindDependentFile(photo, settings), root.filePath("2020-05/RAW/IMG_0042.CR2"));
    // A same-stem file in the JPG folder, here with a .jpeg extension, takes precedence over both
    // raw files.
    WritePhoto(root.filePath("2020-05/JPG/IMG_0042.jpeg"), {});
    EXPECT_EQ(FindDependentFile(photo, settings), root.filePath("2020-05/JPG/IMG_0042.jpeg"));

    // A photo directly in the root folder has no parent with the layout.
    EXPECT_EQ(FindDependentFile("/IMG_0042.jpg", settings), "");
}

// The settings are lower case, while the files on disk use upper-case folders, stems and
// extensions. The lookup must match each part of the path regardless of case and return the
// spelling that is actually on disk.
TEST(TheCompanionSearch, findsCompanionsWhoseNamesDifferInLetterCase)
{
    // The settings build jpg/IMG_0042.jpg and raw/IMG_0042.cr2; cameras and
    // other systems write upper-case extensions and folders.
    SettingsValues settings;
    settings.JpgOrdner = "jpg";
    settings.RawOrdner = "raw";
    settings.RawExtensionList = {".cr2"};
    QTemporaryDir root;
    const QString photo = root.filePath("Auswahl/img_0042.jpg");
    WritePhoto(photo, {});
    // Folder "RAW", stem "IMG" and extension ".CR2" each differ in case from the settings and the
    // photo, yet the file is still found.
    WritePhoto(root.filePath("RAW/IMG_0042.CR2"), {});
    EXPECT_EQ(FindDependentFile(photo, settings), root.filePath("RAW/IMG_0042.CR2"));
    WritePhoto(root.filePath("jpg/IMG_0042.JPG"), {});
    // The JPG-folder companion still beats the raw file when its case differs.
    EXPECT_EQ(FindDependentFile(photo, settings), root.filePath("jpg/IMG_0042.JPG"));
    // The exact spelling wins over another one.
    WritePhoto(root.filePath("jpg/IMG_0042.jpg"), {});
    EXPECT_EQ(FindDependentFile(photo, settings), root.filePath("jpg/IMG_0042.jpg"));

    // The photo itself is no companion, in whatever case it was found.
    const QString inJpg = root.filePath("jpg/IMG_0042.JPG");
    QFile::remove(root.filePath("jpg/IMG_0042.jpg"));
    // When the photo being looked up is jpg/IMG_0042.JPG itself, the lookup skips it and falls
    // through to the raw file.
    EXPECT_EQ(FindDependentFile(inJpg, settings), root.filePath("RAW/IMG_0042.CR2"));
    // FindFileIgnoringCase walks from the root one path segment at a time and returns the real
    // on-disk spelling of each segment.
    EXPECT_EQ(FindFileIgnoringCase(root.path(), "JPG/img_0042.jpg"), inJpg);
    EXPECT_EQ(FindFileIgnoringCase(root.path(), "jpg"), "");  // a folder is no file
    EXPECT_EQ(FindFileIgnoringCase(root.path(), "jpg/IMG_0043.JPG"), "");
}

// MakeFolder with FolderParents::Create builds all thirteen missing levels in one call, and it
// returns false when a component of the path is an existing regular file.
TEST(TheOutputFolder, isMadeAtAnyDepth)
{
    QTemporaryDir root;
    const QString deep = root.filePath("a/b/c/d/e/f/g/h/i/j/k/l/m");
    EXPECT_TRUE(MakeFolder(deep, FolderParents::Create));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    WritePhoto(root.filePath("datei"), {});
    // "datei" is a file, so no folder "unter" can be made inside it.
    EXPECT_FALSE(MakeFolder(root.filePath("datei/unter"), FolderParents::Create));
}

// The keyword window over a folder of stored photos, driven by its buttons.
class TheResultActions : public ::testing::Test {
protected:
    // The test is skipped when no test server is configured. The server login is written into
    // app.store so that the window and the keyword database connect to the test database. The
    // JPG/RAW/.CR2 layout is the one the companion lookups of the delete and export actions use.
    void SetUp() override
    {
        const auto server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
        database.emplace(*server);
        database->writeSettings(app.store);
        app.settings.JpgOrdner = "JPG";
        app.settings.RawOrdner = "RAW";
        app.settings.RawExtensionList = {".CR2"};
    }

    // Writes an empty test photo under the pictures folder and returns its absolute path for later
    // comparisons.
    QString photo(const QString& relative)
    {
        WritePhoto(pictures.filePath(relative), {});
        return pictures.filePath(relative);
    }

    // Stores the folder and searches it from the window.
    void storeAndSearch()
    {
        // Pending events are processed after show() so the window has finished setting up before
        // its fields are filled.
        window.show();
        QCoreApplication::processEvents();
        control<QLineEdit>(&window, "EditBilderordner")->setText(pictures.path());
        control<QCheckBox>(&window, "CheckUnterordner2")->setChecked(true);
        // Because CheckUnterordner2 is checked, the update stores the photos of every subfolder,
        // not only those at the top level.
        QTest::mouseClick(control<QPushButton>(&window, "btnDBUpdate"), Qt::LeftButton);
        search();
    }

    void search()
    {
        control<QLineEdit>(&window, "EditSuchordner")->setText(pictures.path());
        QTest::mouseClick(control<QPushButton>(&window, "btnSuchen"), Qt::LeftButton);
        // The recorded messages and questions of the update and search are cleared, so each test
        // sees only what its own action shows.
        dialogs.shown.clear();
        dialogs.questions.clear();
    }

    // Search-list indices run from 1 to lastIndex(). A missing path returns -1, which makes the
    // ASSERT_GT in mark() fail and names the path.
    int rowOf(const QString& path) const
    {
        for (int i = 1; i <= app.suchliste.lastIndex(); ++i)
            if (app.suchliste[i].Path == path)
                return i;
        return -1;
    }

    void mark(const QString& path, PhotoMark mark)
    {
        const int row = rowOf(path);
        ASSERT_GT(row, 0) << path.toStdString();
        // Grid row i shows list entry i, because grid row 0 is the header. With one photo, for
        // example, rowCount() is 2.
        window.grid().setCurrentRow(row);
        auto* results = control<QTableView>(&window, "SGSuche");
        results->setFocus();
        // The key goes to the focused results table: M marks the current photo Keep, and D marks
        // it Delete.
        QTest::keyClick(results, mark == PhotoMark::Keep ? Qt::Key_M : Qt::Key_D);
    }

    void click(const char* button)
    {
        QTest::mouseClick(control<QPushButton>(&window, button), Qt::LeftButton);
    }

    // Sorted by path so that comparisons do not depend on insertion order.
    Rows storedPaths()
    {
        return database->rows("select QuellPfadFileName from fotos order by QuellPfadFileName");
    }

    // Members are built in declaration order: app needs dialogs and shell, keywords needs app and
    // echo, and window needs everything above it. TempHome is declared first, so it is built
    // before every other member and destroyed after them.
    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    // Optional because the database is only created in SetUp when a server login exists.
    std::optional<TestDatabase> database;
    QTemporaryDir pictures;
    QTemporaryDir output;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window{app, keywords, filter, readAhead};
};

TEST_F(TheResultActions, exportsTheMarkedPhotosAskingOnceForANonEmptyFolderAndKeepingTheirTime)
{
    const QString a = photo("a.jpg");
    const QString b = photo("b.jpg");
    photo("c.jpg");
    // Backdating a.jpg by three years lets the test check that the copy keeps the source's
    // modification time, not the time of the copy.
    const QDateTime old = QDateTime::currentDateTime().addYears(-3);
    QFile file(a);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    storeAndSearch();
    // Without any marked photo, the export button stays disabled.
    EXPECT_FALSE(control<QPushButton>(&window, "BitBtnExportieren")->isEnabled());
    mark(a, PhotoMark::Keep);
    mark(b, PhotoMark::Keep);
    // Marked, but no output folder yet: the button waits for one.
    EXPECT_FALSE(control<QPushButton>(&window, "BitBtnExportieren")->isEnabled());

    // A three-byte a.jpg already in the output folder makes the target non-empty. The export asks
    // kZielNichtLeer once and then overwrites the file, which is why its size later equals the
    // source's.
    QFile existing(output.filePath("a.jpg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly) && existing.write("alt") == 3);
    existing.close();
    auto* folder = control<QLineEdit>(&window, "EditAusgabeOrdner");
    folder->setText(output.path());
    // Focusing the folder field and then moving focus away is what re-checks the buttons. Setting
    // the text alone leaves the export button disabled.
    folder->setFocus();
    control<QLineEdit>(&window, "EditKeyword1")->setFocus();
    ASSERT_TRUE(control<QPushButton>(&window, "BitBtnExportieren")->isEnabled());
    click("BitBtnExportieren");
    EXPECT_EQ(dialogs.shown, (QStringList{"Wollen Sie die markierten 2 Bilder exportieren?", kZielNichtLeer,
                                          "Es wurden 2 Bilder exportiert."}));
    EXPECT_EQ(QFileInfo(output.filePath("a.jpg")).size(), QFileInfo(a).size());
    EXPECT_EQ(QFileInfo(output.filePath("a.jpg")).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_TRUE(QFileInfo::exists(output.filePath("b.jpg")));
    EXPECT_FALSE(QFileInfo::exists(output.filePath("c.jpg")));
    // Exactly two files are in the folder: the overwritten a.jpg and b.jpg. The unmarked c.jpg is
    // not copied.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A folder that is missing is made only when asked to.
    dialogs.shown.clear();
    // Without CheckZielpfad, the nested missing folder is only reported with kAusgabeordnerFehlt.
    // Once the box is checked, the folder is created, and because it is new and empty, no
    // kZielNichtLeer question is asked.
    folder->setText(output.filePath("neu/tief"));
    click("BitBtnExportieren");
    EXPECT_EQ(dialogs.shown.last(), kAusgabeordnerFehlt);
    control<QCheckBox>(&window, "CheckZielpfad")->setChecked(true);
    dialogs.shown.clear();
    click("BitBtnExportieren");
    EXPECT_EQ(dialogs.shown, (QStringList{"Wollen Sie die markierten 2 Bilder exportieren?",
                                          "Es wurden 2 Bilder exportiert."}));
}

TEST_F(TheResultActions, stopsTheExportAtACopyThatFailsNamingItsTarget)
{
    const QString a = photo("a.jpg");
    storeAndSearch();
    mark(a, PhotoMark::Keep);
    // A folder of the photo's name: the copy cannot take its place.
    ASSERT_TRUE(QDir(output.path()).mkdir("a.jpg"));
    control<QLineEdit>(&window, "EditAusgabeOrdner")->setText(output.path());
    // Toggle_Buttons is called directly to enable the export button, instead of moving focus in
    // and out of the folder field.
    window.Toggle_Buttons();
    click("BitBtnExportieren");
    EXPECT_EQ(dialogs.shown,
              (QStringList{"Wollen Sie die markierten 1 Bilder exportieren?",
                           "File konnte nicht kopiert werden: " + output.filePath("a.jpg") + "."}));
    // The blocking folder is the only entry left, so the failed copy wrote nothing and no later
    // photo was tried.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a.jpg"});
}

TEST_F(TheResultActions, movesNothingWhenTheServerCannotBeReached)
{
    // Three files are written, but only the two JPEGs end up as stored rows, which the count of 2
    // at the end confirms.
    const QString a = photo("2020-05/Auswahl/IMG_1.jpg");
    const QString raw = photo("2020-05/RAW/IMG_1.CR2");
    const QString b = photo("2020-05/Auswahl/IMG_2.jpg");
    storeAndSearch();
    mark(a, PhotoMark::Delete);
    mark(b, PhotoMark::Delete);
    // Nothing listens on this loopback address: the server is down.
    app.store.write(QStringLiteral("DBHostname"), QStringLiteral("127.0.0.2"));
    // ReadRegistry re-reads the settings so that the unreachable host takes effect before the
    // buttons are pressed.
    keywords.ReadRegistry();
    // Both delete buttons are checked. BitBtnEntfernen would also take the CR2 companion of IMG_1,
    // so every file, the companion included, must still exist afterwards.
    for (const char* button : {"BitBtnLoeschen", "BitBtnEntfernen"}) {
        dialogs.shown.clear();
        control<QPushButton>(&window, button)->click();
        EXPECT_EQ(dialogs.shown, QStringList{kKeineVerbindung}) << button;
        for (const QString& path : {a, raw, b})
            EXPECT_TRUE(QFileInfo::exists(path)) << button << " " << path.toStdString();
    }
    // The rows and the search list are untouched: both still hold the two photos.
    EXPECT_EQ(storedPaths().size(), 2u);
    EXPECT_EQ(app.suchliste.lastIndex(), 2);
}

// While "Löschen" asks, the server ends the connection the window holds (a
// restart, or its limit for idle connections): "Ja" must not move a photo
// whose rows it cannot remove, and the count says what was done.
TEST_F(TheResultActions, deletesOnlyWhatItCanAlsoTakeFromTheTableWhenTheConnectionEndsDuringTheQuestion)
{
    struct Case {
        const char* what;
        bool serverBack;
    };
    // Each case starts from an empty table, since the first case can leave rows behind. Each case
    // writes its photos into a subfolder named after the case, so their paths differ.
    for (const Case& test : {Case{"server back at once", true}, Case{"server still gone", false}}) {
        SCOPED_TRACE(test.what);
        database->execute("delete from fotos");
        const QString a = photo(QStringLiteral("%1/a.jpg").arg(test.what));
        const QString b = photo(QStringLiteral("%1/b.jpg").arg(test.what));
        storeAndSearch();
        mark(a, PhotoMark::Delete);
        mark(b, PhotoMark::Delete);
        dialogs.shown.clear();
        // onAsk runs while the confirmation question is on screen, which is the moment the
        // window's connection is cut.
        dialogs.onAsk = [&](const ScriptedDialogs::Question&) {
            // The window's connection is the only other one on the test database, because the
            // test's own connection is excluded with connection_id().
            const Rows held = database->rows("select ID from information_schema.PROCESSLIST where DB = '" +
                                             database->login().database + "' and ID <> connection_id()");
            ASSERT_EQ(held.size(), 1u);
            database->execute("KILL CONNECTION " + held[0][0]);
            // Without the server coming back, the host is switched to an unreachable address, so
            // reconnecting fails after "Ja".
            if (!test.serverBack) {
                app.store.write(QStringLiteral("DBHostname"), QStringLiteral("127.0.0.2"));
                keywords.ReadRegistry();
            }
        };
        click("BitBtnLoeschen");
        dialogs.onAsk = nullptr;
        if (test.serverBack) {
            // Then the search again, which finds nothing more.
            EXPECT_EQ(dialogs.shown.mid(0, 2),
                      (QStringList{"Wollen Sie die markierten 2 Bilder wirklich löschen?",
                                   "Es wurden 2 Bilder in den Papierkorb verschoben."}));
            EXPECT_FALSE(QFileInfo::exists(a));
            EXPECT_FALSE(QFileInfo::exists(b));
            EXPECT_TRUE(storedPaths().empty());
        } else {
            // The connection cannot be restored, so kKeineVerbindung follows the question, both
            // files stay in place and both rows remain.
            EXPECT_EQ(dialogs.shown, (QStringList{"Wollen Sie die markierten 2 Bilder wirklich löschen?",
                                                  kKeineVerbindung}));
            EXPECT_TRUE(QFileInfo::exists(a));
            EXPECT_TRUE(QFileInfo::exists(b));
            EXPECT_EQ(storedPaths().size(), 2u);
        }
    }
}

TEST_F(TheResultActions, deletesIntoTheTrashNotesEachFolderOnceAndKeepsTheCursorNearTheLastOne)
{
    QStringList paths;
    // The names are zero-padded to two digits, from 01.jpg to 10.jpg.
    for (int i = 1; i <= 10; ++i)
        paths << photo(QStringLiteral("Tag/%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    storeAndSearch();
    ASSERT_EQ(app.suchliste.lastIndex(), 10);
    const QString third = app.suchliste[3].Path;
    const QString fifth = app.suchliste[5].Path;
    mark(third, PhotoMark::Delete);
    mark(fifth, PhotoMark::Delete);
    ASSERT_TRUE(control<QPushButton>(&window, "BitBtnLoeschen")->isEnabled());
    // Entries 3 and 5 are deleted. The grid drops to 8 rows, and the current row ends up at 3.
    click("BitBtnLoeschen");
    EXPECT_EQ(dialogs.shown, (QStringList{"Wollen Sie die markierten 2 Bilder wirklich löschen?",
                                          "Es wurden 2 Bilder in den Papierkorb verschoben."}));
    EXPECT_FALSE(QFileInfo::exists(third));
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    // Under GenericDataLocation, the trash keeps the deleted photo with its original file name.
    EXPECT_TRUE(QFileInfo::exists(trash + QFileInfo(third).fileName()));
    EXPECT_EQ(storedPaths().size(), 8u);
    EXPECT_EQ(app.suchliste.lastIndex(), 8);
    EXPECT_EQ(window.grid().currentRow(), 3);
    // Two photos left the same folder, but the folder is noted only once, with a trailing slash.
    EXPECT_EQ(window.loeschpfade(), QStringList{pictures.filePath("Tag") + '/'});
}

TEST_F(TheResultActions, removesCompanionsWhereTheLayoutHasThemAndNeverRowsOfAPhotoLeftInPlace)
{
    // withRaw has a CR2 companion in the layout's RAW folder, alone sits at the root with no
    // layout around it, and gone is removed before the click.
    const QString withRaw = photo("2020-05/Auswahl/IMG_1.jpg");
    const QString raw = photo("2020-05/RAW/IMG_1.CR2");
    const QString alone = photo("einzeln.jpg");
    const QString gone = photo("2020-05/Auswahl/IMG_2.jpg");
    storeAndSearch();
    for (const QString& path : {withRaw, alone, gone})
        mark(path, PhotoMark::Delete);
    // Gone since the search: the trash refuses it, so its rows must stay.
    QFile::remove(gone);
    click("BitBtnEntfernen");
    // Of three marked photos only two are moved, together with the single companion of withRaw.
    EXPECT_EQ(dialogs.shown.last(),
              "Es wurden 2 Bilder und 1 abhängige Originale in den Papierkorb verschoben.");
    EXPECT_FALSE(QFileInfo::exists(raw));
    EXPECT_FALSE(QFileInfo::exists(alone));
    // Only the row of the photo that could not be trashed is kept.
    EXPECT_EQ(storedPaths(), (Rows{{gone.toStdString()}}));
    // Unlike BitBtnLoeschen, this action notes no folders.
    EXPECT_TRUE(window.loeschpfade().isEmpty());
}

TEST_F(TheResultActions, cleansOrphanedRowsWithoutTouchingAFileThatCameBack)
{
    const QString kept = photo("da.jpg");
    const QString orphan = photo("weg.jpg");
    // The file is removed before the update, so the update stores no row for it.
    QFile::remove(orphan);
    storeAndSearch();
    // The update skips the missing file; its rows are from an earlier run.
    database->execute(
        "insert into fotos select '" + orphan.toStdString() +
        "', 'weg.jpg', Erfasst_Datum_Zeit, AufnahmedatumZeit, Make, Model, OrientationDesc, "
        "Exposure, ExposureDez, Fstops, Aperture, MaxAperture, PixelXDimension, PixelYDimension, "
        "FlashDesc, ISO, FocalLength, Lens, ShutterSpeed, Orientation, Keywords, Keyword, "
        "HierarchicalSubject, Rating from fotos");
    search();
    // The search marks a row whose file does not exist as PhotoMark::Missing, which enables the
    // cleaning button.
    ASSERT_EQ(app.suchliste[rowOf(orphan)].Mark, PhotoMark::Missing);
    EXPECT_TRUE(control<QPushButton>(&window, "BitBtnVerwaiste")->isEnabled());
    photo("weg.jpg");  // back again before the cleaning
    click("BitBtnVerwaiste");
    EXPECT_EQ(dialogs.shown, (QStringList{"Wollen Sie die markierten 1 verwaisten Bilder wirklich aus der "
                                          "Datenbank entfernen?",
                                          "Es wurden 1 Bilder in den entfernt."}));
    // Only the row is removed. The file that reappeared stays, and shell.calls being empty shows
    // that no desktop shell action was invoked.
    EXPECT_TRUE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(storedPaths(), (Rows{{kept.toStdString()}}));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(TheResultActions, emptiesTheTableOnlyAfterYes)
{
    photo("a.jpg");
    storeAndSearch();
    // Only the first question is scripted as "No", so the first click must leave the table alone
    // and the second click must empty it.
    dialogs.answers = {UserDialogs::Answer::No};
    click("btnTrucate");
    EXPECT_EQ(storedPaths().size(), 1u);
    // Two grid rows means the header plus the single photo, so the grid is still filled.
    EXPECT_EQ(window.grid().rowCount(), 2);
    click("btnTrucate");
    EXPECT_EQ(dialogs.shown.last(), kTabelleGeleert);
    EXPECT_TRUE(storedPaths().empty());
    // Nothing of the table is shown any more.
    EXPECT_EQ(window.grid().rowCount(), 1);
    EXPECT_TRUE(app.suchliste.isEmpty());
    // The keyword list SGAuswahl is emptied along with the search results.
    EXPECT_EQ(control<QTableView>(&window, "SGAuswahl")->model()->rowCount(), 0);
}

}  // namespace

namespace {

// From a tagged folder to a cleaned table, as a user goes through it.
TEST_F(TheResultActions, updatesSearchesByKeywordMarksExportsRemovesAndCleans)
{
    // Two Berg photos with different makes, one of them with a CR2 companion in the RAW folder,
    // and one See photo make up the folder.
    WritePhoto(pictures.filePath("2024/Auswahl/IMG_1.jpg"), {"-IPTC:Keywords=Berg", "-Make=Canon"});
    WritePhoto(pictures.filePath("2024/Auswahl/IMG_2.jpg"), {"-IPTC:Keywords=Berg", "-Make=Nikon"});
    WritePhoto(pictures.filePath("2024/RAW/IMG_1.CR2"), {});
    WritePhoto(pictures.filePath("2024/Auswahl/IMG_3.jpg"), {"-IPTC:Keywords=See"});
    window.show();
    QCoreApplication::processEvents();
    control<QLineEdit>(&window, "EditBilderordner")->setText(pictures.path());
    control<QCheckBox>(&window, "CheckUnterordner2")->setChecked(true);
    click("btnDBUpdate");

    // The update reloaded the keyword list; a double click searches its keyword.
    auto* list = control<QTableView>(&window, "SGAuswahl");
    // Two distinct keywords give two rows. Their order is not fixed, so the Berg row is located by
    // its text.
    ASSERT_EQ(list->model()->rowCount(), 2);
    const int berg = list->model()->index(0, 0).data().toString() == "Berg" ? 0 : 1;
    // Column 1 holds the number of photos with the keyword: 2 for Berg.
    EXPECT_EQ(list->model()->index(berg, 1).data().toString(), "2");
    const QRect cell = list->visualRect(list->model()->index(berg, 0));
    // The single click selects the cell, and the double click then searches for its keyword.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(control<QLineEdit>(&window, "EditKeyword1")->text(), "Berg");
    ASSERT_EQ(app.suchliste.lastIndex(), 2);

    const QString one = pictures.filePath("2024/Auswahl/IMG_1.jpg");
    const QString two = pictures.filePath("2024/Auswahl/IMG_2.jpg");
    mark(one, PhotoMark::Keep);
    auto* folder = control<QLineEdit>(&window, "EditAusgabeOrdner");
    folder->setText(output.path());
    folder->setFocus();
    list->setFocus();  // leaving the field enables the button
    click("BitBtnExportieren");
    EXPECT_TRUE(QFileInfo::exists(output.filePath("IMG_1.jpg")));

    // The photo marked Keep for the export is re-marked Delete. BitBtnEntfernen then moves both
    // the JPEG and its CR2 into the trash.
    mark(one, PhotoMark::Delete);
    click("BitBtnEntfernen");
    EXPECT_FALSE(QFileInfo::exists(pictures.filePath("2024/RAW/IMG_1.CR2")));
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    EXPECT_TRUE(QFileInfo::exists(trash + "IMG_1.jpg"));
    EXPECT_TRUE(QFileInfo::exists(trash + "IMG_1.CR2"));

    // A photo deleted outside the program is listed as an orphan and cleaned.
    QFile::remove(two);
    search();
    click("BitBtnVerwaiste");
    EXPECT_EQ(storedPaths(), (Rows{{pictures.filePath("2024/Auswahl/IMG_3.jpg").toStdString()}}));
}

}  // namespace
