// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

// Installs Qt's own German texts (qtbase_de of the Debian package
// qt6-translations-l10n) into the running application, so that the standard
// dialogs and buttons say "Abbrechen", not "Cancel". False when they are not
// installed; the dialogs then stay English.
bool LoadQtGermanTranslations();

// The folder a folder picker opens at: the folder named in its edit when that
// is an existing absolute folder, else the user's pictures folder, else the
// home folder. Never the working folder, which means nothing to the user.
QString FolderPickerStart(const QString& editText);

}  // namespace lumora
