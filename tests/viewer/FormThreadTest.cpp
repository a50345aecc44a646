// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "PhotoGrid.h"
#include "ReadAhead.h"
#include "ScriptedDialogs.h"
#include "frmThread.h"
#include "Controls.h"

#include <gtest/gtest.h>
#include <QLabel>

using namespace lumora;

namespace {

TEST(FormThread, showsTheBindingAndTheThreadsStatus)
{
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app(dialogs, shell);
    ReadAhead readAhead(app);
    // The form is built on the ReadAhead object, and the checks below read its labels after that
    // object is switched and its thread is stopped.
    TFormThread form(readAhead);
    EXPECT_EQ(form.windowTitle(), "FormThread");
    EXPECT_EQ(form.size(), QSize(666, 137));

    PhotoGrid grid(QStringLiteral("StringGrid1"), app.fileliste, {});
    // After this switch, LabelSG shows the grid's name and labelPointer shows "Form1.fileliste",
    // so the form follows whichever list and grid the ReadAhead is pointed at.
    readAhead.SwitchFilelistpointer(app.fileliste, &grid);
    EXPECT_EQ(control<QLabel>(form, "LabelSG")->text(), "StringGrid1");
    EXPECT_EQ(control<QLabel>(form, "labelPointer")->text(), "Form1.fileliste");

    // A list of one RAW file: the thread only reports its steps.
    app.fileliste.append().Kind = FileKind::Raw;
    app.settings.AnzahlBilderVorlesen = 4;
    readAhead.BildbereichVorlesen(1);
    // Stopping the thread after one read-ahead request leaves the status label starting with the
    // termination text checked below.
    readAhead.StopThread();
    EXPECT_TRUE(
        control<QLabel>(form, "LabelStatus")->text().startsWith("Thread Terminated... warum auch immer..."));
}

}  // namespace
