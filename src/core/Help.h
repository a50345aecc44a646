// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

class DesktopShell;
class UserDialogs;

// The help document the redirect points to: hilfe/lumora2_hilfe.html below
// the working directory, or the installed copy when the working directory
// holds none (a program started from the desktop menu).
QString HelpDocumentFolder();

// The one line of HTML that sends the browser to the help at the topic.
QString HelpRedirectLine(const QString& folder, const QString& topic);

// Writes the redirect file "hilfsfile.html" into the cache folder and lets
// the desktop open it; when the desktop cannot, a message names the file.
// Throws std::runtime_error when the file cannot be written.
void ShowHelp(DesktopShell& shell, UserDialogs& dialogs, const QString& topic);

}  // namespace lumora
