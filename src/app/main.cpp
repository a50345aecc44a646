// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "QtDialogs.h"
#include "Roster.h"
#include "XdgDesktopShell.h"
#include "frmErsteSchritte.h"
#include "frmFilter.h"
#include "frmFotoanzeige.h"
#include "frmHauptfenster.h"
#include "frmInfo.h"
#include "frmProgress.h"
#include "frmReorg.h"
#include "frmSynchronisieren.h"
#include "frmVoreinstellungen.h"
#include "frmkeywordsuche.h"
#include "frmnavigation.h"
#include "msg.h"
#include "msgTimed.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Lumora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/lumora/lumora.svg")));

    QtDialogs dialogs;
    XdgDesktopShell shell;
    AppState app(dialogs, shell);

    // The roster, in its fixed order; the first window is the main window.
    Roster roster;
    TForm1 form1(app, roster);
    roster.Form1 = &form1;
    TFormVoreinstellungen formVoreinstellungen(app, &form1);
    roster.FormVoreinstellungen = &formVoreinstellungen;
    TFormFotoanzeige formFotoanzeige(app);
    roster.FormFotoanzeige = &formFotoanzeige;
    TFormNavigation formNavigation(app);
    roster.FormNavigation = &formNavigation;
    TFormInfo formInfo(app, &form1);
    roster.FormInfo = &formInfo;
    TForm8 form8(app, &form1);
    roster.Form8 = &form8;
    TFormReorg formReorg(app, &form1);
    roster.FormReorg = &formReorg;
    TFormProgress formProgress(app, &form1);
    roster.FormProgress = &formProgress;
    TFormSynchronisieren formSynchronisieren(app, &form1);
    roster.FormSynchronisieren = &formSynchronisieren;
    TFormMSG formMSG(&form1);
    roster.FormMSG = &formMSG;
    TFormKeywordsuche formKeywordsuche(app);
    roster.FormKeywordsuche = &formKeywordsuche;
    TFormMsgTimed formMsgTimed(&form1);
    roster.FormMsgTimed = &formMsgTimed;
    QWidget formThread;
    roster.FormThread = &formThread;
    TFormFilter formFilter(app, &form1);
    roster.FormFilter = &formFilter;

    // Closing the main window ends the program, whatever else is open.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &form1)
            window->setAttribute(Qt::WA_QuitOnClose, false);
    dialogs.setWindows(&form1, &formMSG, &formMsgTimed, &formProgress);
    form1.show();
    return application.exec();
}
