// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "ErrorReport.h"
#include "LumoraApplication.h"
#include "QtDialogs.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "StandardDialogs.h"
#include "XdgDesktopShell.h"
#include "frmHauptfenster.h"
#include "frmProgress.h"
#include "msg.h"
#include "msgTimed.h"

#include <QIcon>

#include <memory>

using namespace lumora;

int main(int argc, char** argv)
{
    LumoraApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lumora/lumora.svg")));
    LoadQtGermanTranslations();

    // Errors are shown in plain message boxes, which need none of the
    // program's windows: they can be reported while the roster is created.
    QtDialogs dialogs;
    application.setErrorReport(&dialogs);
    XdgDesktopShell shell(QDBusConnection::sessionBus(), {},
                          [&](const QString& folder) { ReportNotOpened(dialogs, folder); });
    AppState app(dialogs, shell);
    ReadAhead readAhead(app);
    // The main window reports the errors of its own creation and goes on;
    // without the windows the program cannot go on, but it ends with a message.
    std::unique_ptr<Roster> roster;
    if (!RunReported(dialogs, [&] { roster = std::make_unique<Roster>(app, readAhead); }))
        return 1;
    dialogs.setWindows(roster->Form1, roster->FormMSG, roster->FormMsgTimed, roster->FormProgress);

    // Showing runs the main window's show handler inside the guarded event
    // delivery, like every later handler.
    roster->Form1->show();
    const int result = application.exec();
    application.setErrorReport(nullptr);
    return result;
}
