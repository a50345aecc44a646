// SPDX-License-Identifier: GPL-3.0-or-later
// What the keyword window asks of other windows, as the roster wires it: the
// viewer over the results, the filter dialog, and the reorganisation on a
// folder photos were deleted in.
#include "AppState.h"
#include "Controls.h"
#include "FakeDesktopShell.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "WaitUntil.h"
#include "frmFilter.h"
#include "frmFotoanzeige.h"
#include "frmReorg.h"
#include "frmkeywordsuche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Each test has a database on the test server and two photos, both tagged "Berg", that differ only
// in make; without a server the test is skipped.
class TheKeywordWindowsRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
        database.emplace(*server);
        // The database settings are written to app.store before the roster is built.
        database->writeSettings(app.store);
        WritePhoto(pictures.filePath("2024/Auswahl/canon.jpg"), {"-Make=Canon", "-IPTC:Keywords=Berg"});
        WritePhoto(pictures.filePath("2024/Auswahl/nikon.jpg"), {"-Make=Nikon", "-IPTC:Keywords=Berg"});
        roster = std::make_unique<Roster>(app, readAhead);
        keywords().show();
        QCoreApplication::processEvents();
        control<QLineEdit>(&keywords(), "EditBilderordner")->setText(pictures.path());
        control<QCheckBox>(&keywords(), "CheckUnterordner2")->setChecked(true);
        // The folder and the subfolder box are set before the update is clicked, and the keyword
        // before the search, so the search sees both photos.
        click("btnDBUpdate");
        control<QLineEdit>(&keywords(), "EditKeyword1")->setText("Berg");
        click("btnSuchen");
        // Cleared so that each test sees only the messages of its own steps.
        dialogs.shown.clear();
    }
    void TearDown() override
    {
        // roster stays null when SetUp skipped; otherwise every window is hidden so none remains
        // open after the test.
        if (roster)
            for (int i = 0; i < Roster::kCount; ++i)
                roster->window(i)->hide();
    }

    TFormKeywordsuche& keywords() { return *roster->FormKeywordsuche; }
    void click(const char* button)
    {
        QTest::mouseClick(control<QPushButton>(&keywords(), button), Qt::LeftButton);
    }
    QStringList found() const
    {
        QStringList names;
        // suchliste counts from 1 up to lastIndex; sorting makes the check independent of the
        // result order.
        for (int i = 1; i <= app.suchliste.lastIndex(); ++i)
            names << app.suchliste[i].FileName;
        names.sort();
        return names;
    }

    TempHome home;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    std::optional<TestDatabase> database;
    QTemporaryDir pictures;
    std::unique_ptr<Roster> roster;
};

TEST_F(TheKeywordWindowsRequests, showTheViewerOverTheResults)
{
    ASSERT_EQ(found(), (QStringList{"canon.jpg", "nikon.jpg"}));
    auto* results = control<QTableView>(&keywords(), "SGSuche");
    results->setFocus();
    // Return on the results table opens the viewer over the keyword window and makes the search
    // results the active list.
    QTest::keyClick(results, Qt::Key_Return);
    QWidget& viewer = *roster->FormFotoanzeige;
    ASSERT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.windowHandle()->transientParent(), keywords().windowHandle());
    EXPECT_EQ(&app.activeList(), &app.suchliste);
}

TEST_F(TheKeywordWindowsRequests, runTheFilterDialogAndSearchWithWhatItChose)
{
    // The scripted dialog picks Canon, and the search that follows keeps only canon.jpg.
    dialogs.onModal = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, roster->FormFilter);
        control<QComboBox>(&dialog, "ComboMake")->setCurrentText("Canon");
        return true;
    };
    click("BitBtnFilter");
    EXPECT_EQ(found(), QStringList{"canon.jpg"});
    EXPECT_TRUE(control<QPushButton>(&keywords(), "BitBtnFilter")->styleSheet().contains("red"));
}

TEST_F(TheKeywordWindowsRequests, openTheReorganisationOnAFolderPhotosWereDeletedIn)
{
    // Row 1 is marked for deletion before the delete button, so its folder, with a trailing
    // separator, becomes the one deleted path.
    keywords().grid().setCurrentRow(1);
    ToggleMark(app, PhotoMark::Delete);
    click("BitBtnLoeschen");
    const QString folder = pictures.filePath("2024/Auswahl") + '/';
    ASSERT_EQ(keywords().loeschpfade(), QStringList{folder});
    auto* deleted = control<QTableView>(&keywords(), "SGLoeschpfad");
    const QModelIndex first = deleted->model()->index(0, 0);
    const QPoint cell = deleted->visualRect(first).center();
    // A single click and then a double click at the cell's centre; the reorganisation window is
    // awaited for up to two seconds.
    QTest::mouseClick(deleted->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(deleted->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(waitUntil([&] { return roster->FormReorg->isVisible(); }, 2000));
    // The reorganisation takes the folder without its final separator.
    EXPECT_EQ(control<QLineEdit>(roster->FormReorg, "EditMasterPfad")->text(), folder.chopped(1));
}

}  // namespace
