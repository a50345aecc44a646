// SPDX-License-Identifier: GPL-3.0-or-later
// The reorganisation window driven as a user would: real folders, real keys
// and clicks, and the real trash in the test's own HOME.
#include "AppState.h"
#include "Controls.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "ErrorColour.h"
#include "PhotoGrid.h"
#include "QtPrinters.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TempHome.h"
#include "frmFotoanzeige.h"
#include "frmHauptfenster.h"
#include "frmReorg.h"
#include "frmThread.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// An unreadable or missing file gives an empty array, so the contains checks below fail rather
// than stop the test.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList namesIn(const QString& folder)
{
    // Returns only files, sorted by name, so trash listings compare in a fixed order; a missing
    // folder gives an empty list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QString trashOfHome(const TempHome& home)
{
    // The home trash under the test's own HOME, in the freedesktop layout with files and info
    // subfolders.
    return QString::fromStdString(home.path()) + QStringLiteral("/.local/share/Trash");
}

void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Selecting all first makes the typed text replace what the field held, and Return commits it
    // as a user's Enter would.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A user's double click: a press and release, then the second press.
void doubleClick(QTableView* view, int row)
{
    // The centre of the row's first cell, taken from the view, so the clicks land on that row
    // whatever its height.
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// The window on its own, with the settings a first start writes and the
// companion folder names "RAW" and "JPG".
class TheReorgWindow : public ::testing::Test {
protected:
    TheReorgWindow()
    {
        SettingsStore store;
        // firstrun writes a first start's settings into both the store and app.settings. The
        // folder names go only to the store, while the RAW extensions are set on app.settings, and
        // BuildRawExtensionList must run afterwards so CR2 and NEF count as RAW.
        firstrun(store, app.settings, core::kVersionText);
        store.write(QStringLiteral("RawOrdner"), QStringLiteral("RAW"));
        store.write(QStringLiteral("JpgOrdner"), QStringLiteral("JPG"));
        app.settings.RawExtension = QStringLiteral("cr2,nef");
        BuildRawExtensionList(app.settings);
    }
    // Runs before any member is destroyed, so the window closes while app, readAhead and the
    // viewer still exist.
    ~TheReorgWindow() override { window.close(); }

    // By default each file is a camera JPG with an EXIF date.
    QString put(const QString& relative,
                const fixture::Bytes& bytes = camera::cameraJpg({"2024:06:01 10:00:00"}))
    {
        return camera::put(QDir(root.path()), relative, bytes);
    }
    template <class T>
    T* the(const char* name)
    {
        // Looks the control up in the window by its object name.
        return control<T>(window, name);
    }
    QString cell(int column, int row) { return window.grid().cell(column, row); }
    QStringList column(int c)
    {
        QStringList texts;
        // Row 0 is skipped: with no files the grid still has one row, as the missing-folder test
        // expects, so file rows start at 1.
        for (int row = 1; row < window.grid().rowCount(); ++row)
            texts << cell(c, row);
        return texts;
    }
    // indexOf gives -1 for an unknown name, so rowOf returns 0 in that case, and grid row i + 1
    // for the file at index i.
    int rowOf(const QString& fileName) { return static_cast<int>(column(1).indexOf(fileName)) + 1; }

    // Members are built in this order and destroyed in reverse. The temporary HOME comes first so
    // everything after it sees it, app needs the dialogs and shell, and readAhead, the viewer and
    // the window all need app.
    TempHome home;
    QTemporaryDir root;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    TFormFotoanzeige viewer{app, readAhead};
    TFormReorg window{app, readAhead};
    // Runs among the member initialisers after window and viewer exist, so each test starts with
    // them wired through the roster and following the main window's preview box as ticked.
    bool wired = [this] {
        Roster::wireReorg(window, viewer);
        window.followMainPreview(true);
        return true;
    }();
};

TEST_F(TheReorgWindow, marksAMissingFolderAndOffersNothingToDelete)
{
    // A master A.JPG and a companion B.JPG in the master's JPG folder give two rows and one file
    // to delete.
    put("Master/A.JPG");
    put("Master/JPG/B.JPG");
    window.show();
    typeInto(the<QLineEdit>("EditMasterPfad"), root.filePath("Master"));
    ASSERT_EQ(column(1), (QStringList{"A.JPG", "B.JPG"}));
    EXPECT_TRUE(the<QPushButton>("btnLoeschen")->isEnabled());

    // A folder that does not exist is marked in the error colour on its own field only. The list
    // empties to its single row, delete is disabled, and focus stays where the user typed.
    typeInto(the<QLineEdit>("EditJPGPfad"), root.filePath("Fehlt"));
    EXPECT_EQ(the<QLineEdit>("EditJPGPfad")->palette().color(QPalette::Base), kErrorColour);
    EXPECT_EQ(the<QLineEdit>("EditMasterPfad")->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(window.grid().rowCount(), 1);
    EXPECT_FALSE(the<QPushButton>("btnLoeschen")->isEnabled());
    EXPECT_EQ(window.focusWidget(), the<QLineEdit>("EditJPGPfad"));
}

TEST_F(TheReorgWindow, deletesNothingWhenTheMasterFolderWentAwayAndSaysSo)
{
    put("Master/A.JPG");
    put("Master/JPG/B.JPG");
    window.show();
    typeInto(the<QLineEdit>("EditMasterPfad"), root.filePath("Master"));
    ASSERT_TRUE(the<QPushButton>("btnLoeschen")->isEnabled());

    // The card reader with the masters is pulled while the list is open.
    ASSERT_TRUE(QFile::remove(root.filePath("Master/A.JPG")));
    ASSERT_TRUE(QDir().rename(root.filePath("Master"), root.filePath("Weg")));
    // With A.JPG gone and the folder renamed, B.JPG would look masterless, so delete must refuse
    // because the master folder itself can no longer be read.
    QTest::mouseClick(the<QPushButton>("btnLoeschen"), Qt::LeftButton);

    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_TRUE(dialogs.shown.last().startsWith("Der Master-Ordner kann nicht mehr gelesen werden"))
        << dialogs.shown.last().toStdString();
    // Nothing is trashed: B.JPG is still under the renamed folder and absent from the home trash,
    // and the list is emptied.
    EXPECT_TRUE(QFileInfo::exists(root.filePath("Weg/JPG/B.JPG")));
    EXPECT_FALSE(QFileInfo::exists(trashOfHome(home) + "/files/B.JPG"));
    EXPECT_EQ(window.grid().rowCount(), 1);
}

TEST_F(TheReorgWindow, followsTheMainWindowsPreviewBoxAndShowsThePreview)
{
    put("Master/A.JPG", camera::cameraJpg({"2024:06:01 10:00:00"}, camera::noiseJpeg(40, 30)));
    // followMainPreview is set while the window is hidden and takes effect when it is shown, which
    // the later hide and show pairs rely on.
    window.followMainPreview(false);
    window.show();
    EXPECT_FALSE(the<QCheckBox>("CheckVorschauAnzeigen")->isChecked());
    typeInto(the<QLineEdit>("EditMasterPfad"), root.filePath("Master"));
    EXPECT_TRUE(the<QLabel>("Image1")->pixmap().isNull());

    // Ticking the box loads the preview of the current row at once and hands focus back to the
    // list.
    the<QCheckBox>("CheckVorschauAnzeigen")->click();
    EXPECT_FALSE(the<QLabel>("Image1")->pixmap().isNull());
    EXPECT_EQ(window.focusWidget(), the<QTableView>("SGReorg"));

    window.hide();
    window.followMainPreview(true);
    window.show();
    EXPECT_TRUE(the<QCheckBox>("CheckVorschauAnzeigen")->isChecked());
    EXPECT_FALSE(the<QLabel>("Image1")->pixmap().isNull());

    // Shown again with the main window's box unticked: no preview stays.
    window.hide();
    window.followMainPreview(false);
    window.show();
    EXPECT_FALSE(the<QCheckBox>("CheckVorschauAnzeigen")->isChecked());
    EXPECT_TRUE(the<QLabel>("Image1")->pixmap().isNull());
}

TEST_F(TheReorgWindow, keepsATypedRawFolderWhenTheMasterFieldIsEnteredAndLeftUnchanged)
{
    put("Master/A.JPG");
    put("Master/RAW/A.CR2", camera::cameraRaw({}));
    put("Andere/A.CR2", camera::cameraRaw({}));
    window.show();
    // Focus only moves within an active window, so the click and Tab below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* master = the<QLineEdit>("EditMasterPfad");
    auto* raw = the<QLineEdit>("EditRAWPfad");
    typeInto(master, root.filePath("Master"));
    // Entering the master fills the RAW field with the master's RAW subfolder, which the user then
    // overrides.
    ASSERT_EQ(raw->text(), root.filePath("Master/RAW"));
    typeInto(raw, root.filePath("Andere"));
    ASSERT_EQ(column(0), QStringList({root.filePath("Master/A.JPG"), root.filePath("Andere/A.CR2")}));

    // Entering and leaving the master field without changing it must not reset the typed RAW
    // folder or reload the list.
    QTest::mouseClick(master, Qt::LeftButton);
    ASSERT_TRUE(master->hasFocus());
    QTest::keyClick(master, Qt::Key_Tab);
    ASSERT_FALSE(master->hasFocus());

    EXPECT_EQ(raw->text(), root.filePath("Andere"));
    EXPECT_EQ(column(0), QStringList({root.filePath("Master/A.JPG"), root.filePath("Andere/A.CR2")}));
}

TEST_F(TheReorgWindow, showsItsListInTheStatusWindowWhenOpenedOnAMasterFolder)
{
    put("Master/A.JPG");
    // The status window shows which grid and which list readAhead currently works on, joined here
    // as grid / list.
    TFormThread status(readAhead);
    const auto shown = [&] {
        return control<QLabel>(status, "LabelSG")->text() + " / " +
               control<QLabel>(status, "labelPointer")->text();
    };
    PhotoGrid mainGrid(QStringLiteral("StringGrid1"), app.fileliste, {});
    // readAhead is pointed at the main list first, so the later change can only come from opening
    // the reorganisation.
    readAhead.SwitchFilelistpointer(app.fileliste, &mainGrid);
    ASSERT_EQ(shown(), QStringLiteral("StringGrid1 / Form1.fileliste"));

    // Opening on a master folder makes the reorganisation's list the active one, and the status
    // window follows.
    window.showWithMasterFolder(root.filePath("Master"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(&app.activeList(), &app.reorgliste);
    EXPECT_EQ(shown(), QStringLiteral("SGReorg / FormReorg.reorgliste"));
}

TEST_F(TheReorgWindow, opensAJpgInTheViewerOnItsListAndARawWithItsProgram)
{
    put("Master/A.JPG");
    const QString raw = put("Master/RAW/B.CR2", camera::cameraRaw({}));
    window.show();
    typeInto(the<QLineEdit>("EditMasterPfad"), root.filePath("Master"));
    ASSERT_EQ(column(1), (QStringList{"A.JPG", "B.CR2"}));
    QTableView* grid = the<QTableView>("SGReorg");

    // Row 2 is the CR2: a RAW goes to the shell's openWithFileManager with its path, and the
    // viewer stays closed.
    doubleClick(grid, 2);
    EXPECT_EQ(shell.arguments("openWithFileManager"), QStringList{raw});
    EXPECT_FALSE(viewer.isVisible());

    // Row 1 is the JPG: it opens in the viewer, which then works on the reorganisation's list and
    // grid.
    doubleClick(grid, 1);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(&app.activeList(), &app.reorgliste);
    EXPECT_EQ(app.activeGrid(), &window.grid());
    viewer.hide();
}

// Counts the mouse presses that reach a window or one of its controls.
class PressCounter : public QObject {
public:
    // Installed on the application, the filter sees events for every object before they are
    // delivered.
    explicit PressCounter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(receiver);
        // The comparison adds 1 for a press on any widget whose top-level window is the watched
        // one, and 0 otherwise.
        presses += event->type() == QEvent::MouseButtonPress && widget && widget->window() == &window_;
        // Returning false lets every event through, so counting never changes what the program
        // receives.
        return false;
    }

private:
    QWidget& window_;
};

TEST_F(TheReorgWindow, opensTheViewerAboveItselfWhileItRunsModally)
{
    put("Master/A.JPG");
    // With the window application-modal, a press on the viewer at 5, 5 must still reach it once,
    // and the viewer must be transient for the window.
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    typeInto(the<QLineEdit>("EditMasterPfad"), root.filePath("Master"));
    doubleClick(the<QTableView>("SGReorg"), 1);
    ASSERT_TRUE(viewer.isVisible());

    PressCounter counter{viewer};
    QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(counter.presses, 1);
    EXPECT_EQ(viewer.windowHandle()->transientParent(), window.windowHandle());
    // Gone, the window lets go of the viewer, which other windows open later.
    window.hide();
    EXPECT_EQ(viewer.windowHandle()->transientParent(), nullptr);
    viewer.hide();
}

TEST_F(TheReorgWindow, f1OpensTheHelpAtTheTopicOfTheFocusedControl)
{
    window.show();
    // Each anchor ends in a quote, so it matches only that exact anchor and not a longer name
    // beginning with it.
    const std::pair<QWidget*, const char*> cases[] = {
        {the<QLineEdit>("EditMasterPfad"), "#masterpfad\""},
        {the<QLineEdit>("EditRAWPfad"), "#rawpfad\""},
        {the<QLineEdit>("EditJPGPfad"), "#jpgpfad\""},
        {the<QTableView>("SGReorg"), "#reorganisieren\""},
    };
    for (const auto& [focused, anchor] : cases) {
        // Calls are cleared on each pass, so exactly one openDocument call is expected per F1
        // press, and the opened file's text must contain the anchor.
        shell.calls.clear();
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_F1);
        ASSERT_EQ(shell.arguments("openDocument").size(), 1) << anchor;
        EXPECT_TRUE(contents(shell.arguments("openDocument").front()).contains(anchor)) << anchor;
    }
}

TEST_F(TheReorgWindow, choosesTheMasterFromTheTargetRootAndReportsAMissingSettingsKey)
{
    put("Master/A.JPG");
    put("JPG/B.JPG");
    // The target root is where the folder choice starts, and dialogs.folders queues the folder the
    // scripted chooser returns.
    SettingsStore().write(QStringLiteral("Zielpfad"), root.path());
    window.show();
    dialogs.folders.push_back(root.filePath("Master"));
    QTest::mouseClick(the<QPushButton>("btnMasterpfad"), Qt::LeftButton);
    // The sibling "JPG" of the master folder is found.
    EXPECT_EQ(the<QLineEdit>("EditJPGPfad")->text(), root.filePath("JPG"));
    // B.JPG has no master B in Master, so one JPG is to be deleted.
    EXPECT_EQ(the<QLabel>("LabelDelJPG")->text(), "1");

    // With the settings file removed, the next choice must report the missing key instead of
    // choosing a folder.
    ASSERT_TRUE(QFile::remove(SettingsStore::defaultPath()));
    dialogs.shown.clear();
    QTest::mouseClick(the<QPushButton>("btnMasterpfad"), Qt::LeftButton);
    EXPECT_EQ(dialogs.shown, QStringList{"Fehler beim öffnen der Registry."});
}

// The program as a whole: the main window opens the reorganisation, the
// user types the master folder, looks at the red verdicts and deletes.
class TheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All settings are written to the store before any Roster is built. firstStart only
        // receives firstrun's values and is then dropped.
        SettingsStore store;
        SettingsValues firstStart;
        firstrun(store, firstStart, core::kVersionText);
        store.write(QStringLiteral("Quellpfad"), root.path());
        store.write(QStringLiteral("Zielpfad"), root.path());
        store.write(QStringLiteral("ErsteSchritte"), QStringLiteral("N"));
        store.write(QStringLiteral("RawOrdner"), QStringLiteral("RAW"));
        store.write(QStringLiteral("JpgOrdner"), QStringLiteral("JPG"));
        store.write(QStringLiteral("RawExtension"), QStringLiteral("cr2,nef"));
    }
    void TearDown() override
    {
        // The mount test can skip before building a roster, which leaves the pointer null.
        if (roster)
            roster->Form1->close();
    }
    QString put(const QString& relative,
                const fixture::Bytes& bytes = camera::cameraJpg({"2024:06:01 10:00:00"}))
    {
        return camera::put(QDir(root.path()), relative, bytes);
    }

    // Opens the reorganisation with a click on "Reorganisieren" and lets
    // the user act in it while it is shown.
    void reorganise(const std::function<void(TFormReorg&)>& act)
    {
        // A fresh roster with its main window; the reorganisation opens from it as a modal dialog,
        // which ScriptedDialogs hands to onModal.
        roster = std::make_unique<Roster>(app, readAhead);
        roster->Form1->show();
        bool ran = false;
        // Only a TFormReorg is shown, acted on and closed with its Close button. ran records that
        // this happened, since the click below returns whether or not the hook ran.
        dialogs.onModal = [&](QDialog& dialog) {
            auto* reorg = qobject_cast<TFormReorg*>(&dialog);
            if (!reorg)
                return false;
            reorg->show();
            act(*reorg);
            QTest::mouseClick(control<QPushButton>(reorg, "btnClose"), Qt::LeftButton);
            ran = true;
            return false;
        };
        QTest::mouseClick(control<QPushButton>(roster->Form1, "btnReorg"), Qt::LeftButton);
        ASSERT_TRUE(ran);
    }

    TempHome home;
    QTemporaryDir root;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    // Null until a test builds it. Declared last, it is destroyed first, before readAhead and app.
    std::unique_ptr<Roster> roster;
};

// True when some pixel of the cell is clearly red.
bool drawnRed(QTableView* view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    // Grabs the cell as the viewport paints it, so the colour checked is what the user sees.
    const QImage image = view->viewport()->grab(cell).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80)
                return true;
        }
    return false;
}

// The main window's preview box reaches the reorganisation through the
// roster, each time it changes.
TEST_F(TheProgram, opensTheReorganisationWithThePreviewBoxAsTheMainWindowHasIt)
{
    roster = std::make_unique<Roster>(app, readAhead);
    roster->Form1->show();
    auto* mainBox = control<QCheckBox>(roster->Form1, "CheckVorschauAnzeigen");
    // The box is set before each opening (true, false, true), so a value carried over from the
    // previous opening fails the second or third pass.
    for (const bool wanted : {true, false, true}) {
        mainBox->setChecked(wanted);
        // Empty until the hook runs, so a reorganisation that never opened fails the comparison
        // instead of matching.
        std::optional<bool> ticked;
        dialogs.onModal = [&](QDialog& dialog) {
            // A reference dynamic_cast throws if any other dialog arrives here.
            auto& reorg = dynamic_cast<TFormReorg&>(dialog);
            reorg.show();
            ticked = control<QCheckBox>(&reorg, "CheckVorschauAnzeigen")->isChecked();
            reorg.hide();
            return false;
        };
        QTest::mouseClick(control<QPushButton>(roster->Form1, "btnReorg"), Qt::LeftButton);
        EXPECT_EQ(ticked, wanted);
    }
}

TEST_F(TheProgram, movesTheCompanionsWithoutMasterToTheTrashAndSaysHowMany)
{
    const QString shoot = root.filePath("2024-06-01-Hochzeit");
    const QString master1 = put("2024-06-01-Hochzeit/Hochzeit 001.JPG");
    const QString master3 = put("2024-06-01-Hochzeit/Hochzeit 003.JPG");
    put("2024-06-01-Hochzeit/RAW/Hochzeit 001.CR2", camera::cameraRaw({}));
    const QString raw2 = put("2024-06-01-Hochzeit/RAW/Hochzeit 002.CR2", camera::cameraRaw({}));
    put("2024-06-01-Hochzeit/JPG/Hochzeit 001.JPG");
    put("2024-06-01-Hochzeit/JPG/Hochzeit 002.JPG");
    // The lowercase .jpg still pairs with master 003.JPG, so it stays.
    put("2024-06-01-Hochzeit/JPG/Hochzeit 003.jpg");
    const QString umlaut = put("2024-06-01-Hochzeit/JPG/Hochzeit 004 Übersicht.JPG");

    reorganise([&](TFormReorg& reorg) {
        // Typed with a trailing slash, the path is shown without it and both companion fields are
        // filled from it.
        typeInto(control<QLineEdit>(reorg, "EditMasterPfad"), shoot + "/");
        EXPECT_EQ(control<QLineEdit>(reorg, "EditMasterPfad")->text(), shoot);
        EXPECT_EQ(control<QLineEdit>(reorg, "EditRAWPfad")->text(), shoot + "/RAW");
        EXPECT_EQ(control<QLineEdit>(reorg, "EditJPGPfad")->text(), shoot + "/JPG");
        const auto label = [&](const char* name) { return control<QLabel>(reorg, name)->text(); };
        // Two masters (001, 003), two RAWs (001, 002) and four JPGs. RAW 002 and JPGs 002 and 004
        // have no master, which gives the expected 2, 2, 4, 1 and 2.
        EXPECT_EQ(QStringList({label("LabelANZMaster"), label("LabelANZRAW"), label("LabelANZJPG"),
                               label("LabelDelRAW"), label("LabelDelJPG")}),
                  (QStringList{"2", "2", "4", "1", "2"}));
        auto* view = control<QTableView>(reorg, "SGReorg");
        // The list's last index is used directly as the grid row of the last file, a companion
        // marked for deletion and drawn red, while row 1 is not red.
        const int row = static_cast<int>(reorg.grid().list().lastIndex());
        ASSERT_EQ(reorg.grid().cell(3, row), "Wird gelöscht");
        EXPECT_TRUE(drawnRed(view, row, 3));
        EXPECT_FALSE(drawnRed(view, 1, 3));

        QTest::mouseClick(control<QPushButton>(reorg, "btnLoeschen"), Qt::LeftButton);
        // After deleting, three files are reported. The five remaining rows are the two masters
        // and the three companions that have masters.
        EXPECT_EQ(dialogs.shown.last(), "3 Dateien in den Papierkorb verschoben.");
        EXPECT_FALSE(control<QProgressBar>(reorg, "ProgressBar1")->isVisible());
        EXPECT_FALSE(control<QPushButton>(reorg, "btnLoeschen")->isEnabled());
        EXPECT_EQ(label("LabelDelJPG"), "0");
        QStringList verdicts;
        for (int r = 1; r < reorg.grid().rowCount(); ++r)
            verdicts << reorg.grid().cell(3, r);
        EXPECT_EQ(verdicts,
                  (QStringList{"Master", "Bleibt bestehen", "Bleibt bestehen", "Master", "Bleibt bestehen"}));
    });

    const QString trash = trashOfHome(home);
    EXPECT_EQ(namesIn(trash + "/files"),
              (QStringList{"Hochzeit 002.CR2", "Hochzeit 002.JPG", "Hochzeit 004 Übersicht.JPG"}));
    EXPECT_EQ(namesIn(trash + "/info"),
              (QStringList{"Hochzeit 002.CR2.trashinfo", "Hochzeit 002.JPG.trashinfo",
                           "Hochzeit 004 Übersicht.JPG.trashinfo"}));
    // In the freedesktop layout, the .trashinfo Path holds the original absolute path
    // percent-encoded with slashes kept, so the Ü appears encoded.
    EXPECT_TRUE(contents(trash + "/info/Hochzeit 004 Übersicht.JPG.trashinfo")
                    .contains("Path=" + QUrl::toPercentEncoding(umlaut, "/")));
    EXPECT_TRUE(QFileInfo::exists(master1) && QFileInfo::exists(master3));
    EXPECT_FALSE(QFileInfo::exists(raw2));
    // Only the companions with masters remain, and raw2 has left the RAW folder for the trash.
    EXPECT_EQ(namesIn(shoot + "/JPG"), (QStringList{"Hochzeit 001.JPG", "Hochzeit 003.jpg"}));
}

// A companion folder on a disk of its own: its files go to that disk's
// trash, never copied across to the home trash.
TEST_F(TheProgram, movesFilesOfAnotherDiskIntoThatDisksTrash)
{
    QTemporaryDir disk;
    // Mounting needs privileges, so without them the test skips instead of failing.
    if (::mount("lumora-test", QFile::encodeName(disk.path()).constData(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not allowed here (" << std::strerror(errno)
                     << "); run as root in a container that permits mount";
    // Declared after disk, so it is destroyed first: the tmpfs is detached before the temporary
    // folder is removed, even when an assertion ends the test early.
    struct Unmount {
        QString at;
        ~Unmount() { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); }
    } unmount{disk.path()};

    const QString master = put("Shoot/A.JPG");
    const QString companion = camera::put(QDir(disk.path()), "JPG/B.JPG", camera::cameraJpg({}));
    reorganise([&](TFormReorg& reorg) {
        typeInto(control<QLineEdit>(reorg, "EditMasterPfad"), root.filePath("Shoot"));
        // The JPG field points at the other disk, whose B.JPG has no master in Shoot.
        typeInto(control<QLineEdit>(reorg, "EditJPGPfad"), disk.filePath("JPG"));
        EXPECT_EQ(control<QLabel>(reorg, "LabelDelJPG")->text(), "1");
        QTest::mouseClick(control<QPushButton>(reorg, "btnLoeschen"), Qt::LeftButton);
        EXPECT_EQ(dialogs.shown.last(), "1 Dateien in den Papierkorb verschoben.");
    });

    // On another disk the freedesktop trash is .Trash-<uid> at the mount's top, and its .trashinfo
    // Path is relative to that top, hence JPG/B.JPG.
    const QString trash = disk.filePath(".Trash-" + QString::number(::getuid()));
    EXPECT_EQ(namesIn(trash + "/files"), QStringList{"B.JPG"});
    EXPECT_TRUE(contents(trash + "/info/B.JPG.trashinfo").contains("Path=JPG/B.JPG"));
    EXPECT_FALSE(QFileInfo::exists(companion));
    EXPECT_TRUE(QFileInfo::exists(master));
    // The file was moved within its own disk and not copied into the home trash.
    EXPECT_FALSE(QFileInfo::exists(trashOfHome(home) + "/files/B.JPG"));
}

}  // namespace
