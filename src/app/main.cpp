// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "QtDialogs.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "XdgDesktopShell.h"
#include "frmHauptfenster.h"
#include "frmProgress.h"
#include "msg.h"
#include "msgTimed.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lumora/lumora.svg")));

    QtDialogs dialogs;
    XdgDesktopShell shell;
    AppState app(dialogs, shell);
    ReadAhead readAhead(app);
    Roster roster(app, readAhead);
    dialogs.setWindows(roster.Form1, roster.FormMSG, roster.FormMsgTimed, roster.FormProgress);

    roster.Form1->show();
    return application.exec();
}
