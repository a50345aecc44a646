// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedDialogs.h"
#include "StubbedXdgOpen.h"
#include "WaitUntil.h"
#include "XdgDesktopShell.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <mutex>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Collects the URLs the shell hands to the desktop instead of starting a
// browser or file manager; with refusing set it answers like a desktop that
// has no program for them.
struct OpenedUrls {
    // URLs in the order the shell passed them.
    QList<QUrl> urls;
    bool refusing = false;
    // The returned opener records each URL and answers !refusing. It reads refusing at each call,
    // so setting it later changes only later answers.
    XdgDesktopShell::UrlOpener opener()
    {
        return [this](const QUrl& url) {
            urls << url;
            return !refusing;
        };
    }
};

TEST(AnXdgDesktopShell, handsDocumentsAndAddressesToTheDesktopAsUrls)
{
    OpenedUrls opened;
    // A connection by a name that was never connected gives the shell no D-Bus, so everything it
    // opens reaches the opener.
    XdgDesktopShell shell(QDBusConnection(QStringLiteral("kein Bus")), opened.opener());
    const QString mail =
        QStringLiteral("mailto:info@example.org?subject=Anregungen oder Kommentar zu LUMORA&body=");

    shell.openDocument(QStringLiteral("/home/anna/Bilder/Urlaub 2023 Müller.jpg"));
    shell.openDocument(mail);
    shell.openDocument(QStringLiteral("https://example.org/lumora"));
    shell.openDocument(QStringLiteral("file:///home/anna/.cache/Lumora/hilfsfile.html"));
    // A relative path becomes a file URL under the current directory; "Bild:1.jpg" is treated the
    // same way, as a relative file and not as a URL scheme.
    shell.openDocument(QStringLiteral("hilfe/lumora2_hilfe.html"));
    shell.openDocument(QStringLiteral("Bild:1.jpg"));
    // Opening in the file manager also reaches the opener, as the file's own URL.
    shell.openWithFileManager(QStringLiteral("/home/anna/Bilder/IMG 0001.CR2"));

    // One URL for each of the seven calls, in call order.
    ASSERT_EQ(opened.urls.size(), 7);
    EXPECT_EQ(opened.urls[0],
              QUrl::fromLocalFile(QStringLiteral("/home/anna/Bilder/Urlaub 2023 Müller.jpg")));
    EXPECT_EQ(opened.urls[1].scheme(), u"mailto");
    EXPECT_EQ(opened.urls[1].path(), u"info@example.org");
    // The mailto query keeps its spaces and its empty body once fully decoded.
    EXPECT_EQ(opened.urls[1].query(QUrl::FullyDecoded), u"subject=Anregungen oder Kommentar zu LUMORA&body=");
    EXPECT_EQ(opened.urls[2], QUrl(QStringLiteral("https://example.org/lumora")));
    EXPECT_EQ(opened.urls[3].toLocalFile(), u"/home/anna/.cache/Lumora/hilfsfile.html");
    // Relative paths are taken from the working directory, as the help is.
    EXPECT_EQ(opened.urls[4].toLocalFile(),
              QDir::currentPath() + QStringLiteral("/hilfe/lumora2_hilfe.html"));
    EXPECT_EQ(opened.urls[5].toLocalFile(), QDir::currentPath() + QStringLiteral("/Bild:1.jpg"));
    EXPECT_EQ(opened.urls[6], QUrl::fromLocalFile(QStringLiteral("/home/anna/Bilder/IMG 0001.CR2")));
}

TEST(AnXdgDesktopShell, answersFalseForWhatTheDesktopCannotOpen)
{
    OpenedUrls opened;
    XdgDesktopShell shell(QDBusConnection(QStringLiteral("kein Bus")), opened.opener());
    const QString photo = QStringLiteral("/home/anna/Bilder/IMG_0001.JPG");
    EXPECT_TRUE(shell.openDocument(photo));
    opened.refusing = true;
    EXPECT_FALSE(shell.openDocument(QStringLiteral("https://example.org/lumora")));
    EXPECT_FALSE(shell.openWithFileManager(photo));
    // When the desktop refuses, showInFileManager also answers false: without a bus, its fallback
    // of opening the folder is refused too.
    EXPECT_FALSE(shell.showInFileManager(photo));  // not even the folder opens
}

using AStubbedXdgOpen = StubbedXdgOpen;

TEST_F(AStubbedXdgOpen, decidesWhetherTheDesktopOpenedADocument)
{
    // Without an opener, the shell runs the stubbed xdg-open. Exit code 0 counts as opened, and
    // the arguments are the path or address as given, not a URL.
    XdgDesktopShell shell(QDBusConnection(QStringLiteral("kein Bus")));
    const QString photo = QStringLiteral("/home/anna/Bilder/Urlaub 2023 Müller.jpg");
    exitsWith(0);
    EXPECT_TRUE(shell.openDocument(photo));
    EXPECT_TRUE(shell.openDocument(QStringLiteral("https://example.org/lumora")));
    EXPECT_EQ(opened(), (QStringList{photo, QStringLiteral("https://example.org/lumora")}));

    // Any failing exit, here 3, makes all three methods answer false.
    exitsWith(3);
    EXPECT_FALSE(shell.openDocument(photo));
    EXPECT_FALSE(shell.openWithFileManager(photo));
    EXPECT_FALSE(shell.showInFileManager(photo));  // not even the folder opens
}

TEST(ANotOpenedMessage, namesTheAddressOrTheFile)
{
    const struct {
        QString target;
        QString text;
    } cases[] = {
        {QStringLiteral("mailto:info@example.org?subject=x"),
         QStringLiteral("Die Adresse konnte nicht geöffnet werden: mailto:info@example.org?subject=x")},
        {QStringLiteral("https://example.org/lumora"),
         QStringLiteral("Die Adresse konnte nicht geöffnet werden: https://example.org/lumora")},
        {QStringLiteral("/home/anna/Bilder/IMG 0001.CR2"),
         QStringLiteral("Die Datei konnte nicht geöffnet werden: /home/anna/Bilder/IMG 0001.CR2")},
        {QStringLiteral("Bild:1.jpg"), QStringLiteral("Die Datei konnte nicht geöffnet werden: Bild:1.jpg")},
    };
    // Targets with a scheme (mailto, https) are reported as an address; a plain path, and also
    // "Bild:1.jpg", as a file. A fresh dialogs object per case keeps exactly one text in shown.
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        ReportNotOpened(dialogs, c.target);
        EXPECT_EQ(dialogs.shown, QStringList{c.text});
    }
}

TEST(AnXdgDesktopShell, worksWithoutASessionBus)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // No bus address, no bus socket to guess and no display to start one on.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Skips the test if a session bus was already reached, as the skip message says.
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "this process reached a session bus before it could be hidden";
    OpenedUrls opened;
    XdgDesktopShell shell(QDBusConnection::sessionBus(), opened.opener());

    // Without a bus, showing a file falls back to opening its folder. The taskbar calls must
    // simply return.
    shell.showInFileManager(QStringLiteral("/home/anna/Bilder/IMG_0001.JPG"));
    shell.hideTaskbar();
    shell.showTaskbar();

    // The folder opens in place of the file manager's selection.
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/anna/Bilder"))});
    // Moving a missing file to the recycle bin gives a nonzero result.
    EXPECT_NE(shell.moveToRecycleBin(QStringLiteral("/home/anna/Bilder/fehlt.jpg")), 0);
}

// Answers every call to the object it is registered for and keeps the calls.
// The screen saver's Inhibit answers with a fixed cookie.
class RecordingObject : public QDBusVirtualObject {
public:
    // The test expects every UnInhibit to carry exactly this value.
    static constexpr uint kCookie = 4711;

    // Returns a copy taken under the lock, so the caller can iterate it freely.
    QList<QDBusMessage> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        {
            std::lock_guard lock(mutex_);
            calls_ << message;
        }
        // Inhibit gets the cookie as its reply and every other member an empty reply. Returning
        // true marks the message as handled.
        connection.send(message.member() == u"Inhibit" ? message.createReply(QVariant::fromValue(kCookie))
                                                       : message.createReply());
        return true;
    }

private:
    // mutable so the const calls() can lock it.
    mutable std::mutex mutex_;
    QList<QDBusMessage> calls_;
};

// A private session bus with its own daemon, so the real D-Bus calls can be
// checked without reaching the desktop of whoever runs the tests.
class APrivateBus : public ::testing::Test {
protected:
    // Starts a private dbus-daemon, or skips the test when none is installed.
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(folder_.isValid());
        const QString config = folder_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Session-type bus listening in the temporary folder, with EXTERNAL authentication and a
        // policy that allows all sends and name ownership.
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=" +
            QFile::encodeName(folder_.path()) +
            "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
            "</policy></busconfig>\n");
        file.close();
        // --nofork keeps the daemon as the QProcess child that TearDown terminates;
        // --print-address writes the address that is read below.
        daemon_.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon_.waitForStarted());
        // Waits up to 20 s for the address line, or stops early if the daemon exits; in that case
        // the address read is empty and the next assert fails.
        ASSERT_TRUE(waitUntil(
            [this] { return daemon_.canReadLine() || daemon_.state() != QProcess::Running; }, 20'000));
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
        ASSERT_FALSE(address_.isEmpty());
        // Objects are served on the "service" connection while the shell uses its own "shell"
        // connection, so calls pass through the daemon.
        service_ = QDBusConnection::connectToBus(address_, QStringLiteral("service"));
        ASSERT_TRUE(service_.isConnected());
    }

    // Drops both named connections before stopping the daemon.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("shell"));
        if (daemon_.state() == QProcess::Running) {
            daemon_.terminate();
            daemon_.waitForFinished();
        }
    }

    void provide(const QString& service, const QString& path, RecordingObject* object)
    {
        ASSERT_TRUE(service_.registerService(service));
        ASSERT_TRUE(service_.registerVirtualObject(path, object));
    }

    QDBusConnection shellBus() const
    {
        return QDBusConnection::connectToBus(address_, QStringLiteral("shell"));
    }

    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    // Starts as a connection with an empty name; SetUp replaces it.
    QDBusConnection service_{QString()};
};

TEST_F(APrivateBus, letsTheFileManagerSelectTheFile)
{
    RecordingObject fileManager;
    provide(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            &fileManager);
    OpenedUrls opened;
    XdgDesktopShell shell(shellBus(), opened.opener());

    // The reply arrives later, so the call is awaited below rather than read at once.
    shell.showInFileManager(QStringLiteral("/home/anna/Bilder/IMG 0001 Müller.JPG"));

    ASSERT_TRUE(waitUntil([&] { return !fileManager.calls().isEmpty(); }, 20'000));
    const QDBusMessage call = fileManager.calls().first();
    EXPECT_EQ(call.interface(), u"org.freedesktop.FileManager1");
    EXPECT_EQ(call.member(), u"ShowItems");
    // ShowItems takes a list of URIs and a startup id; the spaces and the non-ASCII letter are
    // percent-encoded, and the id is empty.
    ASSERT_EQ(call.signature(), u"ass");
    EXPECT_EQ(call.arguments().at(0).toStringList(),
              QStringList{QStringLiteral("file:///home/anna/Bilder/IMG%200001%20M%C3%BCller.JPG")});
    EXPECT_EQ(call.arguments().at(1).toString(), QString());
    EXPECT_TRUE(opened.urls.isEmpty());
}

// With no FileManager1 registered the call fails, and the shell then opens the folder through the
// opener.
TEST_F(APrivateBus, opensTheFolderWhenNoFileManagerAnswers)
{
    OpenedUrls opened;
    XdgDesktopShell shell(shellBus(), opened.opener());

    shell.showInFileManager(QStringLiteral("/home/anna/Bilder/IMG_0001.JPG"));

    ASSERT_TRUE(waitUntil([&] { return !opened.urls.isEmpty(); }, 20'000));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/anna/Bilder"))});
}

TEST_F(APrivateBus, namesTheFolderWhenNeitherFileManagerNorDesktopCanShowIt)
{
    OpenedUrls opened;
    opened.refusing = true;
    QStringList notOpened;
    // The third argument receives the folder when both the file manager and the opener fail.
    XdgDesktopShell shell(shellBus(), opened.opener(), [&](const QString& folder) { notOpened << folder; });

    // Answers true at once, since the failure is only known when the bus replies.
    EXPECT_TRUE(shell.showInFileManager(QStringLiteral("/home/anna/Bilder/IMG_0001.JPG")));

    ASSERT_TRUE(waitUntil([&] { return !notOpened.isEmpty(); }, 20'000));
    EXPECT_EQ(notOpened, QStringList{QStringLiteral("/home/anna/Bilder")});
}

TEST_F(APrivateBus, holdsTheScreenSaverOffWhileTheViewerShows)
{
    RecordingObject screenSaver;
    provide(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            &screenSaver);
    const auto members = [&] {
        QStringList names;
        for (const QDBusMessage& call : screenSaver.calls())
            names << call.member();
        return names;
    };
    XdgDesktopShell shell(shellBus(), OpenedUrls().opener());

    // Closing the viewer before the screen saver answered still ends the
    // inhibit, with the cookie that arrives later.
    shell.hideTaskbar();
    shell.hideTaskbar();
    shell.showTaskbar();
    ASSERT_TRUE(waitUntil([&] { return members().size() == 2; }, 20'000));
    // An open viewer keeps the cookie until it closes.
    shell.hideTaskbar();
    ASSERT_TRUE(waitUntil([&] { return members().size() == 3; }, 20'000));
    shell.showTaskbar();
    shell.showTaskbar();
    ASSERT_TRUE(waitUntil([&] { return members().size() == 4; }, 20'000));

    EXPECT_EQ(members(), (QStringList{QStringLiteral("Inhibit"), QStringLiteral("UnInhibit"),
                                      QStringLiteral("Inhibit"), QStringLiteral("UnInhibit")}));
    const QList<QDBusMessage> calls = screenSaver.calls();
    EXPECT_EQ(calls[0].arguments(),
              (QVariantList{QStringLiteral("Lumora"), QStringLiteral("Fotoanzeige im Vollbild")}));
    // Each UnInhibit passes the cookie from the Inhibit reply.
    EXPECT_EQ(calls[1].arguments(), QVariantList{RecordingObject::kCookie});
    EXPECT_EQ(calls[3].arguments(), QVariantList{RecordingObject::kCookie});
}

}  // namespace
