// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorReport.h"

#include "UserDialogs.h"

#include <exception>

namespace lumora {

void ReportError(UserDialogs& dialogs, const QString& text)
{
    dialogs.message(QStringLiteral("Fehler"), QStringLiteral("Es ist ein Fehler aufgetreten:\n") + text,
                    UserDialogs::Icon::Error);
}

QString CurrentErrorText()
{
    // Rethrowing the exception in flight lets the handlers below tell its type; outside a catch
    // block this rethrow would end the program.
    try {
        throw;
    } catch (const std::exception& error) {
        // Our errors carry their texts in UTF-8.
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

bool RunReported(UserDialogs& dialogs, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        ReportError(dialogs, CurrentErrorText());
        return false;
    }
}

}  // namespace lumora
