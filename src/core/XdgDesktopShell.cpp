// SPDX-License-Identifier: GPL-3.0-or-later
#include "XdgDesktopShell.h"

#include "RecycleBin.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>

#include <memory>

namespace lumora {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QUrl fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

// Addresses the program hands over (a mail to the author, the web site, a
// file URL) go as they are; everything else is a path, also one with a colon
// in a file name.
QUrl documentUrl(const QString& pathOrUrl)
{
    static const QStringList addressSchemes = {QStringLiteral("mailto"), QStringLiteral("http"),
                                               QStringLiteral("https"), QStringLiteral("file")};
    const QUrl url(pathOrUrl, QUrl::TolerantMode);
    if (url.isValid() && addressSchemes.contains(url.scheme(), Qt::CaseInsensitive))
        return url;
    return fileUrl(pathOrUrl);
}

// How long to wait for xdg-open's verdict. A desktop environment's opener
// hands the document over and exits at once; where xdg-open finds none, it
// runs the program itself and exits only when that closes, but a missing
// program or a failed start ends it within moments. So a verdict that takes
// longer means the document is open, and the window waits no longer.
constexpr int kOpenerVerdictMs = 2000;

// xdg-open tells whether a program took the document only by its exit status
// (QDesktopServices reports success as soon as xdg-open starts).
bool openWithXdgOpen(const QUrl& url)
{
    auto opener = std::make_unique<QProcess>();
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted())
        return false;
    if (!opener->waitForFinished(kOpenerVerdictMs)) {
        // The program it started belongs to the user now: the opener is left
        // to end with it, never killed.
        QProcess* running = opener.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return true;
    }
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
}

}  // namespace

XdgDesktopShell::XdgDesktopShell(const QDBusConnection& bus, UrlOpener openUrl, NotOpened notOpened)
    : bus_(bus),
      openUrl_(openUrl ? std::move(openUrl) : UrlOpener(openWithXdgOpen)),
      notOpened_(std::move(notOpened))
{
}

XdgDesktopShell::~XdgDesktopShell()
{
    // The screen saver also drops an inhibit when our connection closes; this
    // covers a shell that goes while the program keeps running.
    if (cookie_)
        uninhibit(*cookie_);
}

bool XdgDesktopShell::openDocument(const QString& pathOrUrl)
{
    return openUrl_(documentUrl(pathOrUrl));
}

bool XdgDesktopShell::showInFileManager(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!bus_.isConnected())
        return openUrl_(fileUrl(folder));
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerPath,
                                                       kFileManagerService, QStringLiteral("ShowItems"));
    // File managers take real URIs: spaces and umlauts percent-encoded.
    call << QStringList{fileUrl(path).toString(QUrl::FullyEncoded)} << QString();
    // Without a file manager on the bus (none running and none to start) the
    // user still gets the folder.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, folder] {
        if (watcher->isError() && !openUrl_(fileUrl(folder)) && notOpened_)
            notOpened_(folder);
        watcher->deleteLater();
    });
    return true;
}

bool XdgDesktopShell::openWithFileManager(const QString& path)
{
    return openUrl_(fileUrl(path));
}

int XdgDesktopShell::moveToRecycleBin(const QString& path)
{
    return MoveFileToTrash(path);
}

void XdgDesktopShell::hideTaskbar()
{
    inhibitWanted_ = true;
    if (cookie_ || inhibitPending_ || !bus_.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                       kScreenSaverService, QStringLiteral("Inhibit"));
    call << QStringLiteral("Lumora") << QStringLiteral("Fotoanzeige im Vollbild");
    inhibitPending_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        inhibitPending_ = false;
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        if (reply.isError())
            return;
        // The viewer may have closed while the answer was on its way.
        if (inhibitWanted_)
            cookie_ = reply.value();
        else
            uninhibit(reply.value());
    });
}

void XdgDesktopShell::showTaskbar()
{
    inhibitWanted_ = false;
    if (cookie_) {
        uninhibit(*cookie_);
        cookie_.reset();
    }
}

void XdgDesktopShell::uninhibit(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath,
                                                       kScreenSaverService, QStringLiteral("UnInhibit"));
    call << cookie;
    bus_.call(call, QDBus::NoBlock);
}

}  // namespace lumora
