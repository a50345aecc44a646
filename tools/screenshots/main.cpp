// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every window of the roster offscreen into PNG files, so that anyone
// can look at what the program shows without a display. Questions are
// answered by a script, so no modal window blocks the run.
#include "AppState.h"
#include "FakeDesktopShell.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "ScriptedDialogs.h"
#include "frmHauptfenster.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: lumora-screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    const QString folder = arguments[1];
    QDir().mkpath(folder);

    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app(dialogs, shell);
    ReadAhead readAhead(app);
    Roster roster(app, readAhead);
    roster.Form1->show();

    int failures = 0;
    for (int i = 0; i < Roster::kCount; ++i) {
        QWidget* window = roster.window(i);
        window->show();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1/%2-%3.png")
                                 .arg(folder)
                                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(window->metaObject()->className()));
        if (!window->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        if (i > 0)
            window->hide();
    }
    return failures == 0 ? 0 : 1;
}
