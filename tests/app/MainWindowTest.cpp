// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user would: a generated card, the scripted
// dialogs answering, real files copied into a real archive folder.
#include "AppState.h"
#include "CoreTexts.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "ImportCheck.h"
#include "ImportRun.h"
#include "MainGridColumns.h"
#include "Marks.h"
#include "PhotoGrid.h"
#include "QtPrinters.h"
#include "PreviewDecoder.h"
#include "RawLayouts.h"
#include "ReadAhead.h"
#include "Roster.h"
#include "Settings.h"
#include "ScriptedDialogs.h"
#include "SmallDisk.h"
#include "TempHome.h"
#include "ViewerImage.h"
#include "WaitUntil.h"
#include "frmHauptfenster.h"
#include "frmFotoanzeige.h"
#include "frmVoreinstellungen.h"
#include "frmkeywordsuche.h"
#include "frmnavigation.h"
#include "Controls.h"
#include "PopupMenus.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

using camera::Shot;

// Messages of the import run.
const QString kVorgangAbgebrochen =
    QStringLiteral("Vorgang abgebrochen. Bitte bereinigen Sie die neu erstellten Verzeichnisse!");
// The %1 takes the full target path of the copy that failed, as in the vanished-source test. Both
// import messages are matched with startsWith, because the text shown may go on after them.
const QString kNichtKopiert =
    QStringLiteral("File konnte nicht kopiert werden: %1. Bitte bereinigen Sie das erstellte Verzeichnis.");

// Each test gets a fresh card folder and archive folder in temporary directories, plus settings
// written before the windows exist. The main window is built only when a test calls start() or
// builds the Roster itself. Everything stored in SetUp is in place by then.
class TheMainWindow : public ::testing::Test {
protected:
    // The three photos get fixed modification times 100 seconds apart, so a copy's time can be
    // compared with its source's.
    void SetUp() override
    {
        // Three shots of a wedding; a RAW beside the first JPG.
        writePhoto("DCIM/IMG_0001.JPG", camera::cameraJpg({"2024:06:01 10:00:00"}), 1'700'000'000);
        // The RAW shares the base name IMG_0001 with the first JPG. That pairing is why marking
        // the RAW also marks its JPG, and why both get target number 0001.
        writePhoto("DCIM/IMG_0001.CR2", camera::cameraRaw({"2024:06:01 10:00:00"}), 1'700'000'100);
        writePhoto("DCIM/IMG_0002.JPG", camera::cameraJpg({"2024:06:01 10:05:00"}), 1'700'000'200);
        // The first start's defaults, then this card and archive; the kind of
        // files to import stays the first start's.
        SettingsStore settings;
        // firstrun fills the stored settings with the first start's defaults. The store calls
        // below then overwrite only source, archive, prefix and ErsteSchritte, so every other
        // value, such as ImportPruefen or the kinds of files to import, stays the default.
        SettingsValues firstStart;
        firstrun(settings, firstStart, core::kVersionText);
        store("Quellpfad", card.filePath("DCIM"));
        store("Zielpfad", archive.path());
        store("Prefix", "Hochzeit");
        store("ErsteSchritte", "N");
    }
    // roster is null in any test that fails before start() or never builds the windows, so only an
    // existing main window is closed.
    void TearDown() override
    {
        if (roster)
            roster->Form1->close();
    }

    // put writes the bytes under the card folder and returns the full path. utime then sets both
    // the access and the modification time to the given seconds since the epoch, for example
    // 1'700'000'000 for IMG_0001.JPG.
    void writePhoto(const QString& relative, const camera::Bytes& bytes, qint64 seconds)
    {
        const QString path = camera::put(QDir(card.path()), relative, bytes);
        const utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
        ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
    }
    // A fresh SettingsStore per value keeps the helper static and usable in SetUp and inside tests
    // alike.
    static void store(const QString& name, const QString& value) { SettingsStore().write(name, value); }

    // The program starts and shows its main window; the grid shows the card.
    void start()
    {
        // A new Roster builds the windows from app and readAhead. Settings stored before this line
        // are what they start with, which is why tests change the stored values before calling
        // start().
        roster = std::make_unique<Roster>(app, readAhead);
        form().show();
        // Activating the window matters: coming back to it checks the list again, as the
        // stopped-naming test relies on.
        QApplication::setActiveWindow(&form());
        // The import date is today; the expected target names use 2024-06-01.
        control<QLineEdit>(form(), "EditImportdatum")->setFocus();
        control<QLineEdit>(form(), "EditImportdatum")->setText("2024-06-01");
        emit control<QLineEdit>(form(), "EditImportdatum")->editingFinished();
    }
    TForm1& form() { return *roster->Form1; }
    PhotoGrid& grid() { return form().grid(); }
    // Columns are looked up by their header text, so a change in column order does not break the
    // tests. Rows are counted from 1, because row 0 is the title row.
    QString cell(const QString& title, int row) { return grid().cell(ColumnByTitle(grid(), title), row); }
    QStringList column(const QString& title)
    {
        QStringList texts;
        // Starting at 1 skips the title row, so a rowCount of 4 means three photos.
        for (int row = 1; row < grid().rowCount(); ++row)
            texts << cell(title, row);
        return texts;
    }
    // The row is chosen first, then the key goes to the grid's view, so the key acts on that row.
    void key(int row, Qt::Key k)
    {
        grid().setCurrentRow(row);
        QTest::keyClick(control<QTableView>(form(), "StringGrid1"), k);
    }
    // Photos go into a folder named from the import date and the prefix. For example,
    // target("jpg") gives <archive>/2024-06-01-Hochzeit/jpg.
    QString target(const QString& relative) const
    {
        return archive.filePath("2024-06-01-Hochzeit/" + relative);
    }
    // Returns an empty array when the file cannot be opened, so a missing copy does not match a
    // source with content.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TempHome home;
    QTemporaryDir card;
    QTemporaryDir archive;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    // app holds references to dialogs and shell, so both must be declared above it. readAhead in
    // turn is built from app.
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    // Declared last, so the windows are destroyed before the objects they were built from.
    std::unique_ptr<Roster> roster;
};

TEST_F(TheMainWindow, showsTheScannedCardWithEachPhotosTargetNameAndFolder)
{
    start();
    // On failure, every message the scripted dialogs showed is printed, which usually tells why
    // the scan found fewer rows.
    ASSERT_EQ(grid().rowCount(), 4) << dialogs.shown.join(" | ").toStdString();
    EXPECT_EQ(column("Filename"), (QStringList{"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0002.JPG"}));
    // Each name is date, prefix and number, with the source's extension kept, so the CR2 takes the
    // same 0001 as its JPG.
    EXPECT_EQ(column("Zielname"), (QStringList{"2024-06-01-Hochzeit-0001.JPG", "2024-06-01-Hochzeit-0001.CR2",
                                               "2024-06-01-Hochzeit-0002.JPG"}));
    // JPGs and RAWs go into separate jpg and raw subfolders of the same import folder.
    EXPECT_EQ(column("Zielpfad"), (QStringList{target("jpg"), target("raw"), target("jpg")}));
    EXPECT_EQ(column("Warnung"), (QStringList(3, "wird importiert")));
    EXPECT_TRUE(control<QPushButton>(form(), "btnImport")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(form(), "btnVollbild")->isEnabled());
    // After the scan the first photo row is current, not the hidden title row.
    EXPECT_EQ(grid().currentRow(), 1);
}

TEST_F(TheMainWindow, marksAShotWithItsKeysAndCountsTheMarks)
{
    start();
    // Row 2 is the CR2. Marking it sets M on row 1 too, and leaves IMG_0002 unmarked.
    key(2, Qt::Key_M);  // the RAW marks its JPG as well
    EXPECT_EQ(column("Mark"), (QStringList{"M", "M", ""}));
    // The mark count table appears only while some row holds a mark. Its cell (0, 1) holds the
    // count, 2 here for the JPG and RAW pair.
    EXPECT_TRUE(control<QTableWidget>(form(), "SGMark")->isVisibleTo(&form()));
    EXPECT_EQ(control<QTableWidget>(form(), "SGMark")->item(0, 1)->text(), "2");
    // Delete on row 3 gives the D mark, which excludes that photo from the import.
    key(3, Qt::Key_Delete);
    EXPECT_EQ(column("Mark"), (QStringList{"M", "M", "D"}));
    // The check runs again at once, so the excluded photo is not imported.
    EXPECT_EQ(column("Warnung"),
              (QStringList{"wird importiert", "wird importiert", "wird nicht importiert"}));
    key(3, Qt::Key_L);
    key(1, Qt::Key_Insert);
    // With no mark left on any row, the count table is hidden again.
    EXPECT_EQ(column("Mark"), (QStringList{"", "", ""}));
    EXPECT_FALSE(control<QTableWidget>(form(), "SGMark")->isVisibleTo(&form()));
}

TEST_F(TheMainWindow, popupMenuMarksTheRowUnderTheMouseAndOpensItsFolder)
{
    start();
    auto* view = control<QTableView>(form(), "StringGrid1");
    // chooseFromPopup opens the grid's context menu over the given row and picks the entry with
    // that text. It returns false when no such entry is offered.
    ASSERT_TRUE(chooseFromPopup(view, 3, "Markieren D (löschen)"));
    EXPECT_EQ(column("Mark"), (QStringList{"", "", "D"}));
    // The import flags follow at once, so the photo is not imported.
    EXPECT_EQ(cell("Warnung", 3), "wird nicht importiert");

    // "Alle markieren M" is chosen over row 1, yet it marks every row, including the one marked D
    // just before.
    ASSERT_TRUE(chooseFromPopup(view, 1, "Alle markieren M"));
    EXPECT_EQ(column("Mark"), (QStringList{"M", "M", "M"}));

    ASSERT_TRUE(chooseFromPopup(view, 2, "Verzeichnis im Explorer öffnen"));
    // The popup over row 2 hands the CR2's full file path to the desktop shell, not only its
    // folder.
    EXPECT_EQ(shell.arguments("showInFileManager"), QStringList{card.filePath("DCIM/IMG_0001.CR2")});
    // The removal from the database belongs to the keyword search alone.
    EXPECT_FALSE(chooseFromPopup(view, 1, "Eintrag aus DB entfernen"));
}

TEST_F(TheMainWindow, importsByteIdenticalCopiesWithTheSourcesTimesAndRescansOnNein)
{
    start();
    // The one queued answer is for the question after the import. "No" keeps the program running
    // and leads to a new scan.
    dialogs.answers = {UserDialogs::Answer::No};
    control<QPushButton>(form(), "btnImport")->click();

    // Each source is paired with the path its copy must have below the import folder; the RAW goes
    // to raw, the JPGs to jpg.
    const std::pair<const char*, const char*> copies[] = {
        {"DCIM/IMG_0001.JPG", "jpg/2024-06-01-Hochzeit-0001.JPG"},
        {"DCIM/IMG_0001.CR2", "raw/2024-06-01-Hochzeit-0001.CR2"},
        {"DCIM/IMG_0002.JPG", "jpg/2024-06-01-Hochzeit-0002.JPG"}};
    for (const auto& [source, copy] : copies) {
        const QString from = card.filePath(source);
        const QString to = target(QString::fromUtf8(copy));
        EXPECT_EQ(contents(to), contents(from)) << copy;
        // Equal times show that the copy keeps the modification time writePhoto gave the source.
        EXPECT_EQ(QFileInfo(to).lastModified(), QFileInfo(from).lastModified()) << copy;
    }
    ASSERT_FALSE(dialogs.questions.empty());
    // Three photos were copied and, with source deletion off, none deleted: ImportSummary(3, 0).
    EXPECT_EQ(dialogs.questions.back().text, ImportSummary(3, 0));
    // "Nein" scans again: the copies now block the same names.
    EXPECT_EQ(grid().rowCount(), 4);
    // After the rescan, numbers 0001 and 0002 are taken in the archive, so the next free number is
    // 3.
    EXPECT_EQ(control<QLineEdit>(form(), "EditNaechsteNummer")->text(), "3");
    EXPECT_TRUE(form().isVisible());
}

// The first start's settings check every copy by content; the sources go
// only after that, and the archive holds them byte for byte.
TEST_F(TheMainWindow, deletesExactlyTheImportedSourcesWhenAskedTo)
{
    // The sources are read before start(), because the import deletes them and the copies are
    // compared with these bytes afterwards.
    const QByteArray jpg = contents(card.filePath("DCIM/IMG_0001.JPG"));
    const QByteArray raw = contents(card.filePath("DCIM/IMG_0001.CR2"));
    // A file no photo to the scan stays on the card.
    writePhoto("DCIM/MVI_0003.MOV", camera::Bytes(100, 0), 1'700'000'300);
    // The copy check comes from firstrun's defaults, since SetUp never stores ImportPruefen.
    ASSERT_EQ(SettingsStore().read("ImportPruefen"), "1");
    start();
    // The D mark on row 3 excludes IMG_0002, so only the JPG and RAW pair is copied and deleted.
    key(3, Qt::Key_D);
    control<QCheckBox>(form(), "CheckQuelleLoeschen")->setChecked(true);
    dialogs.answers = {UserDialogs::Answer::No};
    control<QPushButton>(form(), "btnImport")->click();
    EXPECT_FALSE(QFile::exists(card.filePath("DCIM/IMG_0001.JPG")));
    EXPECT_FALSE(QFile::exists(card.filePath("DCIM/IMG_0001.CR2")));
    EXPECT_EQ(contents(target("jpg/2024-06-01-Hochzeit-0001.JPG")), jpg);
    EXPECT_EQ(contents(target("raw/2024-06-01-Hochzeit-0001.CR2")), raw);
    EXPECT_TRUE(QFile::exists(card.filePath("DCIM/IMG_0002.JPG")));
    // The excluded photo was neither copied nor deleted.
    EXPECT_FALSE(QFile::exists(target("jpg/2024-06-01-Hochzeit-0002.JPG")));
    // Two copied, two deleted, and the two files still on the card are listed: the excluded JPG
    // and the .MOV.
    EXPECT_EQ(dialogs.questions.back().text,
              ImportSummary(
                  2, 2, QStringList{card.filePath("DCIM/IMG_0002.JPG"), card.filePath("DCIM/MVI_0003.MOV")}));
    // What is left on the card is shown, the file that is no photo named
    // after the list is read again.
    EXPECT_EQ(column("Filename"), QStringList{"IMG_0002.JPG"});
    // The message about files that are not photos counts them by extension, here one .MOV. It is
    // the last one shown because it comes after the list is read again.
    EXPECT_TRUE(
        dialogs.shown.last().startsWith("1 Datei im Quellordner ist weder ein JPG noch hat sie eine der "
                                        "RAW-Endungen der Voreinstellungen: .MOV (1)."))
        << dialogs.shown.last().toStdString();
}

// The stored second archive shows below "Zielpfad"; a name taken there
// blocks the import, a second archive chosen with "..." is checked at once,
// and the import leaves both archives holding the card byte for byte and
// the card empty.
TEST_F(TheMainWindow, importsIntoBothArchivesAndEmptiesTheCard)
{
    // taken becomes the stored second archive, where one target name is already used. second is
    // the archive picked later with "...".
    QTemporaryDir taken;
    QTemporaryDir second;
    // The second archive on a disk of its own.
    const SmallDisk secondDisk(second.path(), "16m");
    if (!secondDisk.mounted())
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    store("Sicherungspfad", taken.path());
    const QStringList sources{"DCIM/IMG_0001.JPG", "DCIM/IMG_0001.CR2", "DCIM/IMG_0002.JPG"};
    const QStringList copies{"jpg/2024-06-01-Hochzeit-0001.JPG", "raw/2024-06-01-Hochzeit-0001.CR2",
                             "jpg/2024-06-01-Hochzeit-0002.JPG"};
    QList<QByteArray> photos;
    for (const QString& source : sources)
        photos << contents(card.filePath(source));
    // An empty file is created under the third photo's target name in taken, so that name is
    // already used in the second archive.
    ASSERT_TRUE(QDir().mkpath(taken.filePath("2024-06-01-Hochzeit/jpg")));
    ASSERT_TRUE(QFile(taken.filePath("2024-06-01-Hochzeit/" + copies[2])).open(QIODevice::WriteOnly));
    start();

    EXPECT_EQ(control<QLineEdit>(form(), "EditSicherungspfad")->text(), taken.path());
    EXPECT_EQ(column("Warnung"), (QStringList{"wird importiert", "wird importiert",
                                              "Zielname existiert bereits im Sicherungspfad."}));
    // One blocked row is enough to disable the import for all rows.
    EXPECT_FALSE(control<QPushButton>(form(), "btnImport")->isEnabled());

    // The scripted folder picker answers with second.path(), and the click makes the window check
    // the names there at once.
    dialogs.folders = {second.path()};
    control<QPushButton>(form(), "btnSicherungspfad")->click();
    EXPECT_EQ(control<QLineEdit>(form(), "EditSicherungspfad")->text(), second.path());
    EXPECT_EQ(column("Warnung"), (QStringList{"wird importiert", "wird importiert", "wird importiert"}));
    ASSERT_TRUE(control<QPushButton>(form(), "btnImport")->isEnabled());

    control<QCheckBox>(form(), "CheckQuelleLoeschen")->setChecked(true);
    dialogs.answers = {UserDialogs::Answer::No};
    control<QPushButton>(form(), "btnImport")->click();

    // All three copied, all three deleted, and nothing left on the card: ImportSummary(3, 3,
    // QStringList()).
    EXPECT_EQ(dialogs.questions.back().text, ImportSummary(3, 3, QStringList()));
    for (int i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(contents(target(copies[i])), photos[i]) << copies[i].toStdString();
        EXPECT_EQ(contents(second.filePath("2024-06-01-Hochzeit/" + copies[i])), photos[i])
            << copies[i].toStdString();
    }
    EXPECT_EQ(QDir(card.filePath("DCIM")).entryList(QDir::Files), QStringList());
}

TEST_F(TheMainWindow, answeringJaEndsTheProgram)
{
    start();
    dialogs.answers = {UserDialogs::Answer::Yes};
    control<QPushButton>(form(), "btnImport")->click();
    // "Yes" after the import closes the main window, which is how ending the program shows here.
    EXPECT_FALSE(form().isVisible());
}

TEST_F(TheMainWindow, abbruchAfterTwoCopiesLeavesTwoCopiesAndDeletesNoSource)
{
    // IMG_0003 to IMG_0005 are added with times 11:03:00 to 11:05:00 in their EXIF data.
    for (int i = 3; i <= 5; ++i)
        writePhoto(QStringLiteral("DCIM/IMG_000%1.JPG").arg(i),
                   camera::cameraJpg({QStringLiteral("2024:06:01 11:0%1:00").arg(i).toStdString()}),
                   1'700'001'000);
    // Without the CR2, all five photos are JPGs, so each import step copies one file: five photos
    // plus the title row give 6 rows.
    QFile::remove(card.filePath("DCIM/IMG_0001.CR2"));
    start();
    ASSERT_EQ(grid().rowCount(), 6);
    control<QCheckBox>(form(), "CheckQuelleLoeschen")->setChecked(true);
    int copiesSeen = 0;
    // Only steps whose label starts with "Bilder werden importiert Nr." count as copies. Setting
    // ProgressCancelled on the second such step cancels the import after two copies.
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressLabels.back().startsWith("Bilder werden importiert Nr.") && ++copiesSeen == 2)
            app.ProgressCancelled = true;
    };
    control<QPushButton>(form(), "btnImport")->click();
    EXPECT_TRUE(dialogs.shown.last().startsWith(kVorgangAbgebrochen));
    // The two finished copies stay in the archive.
    EXPECT_EQ(QDir(target("jpg")).entryList(QDir::Files).size(), 2);
    // All five sources remain, although source deletion was ticked: the cancelled run deletes
    // nothing.
    EXPECT_EQ(QDir(card.filePath("DCIM")).entryList(QDir::Files).size(), 5);
}

TEST_F(TheMainWindow, aVanishedSourceOrAMissingTargetRootStopsTheImportWithItsMessage)
{
    start();
    // The file is removed after the scan, so the grid still lists it and the import fails only
    // when it reaches that copy.
    QFile::remove(card.filePath("DCIM/IMG_0002.JPG"));
    control<QPushButton>(form(), "btnImport")->click();
    EXPECT_TRUE(
        dialogs.shown.last().startsWith(kNichtKopiert.arg(target("jpg/2024-06-01-Hochzeit-0002.JPG"))))
        << dialogs.shown.join("\n").toStdString();
    // The failed import leaves the list flagged ImportFailed.
    EXPECT_EQ(form().listWarningLevel(), WarnLevel::ImportFailed);

    QTemporaryDir gone;
    // The path is taken from a temporary directory that is removed at once, so root names a folder
    // that no longer exists.
    const QString root = gone.path();
    gone.remove();
    control<QLineEdit>(form(), "EditZielpfad")->setFocus();
    control<QLineEdit>(form(), "EditZielpfad")->setText(root);
    emit control<QLineEdit>(form(), "EditZielpfad")->editingFinished();
    // A missing target root does not disable the import; it fails only when the import folder
    // cannot be created below it.
    ASSERT_TRUE(control<QPushButton>(form(), "btnImport")->isEnabled());
    control<QPushButton>(form(), "btnImport")->click();
    EXPECT_TRUE(
        dialogs.shown.last().startsWith("Failed to create directory: " + root + "/2024-06-01-Hochzeit\n"))
        << dialogs.shown.join("\n").toStdString();
}

// The progress window lets events through, so the user can click while a
// scan runs; nothing that scans, names or imports may start inside it.
TEST_F(TheMainWindow, startsNoScanNamingRunOrImportWhileAScanRuns)
{
    start();
    bool clickedInside = false;
    // The hook acts only on the first progress step. It tries a refresh, an import, a naming run
    // and the settings dialog while the scan's progress window is open; later steps return at
    // once.
    dialogs.onProgressStep = [&](int) {
        if (clickedInside)
            return;
        clickedInside = true;
        control<QPushButton>(form(), "btnRefresh")->click();
        form().btnImportClick();
        form().FileListe_to_Stringrid();
        control<QPushButton>(form(), "btnVoreinstellungen")->click();
    };
    // The logs are cleared so only what this refresh causes is counted.
    dialogs.progressLabels.clear();
    dialogs.modalWindows.clear();

    control<QPushButton>(form(), "btnRefresh")->click();

    ASSERT_TRUE(clickedInside);
    // Exactly one scan label shows that the nested refresh started no second scan.
    EXPECT_EQ(dialogs.progressLabels.count("Vorschaubilder + EXIF werden gelesen"), 1);
    EXPECT_FALSE(dialogs.progressLabels.contains("Bilder werden importiert"));
    // No modal window means the settings dialog did not open during the scan.
    EXPECT_TRUE(dialogs.modalWindows.isEmpty());
    EXPECT_EQ(column("Zielname"), (QStringList{"2024-06-01-Hochzeit-0001.JPG", "2024-06-01-Hochzeit-0001.CR2",
                                               "2024-06-01-Hochzeit-0002.JPG"}));
    EXPECT_TRUE(control<QPushButton>(form(), "btnImport")->isEnabled());
    // The archive stays empty: the import clicked inside the scan copied nothing.
    EXPECT_TRUE(QDir(archive.path()).isEmpty());
}

// A naming run that stops with its message must not leave the names of the
// run before on screen, nor "Import" ready to copy under them.
TEST_F(TheMainWindow, aStoppedNamingRunLeavesNoNamesAndNoImport)
{
    start();
    ASSERT_TRUE(control<QPushButton>(form(), "btnImport")->isEnabled());
    // An unknown folder format is set directly in the running settings. The next naming run cannot
    // build folder names and stops with core::kOrdnerformatNichtDefiniert.
    app.settings.Ordnerformat = QStringLiteral("unbekannt");
    control<QLineEdit>(form(), "EditPrefix")->setFocus();
    control<QLineEdit>(form(), "EditPrefix")->setText("Taufe");
    emit control<QLineEdit>(form(), "EditPrefix")->editingFinished();

    EXPECT_EQ(dialogs.shown.last(), core::kOrdnerformatNichtDefiniert);
    // Only the title row is left, so no names from the run before remain.
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_FALSE(control<QPushButton>(form(), "btnImport")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form(), "btnVollbild")->isEnabled());
    // Coming back to the window checks the list again, and still allows nothing.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&form());
    EXPECT_FALSE(control<QPushButton>(form(), "btnImport")->isEnabled());
    // The click on the disabled button must copy nothing.
    control<QPushButton>(form(), "btnImport")->click();
    EXPECT_TRUE(QDir(archive.path()).isEmpty());
}

TEST_F(TheMainWindow, asksBeforeANewSourceDropsTheMarksAndNeinKeepsThem)
{
    start();
    key(1, Qt::Key_M);
    QTemporaryDir other;
    // A folder and a "No" are queued, so the source picker would choose other, but the question
    // stops it before any scan.
    dialogs.folders = {other.path()};
    dialogs.answers = {UserDialogs::Answer::No};
    form().btnQuellpfadClick();
    EXPECT_EQ(dialogs.questions.back().text, "Markierungen gehen verloren. Wollen Sie weiterfahren.");
    EXPECT_EQ(control<QLineEdit>(form(), "EditQuellpfad")->text(), card.filePath("DCIM"));
    EXPECT_EQ(column("Mark"), (QStringList{"M", "M", ""}));

    // "Liste neu laden" scans without asking and drops the marks.
    const auto asked = dialogs.questions.size();
    control<QPushButton>(form(), "btnRefresh")->click();
    EXPECT_EQ(dialogs.questions.size(), asked);
    EXPECT_EQ(column("Mark"), (QStringList{"", "", ""}));
}

TEST_F(TheMainWindow, theFilterRangeNarrowsTheListAndXClearsIt)
{
    start();
    grid().setCurrentRow(3);
    // Row 3 is current, so its base name IMG_0002 becomes the lower end of the filter range and
    // IMG_0001's rows drop out.
    form().EditFilterVonDragDrop();
    EXPECT_EQ(control<QLineEdit>(form(), "EditFilterVon")->text(), "IMG_0002");
    EXPECT_EQ(column("Filename"), QStringList{"IMG_0002.JPG"});
    control<QPushButton>(form(), "btnFilterLoeschen")->click();
    // Clearing the filter brings back all three photo rows.
    EXPECT_EQ(grid().rowCount(), 4);
    EXPECT_TRUE(control<QLineEdit>(form(), "EditFilterVon")->text().isEmpty());
}

TEST_F(TheMainWindow, f1OpensTheHelpAtTheTopicOfTheFocusedControl)
{
    start();
    // Each control is paired with the anchor its help link must end in. The grid has no topic of
    // its own, so its anchor is just "#".
    const std::pair<QWidget*, const char*> cases[] = {
        {control<QLineEdit>(form(), "EditPrefix"), "#prefix\""},
        {control<QLineEdit>(form(), "EditSicherungspfad"), "#sicherungspfad\""},
        {control<QCheckBox>(form(), "CheckUnterordner"), "#unterordner\""},
        {control<QTableView>(form(), "StringGrid1"), "#\""}};
    for (const auto& [control, anchor] : cases) {
        // The shell's calls are cleared for each case, so exactly one openDocument must come from
        // that F1.
        shell.calls.clear();
        control->setFocus();
        QTest::keyClick(control, Qt::Key_F1);
        ASSERT_EQ(shell.arguments("openDocument").size(), 1) << anchor;
        // The document handed to the shell is a file; its contents, not its name, hold the link to
        // the help anchor.
        EXPECT_TRUE(contents(shell.arguments("openDocument").front()).contains(anchor)) << anchor;
    }
}

TEST_F(TheMainWindow, doubleStepMovesTwoRowsAndEndsOnTheLastRow)
{
    start();
    control<QPushButton>(form(), "btnDoubleStep")->click();
    // The button's text names the mode a further click switches back to.
    EXPECT_EQ(control<QPushButton>(form(), "btnDoubleStep")->text(), "SingleStep");
    grid().setCurrentRow(1);
    control<QTableView>(form(), "StringGrid1")->setFocus();
    // In double-step mode Down moves two rows, from row 1 to row 3.
    QTest::keyClick(control<QTableView>(form(), "StringGrid1"), Qt::Key_Down);
    EXPECT_EQ(grid().currentRow(), 3);
    grid().setCurrentRow(2);
    // From row 2, two rows down would be row 4, past the last photo, so the move ends on row 3.
    QTest::keyClick(control<QTableView>(form(), "StringGrid1"), Qt::Key_Down);
    EXPECT_EQ(grid().currentRow(), 3);
}

TEST_F(TheMainWindow, grossAndDoubleStepSwitchOnAndOffAgain)
{
    start();
    QPushButton* gross = control<QPushButton>(form(), "btnGross");
    QWidget* inputs = control<QWidget>(form(), "Eingaben");
    QPushButton* doubleStep = control<QPushButton>(form(), "btnDoubleStep");
    // Two rounds show that both switches come back to their starting state and work again.
    for (int round = 0; round < 2; ++round) {
        gross->click();
        EXPECT_EQ(gross->text(), "Klein");
        EXPECT_TRUE(inputs->isHidden());
        gross->click();
        EXPECT_EQ(gross->text(), "Gross");
        EXPECT_FALSE(inputs->isHidden());

        doubleStep->click();
        EXPECT_TRUE(app.DoubleStepMode);
        doubleStep->click();
        EXPECT_FALSE(app.DoubleStepMode);
        EXPECT_EQ(doubleStep->text(), "DoubleStep");
    }
}

TEST_F(TheMainWindow, opensTheOtherWindowsModallyOrBesideIt)
{
    start();
    dialogs.modalWindows.clear();
    // These three windows open modally; the scripted dialogs record their class names in the order
    // they opened.
    control<QPushButton>(form(), "btnReorg")->click();
    control<QPushButton>(form(), "ButtonSync")->click();
    control<QPushButton>(form(), "btnInfo")->click();
    EXPECT_EQ(dialogs.modalWindows, (QStringList{"TFormReorg", "TFormSynchronisieren", "TFormInfo"}));
    // The keyword search opens beside the main window, not modally.
    control<QPushButton>(form(), "btnKeywordsuche")->click();
    EXPECT_TRUE(roster->FormKeywordsuche->isVisible());
    control<QPushButton>(form(), "btnVollbild")->click();  // "Navigation" is "anzeigen" from the first start
    EXPECT_TRUE(roster->FormFotoanzeige->isVisible());
    EXPECT_TRUE(roster->FormNavigation->isVisible());
    // These windows are hidden here because TearDown closes only the main window.
    for (QWidget* window :
         {static_cast<QWidget*>(roster->FormKeywordsuche), static_cast<QWidget*>(roster->FormFotoanzeige),
          static_cast<QWidget*>(roster->FormNavigation)})
        window->hide();
}

TEST_F(TheMainWindow, aDoubleClickOnThePreviewShowsTheFullScreenViewOnlyWhenItIsAvailable)
{
    start();
    key(1, Qt::Key_Down);
    // The preview uses the ImageQuer or the ImageHoch label, whichever is visible for the photo
    // now shown.
    QLabel* preview = control<QLabel>(form(), "ImageQuer")->isVisible()
                          ? control<QLabel>(form(), "ImageQuer")
                          : control<QLabel>(form(), "ImageHoch");
    ASSERT_TRUE(preview->isVisible());

    // With the full-screen button disabled, a double click on the preview must not open the
    // viewer.
    control<QPushButton>(form(), "btnVollbild")->setEnabled(false);
    QTest::mouseDClick(preview, Qt::LeftButton);
    EXPECT_FALSE(roster->FormFotoanzeige->isVisible());

    control<QPushButton>(form(), "btnVollbild")->setEnabled(true);
    QTest::mouseDClick(preview, Qt::LeftButton);
    EXPECT_TRUE(roster->FormFotoanzeige->isVisible());
    EXPECT_TRUE(roster->FormNavigation->isVisible());
    roster->FormFotoanzeige->hide();
    roster->FormNavigation->hide();
}

TEST_F(TheMainWindow, readsTheSettingsAgainAfterTheDialogSavedThem)
{
    start();
    // The scripted dialog runs this instead of a modal loop. It edits the settings dialog and
    // clicks its buttons, and its return value says whether the dialog was accepted.
    dialogs.onModal = [](QDialog& dialog) {
        auto& settings = dynamic_cast<TFormVoreinstellungen&>(dialog);
        settings.show();  // loads the stored values
        control<QLineEdit>(settings, "EditPrefix")->setText("Taufe");
        // With the format "Prefix-Nummer", names drop the date and become Taufe-0001.JPG and so
        // on.
        control<QComboBox>(settings, "ComboFileformat")->setCurrentText("Prefix-Nummer");
        control<QPushButton>(settings, "btnOK")->click();
        return settings.result() == QDialog::Accepted;
    };
    control<QPushButton>(form(), "btnVoreinstellungen")->click();
    EXPECT_EQ(SettingsStore().read("Prefix"), "Taufe");
    EXPECT_EQ(control<QLineEdit>(form(), "EditPrefix")->text(), "Taufe");
    // The window reads the saved settings again, so the names change without a new scan being
    // asked for.
    EXPECT_EQ(column("Zielname"), (QStringList{"Taufe-0001.JPG", "Taufe-0001.CR2", "Taufe-0002.JPG"}));

    // "Abbrechen" writes nothing and the window keeps what it shows.
    dialogs.onModal = [](QDialog& dialog) {
        auto& settings = dynamic_cast<TFormVoreinstellungen&>(dialog);
        settings.show();
        control<QLineEdit>(settings, "EditPrefix")->setText("Geburtstag");
        control<QPushButton>(settings, "btnCancel")->click();
        return false;
    };
    control<QPushButton>(form(), "btnVoreinstellungen")->click();
    EXPECT_EQ(SettingsStore().read("Prefix"), "Taufe");
    EXPECT_EQ(control<QLineEdit>(form(), "EditPrefix")->text(), "Taufe");
}

// Before any scan (here the source folder is not there, so none succeeds)
// the empty grid offers no row: its title row is no photo.
TEST_F(TheMainWindow, offersNoRowToSelectBeforeAnyScan)
{
    // The source folder "fehlt" does not exist, so no scan succeeds and the grid keeps only its
    // title row.
    store("Quellpfad", card.filePath("fehlt"));
    roster = std::make_unique<Roster>(app, readAhead);
    form().show();
    QApplication::setActiveWindow(&form());
    auto* view = control<QTableView>(form(), "StringGrid1");
    ASSERT_EQ(grid().rowCount(), 1);
    // The title row is hidden in the view, so no click or key can select it.
    EXPECT_TRUE(view->isRowHidden(0));
    // The click lands near the top left of the viewport, where the hidden title row would be.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 4));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_FALSE(view->selectionModel()->hasSelection());
    // No photo row became current, since there is none.
    EXPECT_LT(grid().currentRow(), 1);
}

// The preview and the metadata beside it show the same photo: the one the
// viewer ended on when it is left, and none when the import deleted them all.
class TheMainWindowsPreview : public TheMainWindow {
protected:
    // IMG_0002.JPG from the base SetUp is overwritten with a red picture, and the preview and EXIF
    // panels are turned on.
    void SetUp() override
    {
        TheMainWindow::SetUp();
        // The second shot red, so that its picture tells itself from the first.
        writePhoto("DCIM/IMG_0002.JPG",
                   camera::cameraJpg({"2024:06:01 10:05:00"}, fixture::smallJpeg(), Qt::red), 1'700'000'200);
        store("VorschauAnzeigen", "1");
        store("ExifAnzeigen", "1");
    }
    QPixmap picture() { return control<QLabel>(form(), "ImageQuer")->pixmap(); }
    bool pictureIsRed()
    {
        const QImage image = picture().toImage();
        // An empty picture gives an invalid colour. Otherwise the centre pixel must be clearly
        // red; the thresholds 200 and 80 leave room for the losses of JPEG compression.
        const QColor centre = image.isNull() ? QColor() : image.pixelColor(image.rect().center());
        return centre.red() > 200 && centre.green() < 80 && centre.blue() < 80;
    }
    // Collects the text of every filled cell of the metadata panel, row by row, so two photos can
    // be compared as whole lists.
    QStringList metadata()
    {
        QStringList texts;
        auto* panel = control<QTableWidget>(form(), "SG2");
        for (int row = 0; row < panel->rowCount(); ++row)
            for (int column = 0; column < panel->columnCount(); ++column)
                if (panel->item(row, column))
                    texts << panel->item(row, column)->text();
        return texts;
    }
};

TEST_F(TheMainWindowsPreview, showsThePhotoTheViewerEndedOn)
{
    start();
    grid().setCurrentRow(1);
    ASSERT_FALSE(picture().isNull());
    ASSERT_FALSE(pictureIsRed());
    const QStringList firstPhoto = metadata();

    control<QPushButton>(form(), "btnVollbild")->click();
    TFormFotoanzeige& viewer = *roster->FormFotoanzeige;
    ASSERT_TRUE(
        waitUntil([&] { return viewer.isVisible() && !viewer.visibleImage()->picture().isNull(); }, 5000));
    // The viewer steps from row 1 past the RAW on row 2, and moves the grid's current row with it.
    QTest::keyClick(&viewer, Qt::Key_Right);  // past the RAW to IMG_0002.JPG
    ASSERT_EQ(grid().currentRow(), 3);
    QTest::keyClick(&viewer, Qt::Key_Escape);
    // The navigation window is hidden separately, since leaving the viewer does not hide it.
    roster->FormNavigation->hide();
    ASSERT_FALSE(viewer.isVisible());

    EXPECT_TRUE(pictureIsRed());
    const QStringList shown = metadata();
    EXPECT_NE(shown, firstPhoto);
    // Moving away and back makes the grid show row 3 on its own, to compare with what remained
    // after the viewer.
    grid().setCurrentRow(1);
    grid().setCurrentRow(3);  // what the grid shows for that row by itself
    EXPECT_EQ(shown, metadata());
}

TEST_F(TheMainWindowsPreview, showsNoPhotoAfterTheImportDeletedThemAll)
{
    start();
    grid().setCurrentRow(3);
    ASSERT_TRUE(pictureIsRed());
    ASSERT_FALSE(metadata().isEmpty());
    control<QCheckBox>(form(), "CheckQuelleLoeschen")->setChecked(true);
    dialogs.answers = {UserDialogs::Answer::No};
    control<QPushButton>(form(), "btnImport")->click();

    // All three sources are deleted, so the card folder is empty and the rescan leaves only the
    // title row.
    ASSERT_TRUE(QDir(card.filePath("DCIM")).isEmpty());
    ASSERT_EQ(grid().rowCount(), 1);
    EXPECT_TRUE(picture().isNull());
    EXPECT_FALSE(control<QLabel>(form(), "ImageHoch")->isVisibleTo(&form()));
    EXPECT_TRUE(metadata().isEmpty());
}

// A card of RAW files only, none with an EXIF thumbnail: the preview box
// shows each one's embedded picture turned upright, with the JPG preview
// ticked or not; a damaged one leaves the box empty.
class TheMainWindowsRawPreview : public TheMainWindow {
protected:
    void SetUp() override
    {
        TheMainWindow::SetUp();
        // A 2:1 picture, red on the left half and blue on the right, so its turn and scaling can
        // be read from two pixels.
        QImage halves(2048, 1024, QImage::Format_RGB32);
        halves.fill(Qt::blue);
        // The temporary QPainter is destroyed at the end of this statement, which ends the
        // painting before the image is saved as JPEG.
        QPainter(&halves).fillRect(0, 0, 1024, 1024, Qt::red);
        fixture::RawContent content;
        content.preview = camera::savedJpeg(halves);
        content.previewLast = true;
        // Orientation 6 means the NEF's picture must be turned to stand upright.
        content.orientation = 6;
        writePhoto("RAW/A_0001.NEF", fixture::nefFile(content), 1'700'000'000);
        // The CR2 keeps orientation 1, so its picture stays 2:1 and unturned.
        content.orientation = 1;
        const fixture::Bytes cr2 = fixture::cr2File(content);
        writePhoto("RAW/B_0002.CR2", cr2, 1'700'000'100);
        fixture::Bytes garbled = cr2;
        // Every byte from preview.size() - 2 bytes before the end of the file is overwritten. With
        // previewLast set, this damages the embedded picture.
        std::fill(garbled.end() - static_cast<std::ptrdiff_t>(content.preview.size()) + 2, garbled.end(),
                  0x5A);
        writePhoto("RAW/C_0003.CR2", garbled, 1'700'000'200);
        // The source is the RAW folder, so the scan sees only these three files, plus any a test
        // adds there.
        store("Quellpfad", card.filePath("RAW"));
        store("VorschauAnzeigen", "1");
    }
    QImage picture() { return control<QLabel>(form(), "ImageQuer")->pixmap().toImage(); }
    // The picture of a row once the decoder is done with it.
    QImage pictureOf(int row)
    {
        grid().setCurrentRow(row);
        auto* decoder = form().findChild<PreviewDecoder*>(QStringLiteral("rawPreviewDecoder"));
        EXPECT_TRUE(decoder && waitUntil([decoder] { return decoder->idle(); }, 60'000));
        return picture();
    }
};

TEST_F(TheMainWindowsRawPreview, showsTheEmbeddedPictureUprightAndNothingOfADamagedFile)
{
    start();
    ASSERT_EQ(column("Filename"), QStringList({"A_0001.NEF", "B_0002.CR2", "C_0003.CR2"}));
    // Both states of the JPG preview box must give the same pictures for RAW files without an EXIF
    // thumbnail.
    for (const bool jpgPreview : {true, false}) {
        control<QCheckBox>(form(), "CheckVorschauAnzeigen")->setChecked(jpgPreview);
        SCOPED_TRACE(jpgPreview);

        QImage shown = pictureOf(1);  // the NEF's RGB thumbnail, turned for orientation 6
        ASSERT_FALSE(shown.isNull());
        // Orientation 6 turns the 2:1 picture upright, so it is taller than wide.
        EXPECT_GT(shown.height(), shown.width());
        EXPECT_FALSE(control<QLabel>(form(), "ImageHoch")->isVisibleTo(&form()));

        shown = pictureOf(2);  // the CR2's large preview at an eighth
        ASSERT_FALSE(shown.isNull());
        // Scaling keeps the 2:1 shape: the width is twice the height, within 2 pixels of rounding.
        EXPECT_NEAR(shown.width(), shown.height() * 2, 2);
        // A quarter of the way across lies in the red half, three quarters in the blue half, so
        // the picture is not mirrored.
        EXPECT_GT(qRed(shown.pixel(shown.width() / 4, shown.height() / 2)), 200);
        EXPECT_GT(qBlue(shown.pixel(shown.width() * 3 / 4, shown.height() / 2)), 200);

        // The damaged file shows no picture at all rather than a broken one.
        EXPECT_TRUE(pictureOf(3).isNull());
    }
}

// The large preview is decoded off the window's thread: the selection call
// returns before the picture is there, and when the selection has moved on
// to a photo with an EXIF thumbnail meanwhile, that photo's picture stays.
TEST_F(TheMainWindowsRawPreview, decodesTheRawPictureBesideTheWindowAndShowsTheNewestRow)
{
    // A JPG with an EXIF thumbnail joins the RAW folder, so the grid has four photos and 5 rows.
    writePhoto("RAW/D_0004.JPG", camera::cameraJpg({"2024:06:01 10:00:04"}), 1'700'000'300);
    start();
    control<QCheckBox>(form(), "CheckVorschauAnzeigen")->setChecked(false);
    ASSERT_EQ(grid().rowCount(), 5);
    grid().setCurrentRow(4);
    const QImage thumbnail = picture();  // an EXIF thumbnail is shown at once
    ASSERT_FALSE(thumbnail.isNull());
    // Waiting for the decoder must not replace the thumbnail with a late picture.
    EXPECT_EQ(pictureOf(4), thumbnail) << "the first row's picture came after it";

    grid().setCurrentRow(2);
    // The picture is still empty right after the selection, which shows the decode runs without
    // blocking the window.
    EXPECT_TRUE(picture().isNull()) << "decoded while the window waited";
    const QImage shown = pictureOf(2);
    ASSERT_FALSE(shown.isNull());
    EXPECT_NEAR(shown.width(), shown.height() * 2, 2);

    // Selecting the NEF starts its decode, and pictureOf(4) moves on at once. The thumbnail must
    // still be shown after the decoder finishes.
    grid().setCurrentRow(1);  // the decode of the NEF's picture starts
    EXPECT_EQ(pictureOf(4), thumbnail);
}

// The progress window lets clicks through while a scan runs. A subfolder
// box ticked or a folder chosen then would start no scan, and the list would
// disagree with what the window shows: those controls are off until it ends.
TEST_F(TheMainWindow, takesNoSubfolderOrFolderChoiceWhileAScanRuns)
{
    // A photo in a subfolder, which the list contains only while the subfolder box is ticked.
    writePhoto("DCIM/100CANON/IMG_0100.JPG", camera::cameraJpg({"2024:06:01 11:00:00"}), 1'700'000'300);
    start();
    auto* box = control<QCheckBox>(form(), "CheckUnterordner");
    auto* picker = control<QPushButton>(form(), "btnQuellpfad");
    ASSERT_FALSE(box->isChecked());
    QTemporaryDir other;
    dialogs.folders = {other.path()};
    bool clickedInside = false;
    dialogs.onProgressStep = [&](int) {
        if (clickedInside)
            return;
        clickedInside = true;
        // Both clicks happen on the first progress step of the scan, while the progress window
        // lets events through.
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::mouseClick(picker, Qt::LeftButton);
    };

    control<QPushButton>(form(), "btnRefresh")->click();

    ASSERT_TRUE(clickedInside);
    // Whatever state the box ended in, the list must agree with it.
    EXPECT_EQ(box->isChecked(), column("Filename").contains("IMG_0100.JPG")) << box->isChecked();
    // The queued folder is still there, so the picker never opened during the scan.
    EXPECT_EQ(dialogs.folders.size(), 1u) << "the folder picker opened during the scan";
    EXPECT_EQ(control<QLineEdit>(form(), "EditQuellpfad")->text(), card.filePath("DCIM"));

    // After the scan both work again.
    dialogs.onProgressStep = nullptr;
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(column("Filename").contains("IMG_0100.JPG"));
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_TRUE(control<QPushButton>(form(), "btnVoreinstellungen")->isEnabled());
}

}  // namespace
