// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"

AppState::AppState(UserDialogs& dialogs_, DesktopShell& shell_, QObject* parent)
    : QObject(parent), dialogs(dialogs_), shell(shell_)
{
    ExifReader.SetLogSink(logs.exifSink());
}

AppState::~AppState() = default;
