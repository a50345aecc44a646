// SPDX-License-Identifier: GPL-3.0-or-later
#include "LumoraApplication.h"

#include "ErrorReport.h"

#include <QScopedValueRollback>
#include <QtDebug>

namespace lumora {

LumoraApplication::LumoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

LumoraApplication* LumoraApplication::instance()
{
    return qobject_cast<LumoraApplication*>(QCoreApplication::instance());
}

bool LumoraApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!dialogs_)
            throw;
        const QString text = CurrentErrorText();
        if (reporting_) {
            // The message of an earlier error is still open, and its loop runs
            // timers and repaints: one message at a time, so that a handler
            // that fails on every call cannot pile them up.
            qCritical("%s", qUtf8Printable(text));
            return false;
        }
        const QScopedValueRollback guard(reporting_, true);
        ReportError(*dialogs_, text);
        return false;
    }
}

}  // namespace lumora
