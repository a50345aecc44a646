// SPDX-License-Identifier: GPL-3.0-or-later
// The record of imports through the real windows on a desktop of their own
// (scripts/with-desktop), driven by real clicks.
#include "Controls.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "ProgramStart.h"
#include "RealInput.h"
#include "Settings.h"
#include "SmallDisk.h"
#include "TempHome.h"
#include "WaitUntil.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    return files;
}

QStringList warnings(PhotoGrid& grid)
{
    const int column = ColumnByTitle(grid, QStringLiteral("Warnung"));
    QStringList texts;
    for (int row = 1; row < grid.rowCount(); ++row)
        texts << grid.cell(column, row);
    return texts;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below folder by its name, with its bytes: the names an import
// gives differ from the card's, the contents must not.
QMultiMap<QByteArray, QString> contentsBelow(const QString& folder)
{
    QMultiMap<QByteArray, QString> found;
    for (const QString& file : filesBelow(folder))
        found.insert(contents(file), QFileInfo(file).suffix());
    return found;
}

// Photo n of the cards below, shot a second apart.
camera::Bytes shot(quint32 n)
{
    return camera::cameraJpg({"2024:06:01 10:00:0" + std::to_string(n)}, camera::noiseJpeg(16, 12, n));
}

// A new user's first start, then the card and the archives chosen.
void settingsFor(const QDir& card, const QString& archive, const QString& backup = {})
{
    SettingsStore store;
    SettingsValues firstStart;
    firstrun(store, firstStart, core::kVersionText);
    store.write({{QStringLiteral("Quellpfad"), card.path()},
                 {QStringLiteral("Zielpfad"), archive},
                 {QStringLiteral("Sicherungspfad"), backup},
                 {QStringLiteral("Prefix"), QStringLiteral("Hochzeit")},
                 {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
                 {QStringLiteral("ErsteSchritte"), QStringLiteral("N")}});
}

// A card imported; the same card scanned again shows every photo as
// imported before and "Import" copies nothing; a photo added to the card is
// the only one imported next.
TEST(TheImportRecordOnADesktop, importsACardOnceAndThenOnlyItsNewPhoto)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    const QDir dcim(card.filePath(QStringLiteral("DCIM")));
    for (quint32 n = 1; n <= 3; ++n)
        camera::put(dcim, QStringLiteral("IMG_000%1.JPG").arg(n), shot(n));
    settingsFor(dcim, archive.path());
    ASSERT_EQ(SettingsStore().read(QStringLiteral("BereitsImportierteUeberspringen")), QStringLiteral("1"));
    ProgramStart program;
    // "Möchten Sie das Programm beenden?" after each import: "Nein", which
    // scans the card again.
    program.dialogs.answers = {UserDialogs::Answer::No, UserDialogs::Answer::No};
    TForm1& form = *program.roster->Form1;
    auto* importButton = control<QPushButton>(form, "btnImport");
    auto* skip = control<QCheckBox>(form, "CheckBereitsImportierte");
    RealInput input;
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 4; }, 10000));
    EXPECT_TRUE(skip->isChecked());
    EXPECT_EQ(warnings(form.grid()), QStringList(3, QStringLiteral("wird importiert")));

    input.click(importButton);
    ASSERT_TRUE(waitUntil([&] { return program.dialogs.questions.size() == 1; }, 10000));
    EXPECT_EQ(filesBelow(archive.path()).size(), 3);
    ASSERT_TRUE(waitUntil([&] { return form.grid().rowCount() == 4; }, 10000));
    EXPECT_EQ(warnings(form.grid()), QStringList(3, QStringLiteral("bereits importiert")));
    EXPECT_FALSE(importButton->isEnabled());
    input.click(importButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(program.dialogs.questions.size(), 1u);
    EXPECT_EQ(filesBelow(archive.path()).size(), 3);

    camera::put(dcim, QStringLiteral("IMG_0004.JPG"), shot(4));
    input.click(control<QPushButton>(form, "btnRefresh"));
    ASSERT_TRUE(waitUntil([&] { return form.grid().rowCount() == 5; }, 10000));
    EXPECT_EQ(warnings(form.grid()), (QStringList{"bereits importiert", "bereits importiert",
                                                  "bereits importiert", "wird importiert"}));
    ASSERT_TRUE(waitUntil([&] { return importButton->isEnabled(); }, 5000));
    input.click(importButton);
    ASSERT_TRUE(waitUntil([&] { return program.dialogs.questions.size() == 2; }, 10000));
    EXPECT_EQ(program.dialogs.questions[1].text.section(u'\n', 1, 1).trimmed(), "importierte Files: 1");
    EXPECT_EQ(filesBelow(archive.path()).size(), 4);

    // Unticked, the photos imported before are offered again, still named so.
    ASSERT_TRUE(waitUntil([&] { return form.grid().rowCount() == 5; }, 10000));
    input.click(skip);
    ASSERT_TRUE(waitUntil([&] { return !skip->isChecked() && importButton->isEnabled(); }, 5000));
    EXPECT_EQ(warnings(form.grid()), QStringList(4, QStringLiteral("bereits importiert")));
    EXPECT_TRUE(program.dialogs.shown.filter(QStringLiteral("Liste der bereits importierten")).isEmpty());
}

// The photographer with one card and no other copy: the card goes into two
// archives and is emptied; put back as it was, it is known photo by photo and
// nothing is copied; a photo shot since is the only one to go, to both.
TEST(TheImportRecordOnADesktop, knowsACardEmptiedIntoTwoArchivesWhenItComesBack)
{
    if (!onRealDesktop())
        GTEST_SKIP() << "needs scripts/with-desktop";
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    QTemporaryDir backup;
    // The second archive is a disk of its own, as an archive on the card's
    // or the first archive's disk is refused.
    const SmallDisk backupDisk(backup.path(), "16m");
    if (!backupDisk.mounted())
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    const QDir dcim(card.filePath(QStringLiteral("DCIM")));
    std::map<QString, camera::Bytes> shots;
    for (quint32 n = 1; n <= 3; ++n) {
        const QString name = QStringLiteral("IMG_000%1.JPG").arg(n);
        shots[name] = shot(n);
        camera::put(dcim, name, shots[name]);
    }
    const QMultiMap<QByteArray, QString> cardContents = contentsBelow(dcim.path());
    settingsFor(dcim, archive.path(), backup.path());
    ProgramStart program;
    program.dialogs.answers = {UserDialogs::Answer::No, UserDialogs::Answer::No};
    TForm1& form = *program.roster->Form1;
    auto* importButton = control<QPushButton>(form, "btnImport");
    auto* deleteSources = control<QCheckBox>(form, "CheckQuelleLoeschen");
    RealInput input;
    ASSERT_TRUE(waitUntil([&] { return form.isActiveWindow() && form.grid().rowCount() == 4; }, 10000));
    input.click(deleteSources);
    ASSERT_TRUE(waitUntil([&] { return deleteSources->isChecked(); }, 5000));

    input.click(importButton);
    ASSERT_TRUE(waitUntil([&] { return program.dialogs.questions.size() == 1; }, 10000));
    EXPECT_EQ(contentsBelow(archive.path()), cardContents);
    EXPECT_EQ(contentsBelow(backup.path()), cardContents);
    EXPECT_EQ(dcim.entryList(QDir::Files), QStringList());

    // The card put back as it was, with new file times as a copy gives them.
    for (const auto& [name, bytes] : shots)
        camera::put(dcim, name, bytes);
    input.click(control<QPushButton>(form, "btnRefresh"));
    ASSERT_TRUE(waitUntil([&] { return form.grid().rowCount() == 4; }, 10000));
    EXPECT_EQ(warnings(form.grid()), QStringList(3, QStringLiteral("bereits importiert")));
    EXPECT_FALSE(importButton->isEnabled());

    const QByteArray newShot = contents(camera::put(dcim, QStringLiteral("IMG_0004.JPG"), shot(4)));
    input.click(control<QPushButton>(form, "btnRefresh"));
    ASSERT_TRUE(waitUntil([&] { return form.grid().rowCount() == 5 && importButton->isEnabled(); }, 10000));
    input.click(importButton);
    ASSERT_TRUE(waitUntil([&] { return program.dialogs.questions.size() == 2; }, 10000));
    EXPECT_EQ(program.dialogs.questions[1].text.section(u'\n', 1, 1).trimmed(), "importierte Files: 1");
    QMultiMap<QByteArray, QString> expected = cardContents;
    expected.insert(newShot, QStringLiteral("JPG"));
    EXPECT_EQ(contentsBelow(archive.path()), expected);
    EXPECT_EQ(contentsBelow(backup.path()), expected);
    EXPECT_EQ(contentsBelow(dcim.path()), cardContents);
}

}  // namespace
