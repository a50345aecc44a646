// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace lumora {

class UserDialogs;

// The program's default error report. An error that no routine handles ends
// here instead of ending the program: its text is shown in a German message
// and the program goes on.
void ReportError(UserDialogs& dialogs, const QString& text);

// The text of the error being handled; only to be called inside a catch block.
QString CurrentErrorText();

// Runs work and reports an error that leaves it. False when one did; what
// work had not done by then stays undone.
bool RunReported(UserDialogs& dialogs, const std::function<void()>& work);

}  // namespace lumora
