// SPDX-License-Identifier: GPL-3.0-or-later
#include "Help.h"
#include "Logs.h"
#include "RealInput.h"
#include "ScriptedDialogs.h"
#include "StubbedXdgOpen.h"
#include "XdgDesktopShell.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// On a desktop Qt's own opener starts xdg-open and reports success at once,
// whatever xdg-open then finds; the help must still say when it did not open.
class TheHelpOnADesktop : public StubbedXdgOpen {
protected:
    void SetUp() override
    {
        if (!onRealDesktop())
            GTEST_SKIP() << "needs a desktop of scripts/with-desktop";
        StubbedXdgOpen::SetUp();
    }
};

TEST_F(TheHelpOnADesktop, withNoProgramForItTellsTheUserWhichFile)
{
    exitsWith(3);
    XdgDesktopShell shell(QDBusConnection(QStringLiteral("kein Bus")));
    ScriptedDialogs dialogs;
    ShowHelp(shell, dialogs, QStringLiteral("vollbild"));
    EXPECT_EQ(dialogs.shown, QStringList{"Die Hilfe konnte nicht geöffnet werden: " + LumoraCacheFolder() +
                                         "/hilfsfile.html"});
    EXPECT_EQ(opened(), QStringList{LumoraCacheFolder() + "/hilfsfile.html"});
}

}  // namespace
