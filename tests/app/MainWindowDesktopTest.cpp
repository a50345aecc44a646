// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a desktop of its own (scripts/with-desktop): a window
// manager, and keys typed through the X server as a user types them.
#include "Controls.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "ProgramStart.h"
#include "RealInput.h"
#include "Settings.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "frmFotoanzeige.h"
#include "frmnavigation.h"

#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Return in an edit ends its editing, and the grid is rebuilt and gets the
// focus. The key then travels on to the edit's parents; it must not reach
// the grid's Return, which opens the full-screen viewer.
TEST(TheMainWindowOnADesktop, endsTheEditingOnReturnInAnEditAndOpensNoViewer)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    for (const char* photo : {"DCIM/IMG_0001.JPG", "DCIM2/IMG_0002.JPG"})
        camera::put(QDir(card.path()), photo, camera::cameraJpg({"2024:06:01 10:00:00"}));
    for (const char* folder : {"Ziel", "Ziel2"})
        ASSERT_TRUE(QDir(archive.path()).mkdir(folder));
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.filePath(QStringLiteral("DCIM2"))},
                 {QStringLiteral("Zielpfad"), archive.filePath(QStringLiteral("Ziel2"))},
                 {QStringLiteral("Prefix"), QStringLiteral("Hochzeit")},
                 {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
    ProgramStart program;
    TForm1& form = *program.roster->Form1;
    TFormFotoanzeige& viewer = *program.roster->FormFotoanzeige;
    auto* grid = control<QTableView>(form, "StringGrid1");
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 2; }, 10000));
    RealInput input;

    struct Case {
        const char* edit;
        QStringList keys;
        QString after;
    };
    const Case cases[] = {
        {"EditQuellpfad", {"End", "BackSpace"}, card.filePath(QStringLiteral("DCIM"))},
        {"EditZielpfad", {"End", "BackSpace"}, archive.filePath(QStringLiteral("Ziel"))},
        {"EditPrefix", {"End", "x"}, QStringLiteral("Hochzeitx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        auto* edit = control<QLineEdit>(form, c.edit);
        input.click(edit);
        ASSERT_TRUE(waitUntil([&] { return edit->hasFocus(); }, 5000));
        for (const QString& key : c.keys)
            input.key(key);
        ASSERT_EQ(edit->text(), c.after);
        input.key(QStringLiteral("Return"));

        // The list was rebuilt for the new text and the grid took the focus,
        // or the viewer came up and took it from the grid.
        ASSERT_TRUE(waitUntil([&] { return grid->hasFocus() || viewer.isVisible(); }, 5000));
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_EQ(edit->text(), c.after);
        viewer.hide();
        program.roster->FormNavigation->hide();
    }
    EXPECT_EQ(form.grid().cell(ColumnByTitle(form.grid(), QStringLiteral("Filename")), 1),
              QStringLiteral("IMG_0001.JPG"))
        << "the photo of the source folder typed";
}

}  // namespace
