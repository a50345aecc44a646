// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the own database, against the real mariadbd: the program
// made it, so it may make it anew when the server can no longer read it.
#include "AppState.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "HostEcho.h"
#include "KeywordActions.h"
#include "KeywordDatabase.h"
#include "KeywordMessages.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace lumora;

namespace {

bool gone(pid_t pid)
{
    // The watchdog gives a stopping server 30 s; a loaded machine needs more.
    for (int i = 0; i < 900; ++i) {
        if (::kill(pid, 0) != 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

TEST(TheOwnTable, whenDamagedIsNamedInGermanAndMadeAnewByDbLeeren)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin")}).isEmpty())
        GTEST_SKIP() << "mariadbd is not installed";
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    app.store.write(QStringLiteral("DBArt"), QStringLiteral("intern"));
    AnsweringEcho echo;
    QTemporaryDir pictures;
    WritePhoto(pictures.filePath("a.jpg"), {"-IPTC:Keywords=Berg"});
    UpdateInput input;
    input.Bilderordner = pictures.path();
    const PrivateServerPlaces places = DefaultPrivateServerPlaces();

    pid_t server = 0;
    {
        KeywordDatabase keywords{app.store, app.dialogs, echo};
        ASSERT_TRUE(keywords.check().isOpen()) << keywords.check().problem().toStdString();
        ASSERT_EQ(DBRecordErstellen(app, keywords, input).stored, 1)
            << dialogs.shown.join(u'\n').toStdString();
        QFile pid(places.runtimeFolder + QStringLiteral("/mariadb.pid"));
        ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
        server = pid.readAll().trimmed().toInt();
    }
    ASSERT_TRUE(gone(server));
    // A page of the table overwritten, as a failing disk or a crash leaves it.
    QFile table(places.folder + QStringLiteral("/daten/lumora/fotos.ibd"));
    ASSERT_TRUE(table.open(QIODevice::ReadWrite) && table.seek(3 * 16384 + 200) &&
                table.write("kaputtkaputtkaputt") == 18);
    table.close();

    KeywordDatabase keywords{app.store, app.dialogs, echo};
    keywords.ReadRegistry();
    dialogs.shown.clear();
    EXPECT_EQ(DBRecordErstellen(app, keywords, input).end, UpdateEnd::Refused);
    ASSERT_EQ(dialogs.shown.size(), 2);  // the count question, then why not
    EXPECT_TRUE(dialogs.shown[1].startsWith(QStringLiteral(
        "Die Tabelle fotos kann nicht nachgeführt werden: die Tabelle fotos ist beschädigt (")))
        << dialogs.shown[1].toStdString();
    EXPECT_TRUE(dialogs.shown[1].contains(QStringLiteral("„DB-Leeren“ legt sie neu an")))
        << dialogs.shown[1].toStdString();

    dialogs.shown.clear();
    EXPECT_TRUE(emptyTable(app, keywords));
    EXPECT_EQ(dialogs.shown.last(), keyworddb::kTabelleGeleert);
    dialogs.shown.clear();
    EXPECT_EQ(DBRecordErstellen(app, keywords, input).stored, 1) << dialogs.shown.join(u'\n').toStdString();
}

}  // namespace
