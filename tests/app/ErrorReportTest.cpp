// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramStart.h"
#include "TempHome.h"
#include "frmFotoanzeige.h"
#include "Controls.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

const QString kErrorMessage = QStringLiteral("Es ist ein Fehler aufgetreten:\n");

// The error messages among everything shown.
QStringList errorsShown(const ScriptedDialogs& dialogs)
{
    QStringList errors;
    for (const QString& text : dialogs.shown)
        if (text.startsWith(kErrorMessage))
            errors << text;
    return errors;
}

// Each test starts with a user who never ran the program.
class AnError : public ::testing::Test {
protected:
    // Sets up the settings of an earlier start with the first-steps window
    // switched off.
    static void startedBefore()
    {
        {
            ProgramStart first;
        }
        SettingsStore().write(QStringLiteral("ErsteSchritte"), QStringLiteral("N"));
    }

    // Replaces the line of one value as a user with a text editor would.
    static void editByHand(const QString& name, const QString& line)
    {
        QFile file(SettingsStore::defaultPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const QRegularExpression old(u'^' + name + QStringLiteral("=.*$"),
                                     QRegularExpression::MultilineOption);
        ASSERT_TRUE(text.contains(old)) << name.toStdString();
        text.replace(old, line);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // A folder of the program whose place is taken by a file, so that it
    // cannot be made (the tests may run as root, which no permission stops).
    void blockFolder(const char* variable)
    {
        const QString blocker = QString::fromStdString(home.path()) + QStringLiteral("/blocker");
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        qputenv(variable, (blocker + QStringLiteral("/folder")).toUtf8());
    }

    TempHome home;
};

TEST_F(AnError, inAHandWrittenSettingIsReportedOnceAndTheStartGoesOnWithTheOtherValues)
{
    const struct {
        const char* name;
        const char* line;
        const char* error;
    } cases[] = {
        // QSettings reads an unquoted comma as a list.
        {"RawExtension", "RawExtension=cr2,nef", "\"RawExtension\" kann nicht gelesen werden"},
        {"Hintergrundfarbe", "Hintergrundfarbe=#blau", "\"$00blau\" is an invalid integer"},
    };
    startedBefore();
    SettingsStore().write(QStringLiteral("ImportFormat"), QStringLiteral("JPG"));
    for (const auto& c : cases) {
        editByHand(c.name, c.line);
        ProgramStart start;
        const QStringList errors = errorsShown(start.dialogs);
        ASSERT_EQ(errors.size(), 1) << c.line;
        EXPECT_TRUE(errors.front().contains(c.error)) << errors.front().toStdString();
        // Values read after the bad one arrive, and the start ran to its end.
        TForm1& form = *start.roster->Form1;
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(control<QRadioButton>(form, "RadioJPG")->isChecked()) << c.line;
        EXPECT_TRUE(start.readAhead.hasThread()) << c.line;
        EXPECT_EQ(control<QLineEdit>(form, "EditImportdatum")->text(),
                  QDate::currentDate().toString("yyyy-MM-dd"));
    }
    // The bad colour counts as none: black.
    ProgramStart again;
    EXPECT_EQ(again.roster->FormFotoanzeige->palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(AnError, makingTheSettingsFolderIsReportedAndTheProgramStartsWithoutSettings)
{
    blockFolder("XDG_CONFIG_HOME");
    ProgramStart start;
    const QStringList errors = errorsShown(start.dialogs);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains("für die Einstellungen konnte nicht angelegt werden"))
        << errors.front().toStdString();
    EXPECT_TRUE(start.roster->Form1->isVisible());
    EXPECT_EQ(start.dialogs.modalWindows, QStringList{"TForm8"});
    EXPECT_TRUE(QFile::exists(start.app.logs.exifLogPath()));
}

TEST_F(AnError, makingTheCacheFolderIsReportedOnceAndTheSettingsAreStillSetUp)
{
    blockFolder("XDG_CACHE_HOME");
    ProgramStart start;
    const QStringList errors = errorsShown(start.dialogs);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains("kann nicht angelegt werden")) << errors.front().toStdString();
    EXPECT_EQ(SettingsStore().read("Version"), "4.0.2");
    EXPECT_TRUE(start.roster->Form1->isVisible());
    EXPECT_EQ(start.dialogs.modalWindows, QStringList{"TForm8"});
}

TEST_F(AnError, writingTheHelpRedirectIsReportedAndTheProgramGoesOn)
{
    startedBefore();
    ProgramStart start;
    // A folder in the redirect file's place can be neither removed nor written.
    const QString redirect = LumoraCacheFolder() + QStringLiteral("/hilfsfile.html");
    ASSERT_TRUE(QDir().mkpath(redirect));

    QTest::mouseClick(control<QPushButton>(start.roster->Form1, "btnHilfe"), Qt::LeftButton);
    const QStringList errors = errorsShown(start.dialogs);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(redirect)) << errors.front().toStdString();
    EXPECT_TRUE(start.shell.calls.empty());

    // The event loop went on: once the way is free, the same button works.
    ASSERT_TRUE(QDir(redirect).removeRecursively());
    QTest::mouseClick(control<QPushButton>(start.roster->Form1, "btnHilfe"), Qt::LeftButton);
    EXPECT_EQ(start.shell.arguments("openDocument"), QStringList{redirect});
    EXPECT_EQ(errorsShown(start.dialogs).size(), 1);
}

}  // namespace
