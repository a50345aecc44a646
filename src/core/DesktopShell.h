// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

class UserDialogs;

// What the program hands to the desktop. The real implementation talks to the
// desktop (xdg-open, the file manager over D-Bus); tests use a recording fake.
class DesktopShell {
public:
    virtual ~DesktopShell() = default;

    // Opens a path or an address (mailto:, https:, file:) with its associated
    // program. False when the desktop could not (no program for it, no
    // browser installed); the caller tells the user.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
    // Opens a file-manager window on the file's folder with the file selected,
    // or at least the folder. False when not even the folder could be opened.
    virtual bool showInFileManager(const QString& path) = 0;
    // Opens the file with its associated program through the file manager.
    // False as for openDocument.
    virtual bool openWithFileManager(const QString& path) = 0;
    // Moves the file into the user's trash; 0 only when it is there.
    virtual int moveToRecycleBin(const QString& path) = 0;
    // The viewer covers the whole screen and keeps the screen saver off
    // while it shows.
    virtual void hideTaskbar() = 0;
    virtual void showTaskbar() = 0;
};

// Tells the user that the desktop could not open pathOrUrl, naming the file
// or address.
void ReportNotOpened(UserDialogs& dialogs, const QString& pathOrUrl);

// Guards a step during which a drive without media must not raise a system
// dialog. Linux raises none, so there is nothing to switch; the guard keeps
// the callers' shape.
class SilenceDriveErrors {
public:
    SilenceDriveErrors() {}  // user-provided, so a guard that is never read raises no warning
    SilenceDriveErrors(const SilenceDriveErrors&) = delete;
    SilenceDriveErrors& operator=(const SilenceDriveErrors&) = delete;
};

}  // namespace lumora
