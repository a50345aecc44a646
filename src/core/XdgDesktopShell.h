// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesktopShell.h"

#include <QDBusConnection>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace lumora {

// The desktop shell of a freedesktop.org session: documents open with
// xdg-open, judged by its exit status, files are shown through the file manager's D-Bus
// interface, the trash is MoveFileToTrash and the screen saver is held off
// over D-Bus while the viewer shows. Every D-Bus call is asynchronous, so a
// slow or missing service never blocks a window; without a session bus the
// shell still opens documents and folders. It shows no message of its own:
// what it cannot open it answers with false, or, when that is only known
// after a file manager refused, hands to notOpened.
class XdgDesktopShell : public QObject, public DesktopShell {
public:
    // Hands a URL to the desktop, false when it could not open it; the
    // default runs xdg-open and waits a moment for its verdict.
    using UrlOpener = std::function<bool(const QUrl&)>;
    // Gets the folder that could not be opened after the file manager refused.
    using NotOpened = std::function<void(const QString& folder)>;

    explicit XdgDesktopShell(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                             UrlOpener openUrl = {}, NotOpened notOpened = {});
    ~XdgDesktopShell() override;

    bool openDocument(const QString& pathOrUrl) override;
    bool showInFileManager(const QString& path) override;
    bool openWithFileManager(const QString& path) override;
    int moveToRecycleBin(const QString& path) override;
    void hideTaskbar() override;
    void showTaskbar() override;

private:
    void uninhibit(uint cookie);

    QDBusConnection bus_;
    UrlOpener openUrl_;
    NotOpened notOpened_;
    // Whether the viewer wants the screen saver held off, the cookie the
    // screen saver gave for it, and whether that answer is still on its way.
    bool inhibitWanted_ = false;
    bool inhibitPending_ = false;
    std::optional<uint> cookie_;
};

}  // namespace lumora
