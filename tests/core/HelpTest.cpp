// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeDesktopShell.h"
#include "Help.h"
#include "Logs.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Returns an empty string when the file cannot be opened.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

TEST(HelpRedirect, isOneLineWithTheFolderAndTopicUnescaped)
{
    EXPECT_EQ(HelpRedirectLine(QStringLiteral("home/anna/Meine Fotos"), QStringLiteral("vollbild")),
              "<HTML><META http-equiv=Refresh content=\"0; url=file:///home/anna/Meine "
              "Fotos/hilfe/lumora2_hilfe.html#vollbild\"><BODY></body></html>");
    EXPECT_TRUE(HelpRedirectLine(QStringLiteral("x"), QString()).endsWith("#\"><BODY></body></html>"));
}

// Works in a folder whose name contains a space and which holds hilfe/lumora2_hilfe.html. The
// working directory is process-wide, so TearDown restores it.
class ShowHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(work.path() + "/mit Leerzeichen/hilfe"));
        QFile help(work.path() + "/mit Leerzeichen/hilfe/lumora2_hilfe.html");
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        QDir::setCurrent(work.path() + "/mit Leerzeichen");
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir work;
    QString previous;
    FakeDesktopShell shell;
    ScriptedDialogs dialogs;
};

TEST_F(ShowHelpTest, writesTheRedirectIntoTheCacheFolderAndOpensIt)
{
    ShowHelp(shell, dialogs, QStringLiteral("ersteschritte"));
    const QString redirect = LumoraCacheFolder() + "/hilfsfile.html";
    EXPECT_EQ(shell.arguments("openDocument"), QStringList{redirect});
    // mid(1) drops the leading slash, as the redirect line expects; the file ends in CRLF.
    const QString expected =
        HelpRedirectLine(QDir::currentPath().mid(1), QStringLiteral("ersteschritte")) + "\r\n";
    EXPECT_EQ(readFile(redirect), expected);
    EXPECT_TRUE(expected.contains("mit Leerzeichen/hilfe/lumora2_hilfe.html#ersteschritte"));

    // The next call replaces the file.
    ShowHelp(shell, dialogs, QString());
    EXPECT_TRUE(readFile(redirect).endsWith("#\"><BODY></body></html>\r\n"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ShowHelpTest, saysWhichFileTheDesktopCouldNotOpen)
{
    // When the desktop fails, the message names the redirect file in the cache folder.
    shell.failing = true;
    ShowHelp(shell, dialogs, QStringLiteral("vollbild"));
    EXPECT_EQ(dialogs.shown, QStringList{"Die Hilfe konnte nicht geöffnet werden: " + LumoraCacheFolder() +
                                         "/hilfsfile.html"});
}

// With no hilfe folder in the working directory, the help folder is taken from XDG_DATA_DIRS plus
// "lumora".
TEST_F(ShowHelpTest, withoutHelpInTheWorkingDirectoryTheInstalledCopyIsUsed)
{
    const QString installed = work.path() + "/share";
    ASSERT_TRUE(QDir().mkpath(installed + "/lumora/hilfe"));
    QFile(installed + "/lumora/hilfe/lumora2_hilfe.html").open(QIODevice::WriteOnly);
    qputenv("XDG_DATA_DIRS", installed.toUtf8());
    QDir::setCurrent(work.path());  // no hilfe/ here
    EXPECT_EQ(HelpDocumentFolder(), installed + "/lumora");
}

// Every topic listed in help-topics.txt, at least 30, must exist as an id anchor in the help
// document.
TEST(HelpDocument, hasAnAnchorForEveryTopicTheProgramOpens)
{
    const QString source = QStringLiteral(LUMORA_SOURCE_DIR);
    const QString html = readFile(source + "/hilfe/lumora2_hilfe.html");
    ASSERT_FALSE(html.isEmpty());
    const QStringList topics =
        readFile(source + "/tests/core/help-topics.txt").split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(topics.size(), 30);
    for (const QString& topic : topics)
        EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("id=\"%1\"").arg(topic))))
            << topic.toStdString();
}

TEST(Logs, eachStartTruncatesAndOnlyTheMetadataLogGetsAHeader)
{
    // Two starts in a row: each one truncates both logs, so the program log stays empty and the
    // metadata log holds only one header and one line.
    for (int start = 0; start < 2; ++start) {
        Logs logs;
        logs.StartProgramLog();
        logs.StartExifLog();
        logs.exifSink()->write("Zeile\r\n");
        logs.CloseExifLog();
        logs.CloseProgramLog();
        EXPECT_EQ(readFile(logs.programLogPath()), QString());
        const QString exif = readFile(logs.exifLogPath());
        EXPECT_TRUE(exif.contains(
            QRegularExpression(R"(^Exif-File vom \d{4}\.\d{2}\.\d{2} \d{2}:\d{2}\r\nZeile\r\n$)")))
            << exif.toStdString();
    }
    // The cache folder grants others neither read nor execute permission.
    EXPECT_EQ(QFile(LumoraCacheFolder()).permissions() & (QFile::ReadOther | QFile::ExeOther), 0);
}

TEST(Logs, truncatingTheMetadataLogDropsItsHeaderToo)
{
    Logs logs;
    logs.StartExifLog();
    logs.exifSink()->write("alt\r\n");
    // Truncating removes the header as well, leaving only what is written afterwards.
    logs.TruncateExifLog();
    logs.exifSink()->write("neu\r\n");
    logs.CloseExifLog();
    EXPECT_EQ(readFile(logs.exifLogPath()), "neu\r\n");
}

}  // namespace
