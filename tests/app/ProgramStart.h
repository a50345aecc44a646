// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppState.h"
#include "FakeDesktopShell.h"
#include "LumoraApplication.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "frmHauptfenster.h"

#include <functional>
#include <memory>

using namespace lumora;

// One program start as main() makes it: the state, errors reported through
// the scripted dialogs, the roster and the shown main window.
struct ProgramStart {
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    std::unique_ptr<Roster> roster;

    explicit ProgramStart(std::function<bool(QDialog&)> onModal = nullptr)
    {
        dialogs.onModal = std::move(onModal);
        LumoraApplication::instance()->setErrorReport(&dialogs);
        roster = std::make_unique<Roster>(app, readAhead);
        roster->Form1->show();
    }
    ~ProgramStart()
    {
        roster->Form1->close();
        LumoraApplication::instance()->setErrorReport(nullptr);
    }
};
