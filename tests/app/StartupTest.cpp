// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramStart.h"
#include "TempHome.h"
#include "frmErsteSchritte.h"
#include "Controls.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Each test starts with a user who never ran the program.
class Startup : public ::testing::Test {
protected:
    TempHome home;
};

const QString kNotice = QStringLiteral(
    "Sie arbeiten mit einer neuen Version. Bitte überpüfen Sie die Voreinstellungen und speichern Sie "
    "diese.");

using Start = ProgramStart;

// This returns an empty array when the file is missing or cannot be opened, so contents can be
// compared even before a first start.
QByteArray settingsFile()
{
    QFile file(SettingsStore::defaultPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void storeValue(const QString& name, const QString& value)
{
    SettingsStore().write(name, value);
}

TEST_F(Startup, rosterHoldsTheFourteenWindowsInOrderWithTheirCaptionsAndSizes)
{
    Start start;
    struct Expected {
        const char* className;
        const char* caption;
        int width, height;
    };
    // Entries with a null caption or a zero width skip that check below. This leaves the caption
    // and size of TFormFotoanzeige, and the size of TFormSynchronisieren, unchecked.
    const Expected expected[Roster::kCount] = {
        {"lumora::TForm1", "Lumora Version 4.0.2", 1169, 700},
        {"lumora::TFormVoreinstellungen", "Voreinstellungen", 723, 609},
        {"lumora::TFormFotoanzeige", nullptr, 0, 0},
        {"lumora::TFormNavigation", "Navigation", 304, 397},
        {"lumora::TFormInfo", "Info", 656, 350},
        {"lumora::TForm8", "ErsteSchritte", 670, 318},
        {"lumora::TFormReorg", "Reorganisation / Löschen", 1014, 590},
        {"lumora::TFormProgress", "Lumora Fortschrittsanzeige", 696, 132},
        {"lumora::TFormSynchronisieren", "Fotos synchronisieren", 0, 0},
        {"lumora::TFormMSG", "FormMSG", 418, 176},
        {"lumora::TFormKeywordsuche", "Keywordsuche", 1173, 703},
        {"lumora::TFormMsgTimed", "Meldung", 462, 196},
        {"lumora::TFormThread", "FormThread", 666, 137},
        {"lumora::TFormFilter", "FormFilter", 764, 520},
    };
    for (int i = 0; i < Roster::kCount; ++i) {
        const QWidget* window = start.roster->window(i);
        ASSERT_NE(window, nullptr) << i;
        // Qt's className includes the namespace, so the names are compared as lumora::….
        EXPECT_STREQ(window->metaObject()->className(), expected[i].className);
        if (expected[i].caption) {
            EXPECT_EQ(window->windowTitle(), QString::fromUtf8(expected[i].caption)) << i;
        }
        if (expected[i].width) {
            EXPECT_EQ(window->size(), QSize(expected[i].width, expected[i].height)) << expected[i].className;
        }
    }
}

TEST_F(Startup, firstStartWritesTheDefaultsShowsFirstStepsAndNoNotice)
{
    // This test relies on the fresh home having no settings file yet.
    ASSERT_FALSE(QFile::exists(SettingsStore::defaultPath()));
    Start start;
    EXPECT_EQ(SettingsStore().read("Version"), "4.0.2");
    EXPECT_EQ(SettingsStore().read("Fileformat"), "Importdatum-Prefix-Nummer");
    EXPECT_FALSE(start.dialogs.shown.contains(kNotice));
    // On a first start, only the first-steps window may be shown modally, and no settings dialog.
    EXPECT_EQ(start.dialogs.modalWindows, QStringList{"TForm8"});
    EXPECT_EQ(control<QLineEdit>(start.roster->Form1, "EditImportdatum")->text(),
              QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(control<QLineEdit>(start.roster->Form1, "EditNaechsteNummer")->text(), "1");
}

TEST_F(Startup, secondStartWritesNothing)
{
    {
        // Each Start lives in its own block, so it is destroyed before the file is read, and
        // anything it writes on shutdown is included.
        Start first;
    }
    const QByteArray before = settingsFile();
    const QDateTime written = QFileInfo(SettingsStore::defaultPath()).lastModified();
    {
        Start second;
    }
    EXPECT_EQ(settingsFile(), before);
    // Comparing the modification time as well as the bytes shows that the second start does not
    // even rewrite identical contents.
    EXPECT_EQ(QFileInfo(SettingsStore::defaultPath()).lastModified(), written);
}

TEST_F(Startup, anOlderVersionShowsTheNoticeAndStoresTheNewOneOnlyAfterSpeichern)
{
    {
        Start first;
    }
    // Storing 4.0.1 makes the stored version older than 4.0.2. The "N" keeps the first-steps
    // window away, so the settings dialog is the only modal window.
    storeValue("Version", "4.0.1");
    storeValue("ErsteSchritte", "N");
    {
        Start cancelled;  // "Abbrechen" in the settings dialog
        EXPECT_TRUE(cancelled.dialogs.shown.contains(kNotice));
        EXPECT_EQ(cancelled.dialogs.modalWindows, QStringList{"TFormVoreinstellungen"});
    }
    // Cancelling must leave the old version stored, so the notice would come again.
    EXPECT_EQ(SettingsStore().read("Version"), "4.0.1");
    {
        // The callback returns true only for the settings dialog, which here stands for Speichern.
        Start saved([](QDialog& dialog) { return dialog.objectName() == "TFormVoreinstellungen"; });
        EXPECT_TRUE(saved.dialogs.shown.contains(kNotice));
    }
    EXPECT_EQ(SettingsStore().read("Version"), "4.0.2");
    Start again;
    // After saving, the stored version matches, so neither the notice nor any modal window
    // appears.
    EXPECT_FALSE(again.dialogs.shown.contains(kNotice));
    EXPECT_TRUE(again.dialogs.modalWindows.isEmpty());
}

TEST_F(Startup, firstStepsStoresNOnlyWhenItsBoxIsTicked)
{
    // "Abbrechen" with the box ticked stores "N"; "OK" opens the help.
    Start first([](QDialog& dialog) {
        auto& form8 = dynamic_cast<TForm8&>(dialog);
        control<QCheckBox>(form8, "checkErsteSchritte")->setChecked(true);
        control<QPushButton>(form8, "btnCancel")->click();
        return false;
    });
    EXPECT_EQ(SettingsStore().read("ErsteSchritte"), "N");
    // Cancelling the first-steps window must open nothing on the desktop.
    EXPECT_TRUE(first.shell.calls.empty());

    // Clearing the value brings the first-steps window back for the second start.
    storeValue("ErsteSchritte", "");
    Start second([](QDialog& dialog) {
        control<QPushButton>(dynamic_cast<TForm8&>(dialog), "btnOK")->click();
        return true;
    });
    // OK with the box unticked leaves the stored value empty.
    EXPECT_EQ(SettingsStore().read("ErsteSchritte"), "");
    ASSERT_EQ(second.shell.arguments("openDocument").size(), 1);
    // The single openDocument argument is a local file. Its contents must point at the first-steps
    // anchor of the help page.
    QFile redirect(second.shell.arguments("openDocument").front());
    ASSERT_TRUE(redirect.open(QIODevice::ReadOnly));
    EXPECT_TRUE(redirect.readAll().contains("lumora2_hilfe.html#ersteschritte\""));

    Start third;  // "N" stored earlier is gone: the window comes again
    EXPECT_EQ(third.dialogs.modalWindows, QStringList{"TForm8"});
}

// Written by hand without quotes: the comma makes a list, no text.
void storeUnreadable(const QString& name)
{
    QString text = QString::fromUtf8(settingsFile());
    // MultilineOption lets ^ and $ match each line, so only the line for this name is replaced. If
    // no such line exists, the file keeps its text.
    text.replace(QRegularExpression(QStringLiteral("^%1=.*$").arg(name), QRegularExpression::MultilineOption),
                 name + QStringLiteral("=eins,zwei"));
    QFile ini(SettingsStore::defaultPath());
    // Truncate makes the rewritten text replace the whole file, rather than overwrite only its
    // start.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text.toUtf8());
}

// The settings are read at the start and again after "Speichern", which
// keeps an unreadable value as it was.
TEST_F(Startup, reportsAnUnreadableValueOnceAlsoWhenSpeichernKeepsIt)
{
    {
        Start first;
    }
    storeValue("ErsteSchritte", "N");
    storeUnreadable("Nummerformat");
    // Only messages that contain both the fixed phrase and the quoted name are counted, so a
    // report about another value does not count.
    const auto reports = [](const Start& start, const char* name) {
        return start.dialogs.shown.filter(QStringLiteral("Diese Werte gelten als nicht gesetzt"))
            .filter(QStringLiteral("\"%1\"").arg(QString::fromLatin1(name)))
            .size();
    };
    Start start([](QDialog& dialog) {
        dialog.show();  // loads the stored values
        control<QPushButton>(dialog, "btnOK")->click();
        // The callback's result tells whether the dialog counts as accepted.
        return dialog.result() == QDialog::Accepted;
    });
    ASSERT_EQ(reports(start, "Nummerformat"), 1) << start.dialogs.shown.join(u'|').toStdString();
    // Opening the settings again reads the stored values anew. The count must stay at 1, so the
    // same unreadable value is not reported twice.
    control<QPushButton>(*start.roster->Form1, "btnVoreinstellungen")->click();
    ASSERT_EQ(start.dialogs.modalWindows, QStringList{"TFormVoreinstellungen"});
    EXPECT_EQ(reports(start, "Nummerformat"), 1) << start.dialogs.shown.join(u'|').toStdString();

    // A value that became unreadable meanwhile is news.
    storeUnreadable("Trennzeichen");
    control<QPushButton>(*start.roster->Form1, "btnVoreinstellungen")->click();
    EXPECT_EQ(reports(start, "Trennzeichen"), 1) << start.dialogs.shown.join(u'|').toStdString();
    // The earlier value must still have been reported only once, not again alongside the new one.
    EXPECT_EQ(reports(start, "Nummerformat"), 1);
}

TEST_F(Startup, storedSettingsReachTheMainWindow)
{
    {
        Start first;
    }
    // The "N" stops the first-steps window, so the start shows the stored values without any modal
    // window.
    storeValue("ErsteSchritte", "N");
    storeValue("Prefix", "Hochzeit");
    storeValue("Nummerierung", "fortlaufend");
    storeValue("NaechsteNummer", "42");
    storeValue("ImportFormat", "JPG");
    storeValue("Unterordner", "1");
    storeValue("Datumformat", "YYMMDD");
    Start start;
    TForm1& form = *start.roster->Form1;
    EXPECT_EQ(form.windowTitle(), "Lumora Version 4.0.2");
    EXPECT_EQ(control<QLineEdit>(form, "EditPrefix")->text(), "Hochzeit");
    EXPECT_EQ(control<QComboBox>(form, "ComboNummerierung")->currentText(), "fortlaufend");
    EXPECT_EQ(control<QLineEdit>(form, "EditNaechsteNummer")->text(), "42");
    // With "fortlaufend" numbering, the next-number field is shown disabled.
    EXPECT_FALSE(control<QLineEdit>(form, "EditNaechsteNummer")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(form, "RadioJPG")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(form, "CheckUnterordner")->isChecked());
    // A stored Datumformat of YYMMDD turns into a two-digit year with no separators, for example
    // 240601.
    EXPECT_EQ(control<QLineEdit>(form, "EditImportdatum")->text(), QDate::currentDate().toString("yyMMdd"));

    // An empty stored prefix keeps what the window shows.
    storeValue("Prefix", "");
    // init_all reads the settings again. An empty prefix is skipped, so the field keeps
    // "Hochzeit".
    form.init_all();
    EXPECT_EQ(control<QLineEdit>(form, "EditPrefix")->text(), "Hochzeit");
}

}  // namespace
