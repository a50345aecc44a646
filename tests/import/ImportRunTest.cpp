// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskCorruption.h"
#include "FakeDesktopShell.h"
#include "ImportCheck.h"
#include "ImportRun.h"
#include "Naming.h"
#include "PhotoFixtures.h"
#include "QtPrinters.h"
#include "SafeCopy.h"
#include "ScriptedDialogs.h"
#include "SmallDisk.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;

namespace {
// The capture times are one minute apart and all fall on 2024-05-30. The folder and file names the
// tests expect carry 2024-06-01, the date that nameAndCheck passes to the naming, not these
// capture dates.
const QString kShotA = QStringLiteral("2024:05:30 14:12:00");
const QString kShotB = QStringLiteral("2024:05:30 14:13:00");
const QString kShotC = QStringLiteral("2024:05:30 14:14:00");

// A modification time with nanoseconds, so that a copy that keeps only
// whole seconds is caught.
const struct timespec kCardTime = {1717243920, 123456789};

// Returns the whole st_mtim, nanoseconds included, so callers can compare both fields with
// kCardTime. A failed stat is reported with the path and yields the zeroed struct, which then
// fails the caller's comparison too.
struct timespec mtimeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mtim;
}

// A missing or unreadable file reads as an empty array. A copy that is missing, compared with a
// non-empty source, therefore shows up as a mismatch and not as an error from the helper.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_* in a void helper ends only this helper, not the calling test. The file is closed, and
// its bytes handed to the system, when QFile goes out of scope on return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file below folder, relative to it, hidden ones included.
QStringList filesBelow(const QString& folder)
{
    // The paths are relative to folder and sorted, so tests can compare the result with literal
    // lists, whatever order the directory iteration gives.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A card folder with photos of random bytes and one old modification time,
// named and checked into an empty archive as the main window would before
// "Import".
struct ImportSetup {
    // Each setup has its own card and archive folders, so photos, copies and leftovers of one case
    // cannot reach another.
    QTemporaryDir card;
    QTemporaryDir archive;
    QTemporaryDir config;  // a settings file per setup, not per test process
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    // Members are built in declaration order, and app takes dialogs and shell by reference. Those
    // two are therefore declared above it.
    AppState app{dialogs, shell};
    NamingState naming;
    // Filled in two steps: the constructor sets the paths and the numbering, and nameAndCheck sets
    // gridRowCount. Tests may change single fields in between.
    ImportRunInput input;
    // One ordered log shared by the window callbacks and the read-ahead's StopThread.
    // expectStopped and the first test compare the whole sequence, so the order of the run's calls
    // is checked and not only the set of calls.
    QStringList windowCalls;
    // Records when the run stops the read-ahead, among the window's calls.
    struct RecordingReadAhead final : ReadAheadControl {
        QStringList& calls;
        // Holds a reference to the setup's windowCalls. This only works because the setup outlives
        // the read-ahead it owns.
        explicit RecordingReadAhead(QStringList& c) : calls(c) {}
        void StopThread() override { calls << "StopThread"; }
        // The remaining overrides do nothing. Only the moment of StopThread matters to these
        // tests.
        void FreeAllImages() override {}
        void resetRange() override {}
        void SwitchFilelistpointer(TPhotoList&, PhotoGrid*) override {}
        void BildbereichVorlesen(int) override {}
    } readAhead{windowCalls};
    // Three callbacks, each appending its own name. The one that takes a bool logs "enable" or
    // "disable", which is how the run's switching of the window shows up in windowCalls.
    ImportRunWindow window{[this] { windowCalls << "disableImport"; },
                           [this](bool on) { windowCalls << (on ? "enable" : "disable"); },
                           [this] { windowCalls << "clearGrid"; }};

    // With these settings, photos land in "<archive>/2024-06-01-Hochzeit/jpg" or ".../raw" under
    // names like "2024-06-01-Hochzeit-0001.JPG". A continuous numbering run may store
    // NaechsteNummer, and it goes into this setup's own ini file.
    ImportSetup()
    {
        app.store = SettingsStore(config.filePath(QStringLiteral("Lumora.ini")));
        app.settings.Ordnerformat = QStringLiteral("Importdatum-Prefix");
        app.settings.Fileformat = QStringLiteral("Importdatum-Prefix-Nummer");
        app.settings.Nummerformat = QStringLiteral("0000");
        app.settings.Separator = QStringLiteral("-");
        app.settings.RawOrdner = QStringLiteral("raw");
        app.settings.JpgOrdner = QStringLiteral("jpg");
        input.Quellpfad = card.path();
        input.Zielpfad = archive.path();
        input.Nummerierung = NumberingMode::Fortlaufend;
    }

    // Photo bytes of a size that takes more than one pass of a 1 MiB buffer.
    TBildrecord& photo(const QString& name, const QString& capture)
    {
        // addPhoto adds the row to the window's list. The row's Path points into the card folder,
        // so the run copies real bytes from there.
        TBildrecord& e = addPhoto(app.fileliste, name, capture);
        e.Path = card.filePath(name);
        // 1,500,000 bytes plus 0 to 4,095 more, so each photo takes two passes of a 1 MiB
        // (1,048,576-byte) buffer. Two photos of one test almost never share a size.
        QByteArray bytes(1'500'000 + int(QRandomGenerator::global()->bounded(4096)), Qt::Uninitialized);
        // Fills bytes.size()/4 random 32-bit words. For 1,500,000 bytes that is 375,000 words.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(e.Path, bytes);
        // Access and modification time both get kCardTime, nanoseconds included. expectCopied
        // later demands exactly these values on the copy.
        const struct timespec times[2] = {kCardTime, kCardTime};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(e.Path).constData(), times, 0), 0);
        return e;
    }
    void fivePhotos()
    {
        // Five JPGs named A to E with one capture time. In the tests they take rows 1 to 5, and
        // with continuous numbering they are copied to 0001 to 0005 in that order.
        for (const char* stem : {"A", "B", "C", "D", "E"})
            photo(QString::fromLatin1(stem) + ".JPG", kShotA);
    }

    // The default selection is the one the run tests use to take every photo. One test passes
    // another that leaves the RAW files out.
    void nameAndCheck(const ImportSelection& selection = {false, false, false, true})
    {
        // Import date "2024-06-01", prefix "Hochzeit" and start number "1" give the folder
        // "2024-06-01-Hochzeit" and numbers from 0001. NameAll must succeed, or the ASSERT ends
        // this helper and the test goes on without names.
        NamingInput namingInput{input.Zielpfad, QStringLiteral("2024-06-01"), QStringLiteral("Hochzeit"),
                                QStringLiteral("1")};
        ASSERT_TRUE(NameAll(app.fileliste, namingInput, app.settings, naming, dialogs));
        // The run and the check both get the list's count as the number of grid rows.
        input.gridRowCount = app.fileliste.count();
        // Both the first archive and the second (Sicherungspfad) go into the check. A
        // TwoArchiveImport sets the second in its constructor, so it is there before this is
        // called.
        checkImport(app.fileliste, input.gridRowCount, selection, {input.Zielpfad, input.Sicherungspfad});
    }
    // The read-ahead is attached for the run only: building the list in the
    // test stops it too, which is not the run's doing.
    ImportRunResult run(const SafeCopy::System& system = SafeCopy::kRealSystem)
    {
        // The read-ahead is attached only around runImport. A StopThread logged in windowCalls is
        // therefore the run's own and comes from no step of the test.
        app.attachReadAhead(&readAhead);
        ImportRunResult result = runImport(app, input, naming, window, system);
        app.attachReadAhead(nullptr);
        return result;
    }

    // The folder the naming produces from the fixed import date and prefix. The tests use it for
    // expected paths and for the messages that end a run.
    QString importFolder() const { return archive.filePath(QStringLiteral("2024-06-01-Hochzeit")); }
    // The line that tells the user what this run put into the archive.
    QString copiedLine(const QString& photos) const
    {
        // The closing sentence that the tests expect after every stop and every failure message.
        return "Dieser Import hat " + photos + " nach \"" + importFolder() +
               "\" kopiert; nur diese stammen aus diesem Import.";
    }
    QString target(int row) const
    {
        // cleanPath removes doubled separators between TargetFolder and TargetName. Without it,
        // paths compared with the message texts would differ by a slash.
        return QDir::cleanPath(app.fileliste[row].TargetFolder + u'/' + app.fileliste[row].TargetName);
    }
    void expectCopied(int row)
    {
        // Needs the source still on the card. After a run that deleted it, contentOf would give an
        // empty array and the comparison would fail.
        const TBildrecord& e = app.fileliste[row];
        EXPECT_EQ(contentOf(target(row)), contentOf(e.Path)) << target(row).toStdString();
        // Seconds and nanoseconds must both match, so a copy that keeps only whole seconds is
        // caught.
        const struct timespec t = mtimeOf(target(row));
        EXPECT_EQ(t.tv_sec, kCardTime.tv_sec);
        EXPECT_EQ(t.tv_nsec, kCardTime.tv_nsec);
    }
    // Stopped runs leave the window usable with "Import" off, and no
    // question.
    void expectStopped(const ImportRunResult& result, std::optional<WarnLevel> listWarningLevel)
    {
        // A stopped run gives no NaechsteNummer and stores none, asks no question and hides the
        // progress. The window log ends after "enable", with no second "disableImport" and no
        // "clearGrid" as at the end of a successful run.
        EXPECT_EQ(result.end, ImportRunEnd::Stopped);
        EXPECT_EQ(result.ListWarningLevel, listWarningLevel);
        EXPECT_TRUE(result.NaechsteNummer.isEmpty());
        EXPECT_TRUE(dialogs.questions.empty());
        EXPECT_FALSE(dialogs.progressVisible);
        EXPECT_EQ(windowCalls, (QStringList{"disableImport", "StopThread", "disable", "enable"}));
        EXPECT_EQ(app.store.read(QStringLiteral("NaechsteNummer")), QString());
    }
    void expectNoTemporaryFiles()
    {
        // Checks only the first archive, and only by the file name prefix. TwoArchiveImport adds
        // the same check for the second.
        for (const QString& file : filesBelow(archive.path()))
            EXPECT_FALSE(QFileInfo(file).fileName().startsWith(SafeCopy::kTempPrefix)) << file.toStdString();
    }
};

// Tests that need a fresh card and archive for each case build further ImportSetup objects inside
// the test body; the fixture's own setup is then unused.
class AnImport : public ::testing::Test, public ImportSetup {};
}  // namespace

// IMG_0001.JPG and IMG_0001.CR2 share a stem and get the same number 0001, while IMG_0002.JPG gets
// 0002. That is why the JPG folder holds 0001 and 0002 and the RAW folder holds 0001.
TEST_F(AnImport, copiesByteIdenticalFilesWithTheirTimesIntoTheKindFolders)
{
    photo("IMG_0001.JPG", kShotA);
    photo("IMG_0001.CR2", kShotA);
    photo("IMG_0002.JPG", kShotB);
    nameAndCheck();

    const ImportRunResult result = run();

    EXPECT_EQ(filesBelow(archive.path()),
              (QStringList{"2024-06-01-Hochzeit/jpg/2024-06-01-Hochzeit-0001.JPG",
                           "2024-06-01-Hochzeit/jpg/2024-06-01-Hochzeit-0002.JPG",
                           "2024-06-01-Hochzeit/raw/2024-06-01-Hochzeit-0001.CR2"}));
    for (int row = 1; row <= 3; ++row)
        expectCopied(row);
    // Without QuelleLoeschen the card keeps all three photos.
    EXPECT_EQ(filesBelow(card.path()).size(), 3);

    EXPECT_EQ(result.copied, 3);
    EXPECT_EQ(result.deleted, 0);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].caption, "Meldung");
    // The counts in the question are the run's copied and deleted numbers, here 3 and 0.
    EXPECT_EQ(dialogs.questions[0].text,
              "Import erfolgreich. \r\nimportierte Files: 3\r\ngelöschte Files:   0.\r\n"
              "Möchten Sie das Programm beenden?");
    EXPECT_EQ(dialogs.progressLabels.first(), "Bilder werden importiert");
    // The last label counts the copies done, here 3 of the 3 rows.
    EXPECT_EQ(dialogs.progressLabels.last(), "Bilder werden importiert Nr.: 3 von möglichen 3. Erledigt: 3");
    EXPECT_FALSE(dialogs.progressVisible);
    // After "enable" a successful run disables "Import" again and clears the grid. That is the
    // difference from expectStopped's log.
    EXPECT_EQ(windowCalls, (QStringList{"disableImport", "StopThread", "disable", "enable", "disableImport",
                                        "clearGrid"}));
    // No answer is scripted here, and the test expects Beenden as the end.
    EXPECT_EQ(result.end, ImportRunEnd::Beenden);
    EXPECT_FALSE(result.ListWarningLevel);
}

TEST_F(AnImport, deletesExactlyTheImportedSourcesAndGoesOnAfterNein)
{
    photo("A.JPG", kShotA);
    // B is marked Delete. The test expects it neither copied nor deleted, while its number 0002
    // stays taken: the archive gets 0001 and 0003.
    photo("B.JPG", kShotB).Mark = PhotoMark::Delete;
    photo("C.JPG", kShotC);
    // A RAW format the settings do not list: no photo to the scan.
    writeFile(card.filePath("DSC_0004.ARW"), "RAW");
    // The ARW file is not in the list, so it is neither copied nor deleted. It is reported as left
    // in the source.
    nameAndCheck();
    input.QuelleLoeschen = true;
    // "No" to the quit question makes the end Weiter instead of Beenden.
    dialogs.answers = {UserDialogs::Answer::No};
    // The copies must be complete before the first source goes.
    QStringList copiesAtFirstDelete;
    // Takes a snapshot of the archive at the first progress step of the delete phase. Both copies
    // must already be there, so no source goes before its copy is complete.
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressLabels.last().startsWith("Bilder werden gelöscht") &&
            copiesAtFirstDelete.isEmpty())
            copiesAtFirstDelete = filesBelow(archive.path());
    };

    const ImportRunResult result = run();

    // Two copies at the first delete, A and C.
    EXPECT_EQ(copiesAtFirstDelete.size(), 2);
    EXPECT_EQ(filesBelow(card.path()), (QStringList{"B.JPG", "DSC_0004.ARW"}));
    EXPECT_EQ(filesBelow(importFolder()),
              (QStringList{"jpg/2024-06-01-Hochzeit-0001.JPG", "jpg/2024-06-01-Hochzeit-0003.JPG"}));
    EXPECT_EQ(result.copied, 2);
    EXPECT_EQ(result.deleted, 2);
    // The card is not empty, and the question says what stayed.
    EXPECT_EQ(dialogs.questions.at(0).text,
              "Import erfolgreich. \r\nimportierte Files: 2\r\ngelöschte Files:   2.\r\n"
              "in der Quelle verblieben: 2 Files: .ARW (1), .JPG (1).\r\nMöchten Sie das Programm beenden?");
    // The delete label reads 3 of 3 although two sources were deleted.
    EXPECT_EQ(dialogs.progressLabels.last(), "Bilder werden gelöscht: 3 von 3");
    EXPECT_EQ(result.end, ImportRunEnd::Weiter);
}

TEST_F(AnImport, leavesOutTheRawFolderWhenNoRawIsSelectedAndFlattensAnEmptyOne)
{
    photo("A.JPG", kShotA);
    photo("A.CR2", kShotA);
    // This selection copies only the JPG. The RAW folder must not be created empty.
    nameAndCheck({false, false, true, false});
    run();
    EXPECT_EQ(filesBelow(importFolder()), QStringList{"jpg/2024-06-01-Hochzeit-0001.JPG"});
    EXPECT_FALSE(QFileInfo::exists(importFolder() + "/raw"));

    // The first run's folder is removed, so the second run writes into an empty import folder and
    // the file list compares cleanly.
    QDir(importFolder()).removeRecursively();
    // With no RAW folder set, the CR2 goes straight into the import folder, beside the "jpg"
    // folder.
    app.settings.RawOrdner.clear();
    nameAndCheck();
    run();
    EXPECT_EQ(filesBelow(importFolder()),
              (QStringList{"2024-06-01-Hochzeit-0001.CR2", "jpg/2024-06-01-Hochzeit-0001.JPG"}));
    expectNoTemporaryFiles();
}

// A cancel pressed while any copy runs, the last one included, ends the run
// before a single source is deleted.
TEST_F(AnImport, stopsOnAbbruchDuringAnyCopyWithoutDeletingAnySource)
{
    // Each value of cancelAt gets a fresh setup, so card, archive, dialogs and window log start
    // clean.
    for (int cancelAt = 1; cancelAt <= 5; ++cancelAt) {
        SCOPED_TRACE(cancelAt);
        ImportSetup t;
        t.fivePhotos();
        t.nameAndCheck();
        t.input.QuelleLoeschen = true;
        // The cancel is set at step cancelAt, and the test expects exactly cancelAt copies. The
        // copy of that step finishes, and the run stops before the next one.
        t.dialogs.onProgressStep = [&](int position) {
            if (position == cancelAt)
                t.app.ProgressCancelled = true;
        };

        const ImportRunResult result = t.run();

        EXPECT_EQ(filesBelow(t.importFolder()).size(), cancelAt);
        for (int row = 1; row <= cancelAt; ++row)
            t.expectCopied(row);
        // All five photos stay on the card, even when the cancel comes with the last copy.
        EXPECT_EQ(filesBelow(t.card.path()).size(), 5);
        EXPECT_EQ(t.dialogs.shown.last(),
                  "Vorgang abgebrochen. Bitte bereinigen Sie die neu erstellten Verzeichnisse!\n"
                  "Keine Quelldatei wurde gelöscht.\n" +
                      t.copiedLine(cancelAt == 1 ? "1 Foto" : QString::number(cancelAt) + " Fotos"));
        EXPECT_EQ(result.copied, cancelAt);
        t.expectStopped(result, std::nullopt);
    }
}

// Deleting cannot be stopped half way, so "Abbruch" is not offered there.
TEST_F(AnImport, offersNoAbbruchWhileItDeletesTheSources)
{
    fivePhotos();
    nameAndCheck();
    input.QuelleLoeschen = true;
    QList<bool> offeredWhileCopying;
    QList<bool> offeredWhileDeleting;
    // Each progress step is sorted by the current label: steps whose label starts "Bilder werden
    // gelöscht" count as deleting, all others as copying. The cancelOffered flag is recorded for
    // each.
    dialogs.onProgressStep = [&](int) {
        (dialogs.progressLabels.last().startsWith("Bilder werden gelöscht") ? offeredWhileDeleting
                                                                            : offeredWhileCopying)
            << dialogs.cancelOffered;
    };

    EXPECT_EQ(run().deleted, 5);
    // Five steps with a cancel button while copying, five without while deleting.
    EXPECT_EQ(offeredWhileCopying, QList<bool>(5, true));
    EXPECT_EQ(offeredWhileDeleting, QList<bool>(5, false));
}

TEST_F(AnImport, resetsAnAbbruchLeftFromAnEarlierOperation)
{
    photo("A.JPG", kShotA);
    nameAndCheck();
    // A cancel left over from earlier must be cleared when the run starts. Otherwise the test
    // would see no copy.
    app.ProgressCancelled = true;
    EXPECT_EQ(run().copied, 1);
}

TEST_F(AnImport, stopsAtAVanishedSourceNamingItAndKeepingTheCopiesBeforeIt)
{
    fivePhotos();
    nameAndCheck();
    input.QuelleLoeschen = true;
    // The third source goes after the check, so only the copy finds it missing.
    ASSERT_TRUE(QFile::remove(app.fileliste[3].Path));

    const ImportRunResult result = run();

    EXPECT_EQ(dialogs.shown.last(), "File konnte nicht kopiert werden: " + target(3) +
                                        ". Bitte bereinigen Sie das erstellte Verzeichnis.\n"
                                        "Das Foto \"" +
                                        app.fileliste[3].Path +
                                        "\" ist nicht mehr vorhanden.\n"
                                        "Keine Quelldatei wurde gelöscht.\n" +
                                        copiedLine("2 Fotos"));
    EXPECT_EQ(filesBelow(importFolder()),
              (QStringList{"jpg/2024-06-01-Hochzeit-0001.JPG", "jpg/2024-06-01-Hochzeit-0002.JPG"}));
    // Rows 1 and 2 are copied, row 3 is missing, and no source is deleted. Four of the five files
    // remain on the card.
    EXPECT_EQ(filesBelow(card.path()).size(), 4);
    EXPECT_EQ(result.copied, 2);
    expectStopped(result, WarnLevel::ImportFailed);
}

// Another program may write into the archive between the check and the copy.
TEST_F(AnImport, neverOverwritesAFileThatAppearedAtATargetAfterTheCheck)
{
    fivePhotos();
    nameAndCheck();
    input.QuelleLoeschen = true;
    // The file appears after nameAndCheck, so the check cannot have seen it. Only the copy step
    // meets it.
    ASSERT_TRUE(QDir().mkpath(app.fileliste[2].TargetFolder));
    writeFile(target(2), "someone else's photo");

    const ImportRunResult result = run();

    // The foreign file keeps its content.
    EXPECT_EQ(contentOf(target(2)), "someone else's photo");
    EXPECT_EQ(dialogs.shown.last(), "File konnte nicht kopiert werden: " + target(2) +
                                        ". Bitte bereinigen Sie das erstellte Verzeichnis.\n"
                                        "Am Ziel liegt bereits eine Datei dieses Namens.\n"
                                        "Keine Quelldatei wurde gelöscht.\n" +
                                        copiedLine("1 Foto"));
    expectCopied(1);
    // The run stops at row 2, so row 3 is never copied.
    EXPECT_FALSE(QFileInfo::exists(target(3)));
    EXPECT_EQ(filesBelow(card.path()).size(), 5);
    expectNoTemporaryFiles();
    expectStopped(result, WarnLevel::ImportFailed);
}

TEST_F(AnImport, stopsWithTheFolderAndTheReasonWhenAFolderCannotBeCreated)
{
    struct Case {
        const char* what;
        std::function<void(ImportSetup&)> arrange;
        QString folder;  // below the archive
        QString reason;  // %1: the archive
    };
    // Each case gets its own setup. The folder is given relative to the archive, and %1 in the
    // reason is replaced by the archive path.
    const std::vector<Case> cases = {
        {"missing target root", [](ImportSetup& t) { t.input.Zielpfad = t.archive.filePath("fehlt"); },
         "fehlt/2024-06-01-Hochzeit", "\"%1/fehlt\" ist nicht vorhanden."},
        {"a file where the RAW folder goes",
         [](ImportSetup& t) {
             // The import folder is made and a plain file is put where the "raw" folder would go.
             ASSERT_TRUE(QDir().mkpath(t.importFolder()));
             writeFile(t.importFolder() + "/raw", "");
         },
         "2024-06-01-Hochzeit/raw", "An dieser Stelle liegt bereits eine Datei."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportSetup t;
        t.photo("A.JPG", kShotA);
        t.photo("A.CR2", kShotA);
        c.arrange(t);
        t.nameAndCheck();

        const ImportRunResult result = t.run();

        EXPECT_EQ(t.dialogs.shown.last(), "Failed to create directory: " + t.archive.filePath(c.folder) +
                                              "\n" + c.reason.arg(t.archive.path()));
        EXPECT_EQ(result.copied, 0);
        // The first case leaves the archive empty. The second leaves one file: the one that the
        // arrange step put at "raw".
        EXPECT_EQ(filesBelow(t.archive.path()).size(), c.folder.startsWith("fehlt") ? 0 : 1);
        t.expectStopped(result, WarnLevel::ImportFailed);
    }
}

TEST_F(AnImport, stopsWithTheReasonWhenASourceCannotBeDeleted)
{
    photo("A.JPG", kShotA);
    photo("B.JPG", kShotB);
    nameAndCheck();
    input.QuelleLoeschen = true;
    // The card is pulled after the copies: the first delete finds nothing.
    dialogs.onProgressStep = [&](int position) {
        if (position == 2)
            QFile::remove(app.fileliste[1].Path);
    };

    const ImportRunResult result = run();

    EXPECT_EQ(dialogs.shown.last(), "File konnte nicht gelöscht werden: " + app.fileliste[1].Path +
                                        ". Bitte löschen Sie den Input manuell.\n\"" + app.fileliste[1].Path +
                                        "\" ist nicht vorhanden.\n" + copiedLine("2 Fotos"));
    EXPECT_EQ(result.copied, 2);
    EXPECT_EQ(result.deleted, 0);
    // The run stops at the first failed delete, so B's source is not deleted either.
    EXPECT_TRUE(QFileInfo::exists(app.fileliste[2].Path));
    expectStopped(result, WarnLevel::ImportFailed);
}

// The message keeps its text and adds, in German, why the copy failed.
TEST_F(AnImport, tellsWhyACopyFailed)
{
    struct Case {
        const char* what;
        std::function<bool(ImportSetup&, std::unique_ptr<SmallDisk>&)> arrange;  // false: cannot here
        QString reason;  // %1: the JPG folder, %2: the second target
    };
    // In each case the second copy fails and the first is already complete. %1 and %2 in the
    // reason are replaced by hand because they are not consecutive arg() markers.
    const std::vector<Case> cases = {
        {"name too long",
         [](ImportSetup& t, std::unique_ptr<SmallDisk>&) {
             // A 304-character name, longer than the usual 255-byte name limit of Linux file
             // systems.
             t.app.fileliste[2].TargetName = QString(300, u'n') + ".JPG";
             return true;
         },
         "Der Name \"%2\" ist zu lang."},
        {"disk full",
         [](ImportSetup& t, std::unique_ptr<SmallDisk>& disk) {
             // Room for the first photo only.
             EXPECT_TRUE(QDir().mkpath(t.importFolder() + "/jpg"));
             // A 2 MB file system mounted on the JPG folder. Each photo is about 1.5 MB, so the
             // first fits and the second does not.
             disk = std::make_unique<SmallDisk>(t.importFolder() + "/jpg", "2m");
             return disk->mounted();
         },
         "Auf dem Datenträger von \"%1\" ist kein Platz mehr frei."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportSetup t;
        t.photo("A.JPG", kShotA);
        t.photo("B.JPG", kShotB);
        t.nameAndCheck();
        std::unique_ptr<SmallDisk> disk;
        // A case whose arrange returns false is skipped with a note, and the loop goes on with the
        // next case.
        if (!c.arrange(t, disk)) {
            std::cout << "skipped (no mount allowed here): " << c.what << "\n";
            continue;
        }

        const ImportRunResult result = t.run();

        // Compared as std::string so that gtest prints a readable difference.
        EXPECT_EQ(
            t.dialogs.shown.last().toStdString(),
            QString("File konnte nicht kopiert werden: " + t.target(2) +
                    ". Bitte bereinigen Sie das erstellte Verzeichnis.\n" +
                    QString(c.reason).replace("%1", t.importFolder() + "/jpg").replace("%2", t.target(2)) +
                    "\n" + t.copiedLine("1 Foto"))
                .toStdString());
        t.expectCopied(1);
        t.expectNoTemporaryFiles();
        t.expectStopped(result, WarnLevel::ImportFailed);
    }
}

TEST_F(AnImport, tellsThatAReadOnlyArchiveCannotTakeTheFolder)
{
    // A 1 MB file system over the archive, made read-only. Where this cannot be mounted, the whole
    // test is skipped.
    SmallDisk disk(archive.path(), "1m");
    if (!disk.mounted() || !disk.makeReadOnly())
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    photo("A.JPG", kShotA);
    nameAndCheck();

    const ImportRunResult result = run();

    // The folder cannot be made, and the reason names the import folder.
    EXPECT_EQ(dialogs.shown.last(), "Failed to create directory: " + importFolder() +
                                        "\nDer Datenträger von \"" + importFolder() +
                                        "\" ist schreibgeschützt.");
    expectStopped(result, WarnLevel::ImportFailed);
}

// A crash leaves a hidden full-size temporary copy; the next import into
// that folder removes it, but never one that a running import still writes.
TEST_F(AnImport, removesTheTemporaryCopiesACrashLeftButNotThoseInUse)
{
    photo("A.JPG", kShotA);
    nameAndCheck();
    const QString folder = importFolder() + "/jpg";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Two files with the temporary prefix and one with a similar name that does not carry it. Each
    // is 1,000 bytes.
    const QString crashed = folder + "/" + SafeCopy::kTempPrefix + "crashed";
    const QString inUse = folder + "/" + SafeCopy::kTempPrefix + "running";
    const QString foreign = folder + "/lumora-import-not-ours";
    for (const QString& path : {crashed, inUse, foreign})
        writeFile(path, QByteArray(1000, 'x'));
    // The "running" file is held open with an exclusive flock for the whole run. The test expects
    // the run to leave a locked temporary copy alone.
    const int held = ::open(QFile::encodeName(inUse).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    run();
    ::close(held);

    // The crashed copy is gone, while the locked one and the foreign file stay beside the new
    // photo.
    EXPECT_EQ(filesBelow(folder), (QStringList{SafeCopy::kTempPrefix + "running",
                                               "2024-06-01-Hochzeit-0001.JPG", "lumora-import-not-ours"}));
}

// Each numbering mode gets a fresh setup with its own settings file, so a stored number cannot
// carry over to the next mode.
TEST_F(AnImport, carriesTheNumberOnAndStoresItOnlyWhenContinuous)
{
    for (const QString mode : {"fortlaufend", "manuell"}) {
        SCOPED_TRACE(mode.toStdString());
        ImportSetup t;
        t.input.Nummerierung = numberingModeOf(mode);
        t.photo("A.JPG", kShotA);
        t.photo("A.CR2", kShotA);
        t.photo("B.JPG", kShotB);
        t.nameAndCheck();

        const ImportRunResult result = t.run();

        // A.JPG and A.CR2 share 0001 and B.JPG takes 0002, so the next number is 3 in both modes.
        EXPECT_EQ(result.NaechsteNummer, "3");
        const bool continuous = mode == "fortlaufend";
        // Only continuous numbering writes the number to the store and to StoredNextNumber. In
        // manual mode StoredNextNumber stays 1.
        EXPECT_EQ(t.app.store.read(QStringLiteral("NaechsteNummer")), continuous ? "3" : "");
        EXPECT_EQ(t.app.settings.StoredNextNumber, continuous ? 3 : 1);
    }
}

TEST(ASafeCopy, reportsACopyWhoseSizeChangedBeforeTheFlush)
{
    QTemporaryDir dir;
    // A 70,000-byte copy and a 10-byte one. The second is cut to 5 bytes after its copy returned
    // and before the flush.
    writeFile(dir.filePath("a"), QByteArray(70'000, 'a'));
    writeFile(dir.filePath("b"), QByteArray(10, 'b'));
    SafeCopy copies;
    ASSERT_TRUE(copies.copy(dir.filePath("a"), dir.filePath("a2")));
    ASSERT_TRUE(copies.copy(dir.filePath("b"), dir.filePath("b2")));
    ASSERT_TRUE(QFile::resize(dir.filePath("b2"), 5));

    // The flush returns the path of the copy whose size no longer matches, and failure() gives
    // CopyChanged as its kind.
    EXPECT_EQ(copies.flush(), dir.filePath("b2"));
    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::CopyChanged);
}

// The system calls a test makes fail; the real ones otherwise.
struct FailingSystem {
    // Captureless lambdas reach the test's state only through statics. The constructor resets
    // them, so a new FailingSystem starts each test from zero.
    static inline int fsyncCalls = 0;
    static inline int fsyncError = 0;
    static inline int syncfsError = 0;

    FailingSystem() { fsyncCalls = fsyncError = syncfsError = 0; }
    static SafeCopy::System folderCannotBeOpened()
    {
        // The first entry always fails with EACCES, which takes away the descriptor that the file
        // system's flush would use.
        return {[](const char*) {
                    errno = EACCES;
                    return -1;
                },
                [](int fd) {
                    // Counts every fsync. It passes on to the real fsync while fsyncError is 0,
                    // and fails with that error once it is set.
                    ++fsyncCalls;
                    if (fsyncError == 0)
                        return ::fsync(fd);
                    errno = fsyncError;
                    return -1;
                },
                ::syncfs, SafeCopy::kRealSystem.writeOut};
    }
    static SafeCopy::System syncfsFails()
    {
        // A copy of the real system with only syncfs replaced. The call fails with syncfsError.
        SafeCopy::System system = SafeCopy::kRealSystem;
        system.syncfs = [](int) {
            errno = syncfsError;
            return -1;
        };
        return system;
    }
};

// Without a descriptor for the file system's flush each copy is synced on
// its own before it gets its name, and one that cannot be synced fails.
TEST(ASafeCopy, syncsEachCopyWhenItsFileSystemCannotBeOpenedForTheFlush)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a"), QByteArray(70'000, 'a'));
    writeFile(dir.filePath("b"), QByteArray(10, 'b'));
    FailingSystem failing;
    // With the folder unopenable, each copy is fsynced on its own. Two copies give two fsync
    // calls, and the later flush has nothing left to report.
    SafeCopy copies(FailingSystem::folderCannotBeOpened());

    ASSERT_TRUE(copies.copy(dir.filePath("a"), dir.filePath("a2")));
    ASSERT_TRUE(copies.copy(dir.filePath("b"), dir.filePath("b2")));
    EXPECT_EQ(FailingSystem::fsyncCalls, 2);
    EXPECT_EQ(copies.flush(), std::nullopt);

    // From here every fsync fails with EIO. The third copy fails with a Flush problem, and no a3
    // and no temporary file stay behind.
    FailingSystem::fsyncError = EIO;
    EXPECT_FALSE(copies.copy(dir.filePath("a"), dir.filePath("a3")));
    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::Flush);
    EXPECT_EQ(copies.failure().errorNumber, EIO);
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"a", "a2", "b", "b2"}));
}

TEST(ASafeCopy, reportsTheFirstCopyOfAFileSystemWhoseFlushFailed)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a"), QByteArray(10, 'a'));
    FailingSystem failing;
    // syncfs fails with ENOSPC. The copy itself succeeds, and the flush then names it as the first
    // copy on that file system.
    FailingSystem::syncfsError = ENOSPC;
    SafeCopy copies(FailingSystem::syncfsFails());
    ASSERT_TRUE(copies.copy(dir.filePath("a"), dir.filePath("a2")));

    EXPECT_EQ(copies.flush(), dir.filePath("a2"));
    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::Flush);
    EXPECT_EQ(copies.failure().errorNumber, ENOSPC);
}

TEST(ASafeCopy, copiesAnEmptyFileAndRefusesAFolderAsSource)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("leer"), {});
    ASSERT_TRUE(QDir(dir.path()).mkdir("ordner"));
    SafeCopy copies;

    // An empty file is copied. A folder as the source is refused without leaving an "ordner2", and
    // the flush then reports nothing.
    EXPECT_TRUE(copies.copy(dir.filePath("leer"), dir.filePath("leer2")));
    EXPECT_FALSE(copies.copy(dir.filePath("ordner"), dir.filePath("ordner2")));
    EXPECT_EQ(copies.flush(), std::nullopt);
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"leer", "leer2"}));
}

// The write-out before a copy is read back: counted, and from the given
// call on followed by a change of the copy's first block on the disk,
// written directly through a second descriptor.
struct CorruptingSystem {
    static inline int calls = 0;
    // Both statics are reset by the constructor. One CorruptingSystem per test or loop pass keeps
    // the count from running on.
    static inline int corruptFrom = 0;  // 0: never

    CorruptingSystem() { calls = corruptFrom = 0; }
    static SafeCopy::System system()
    {
        SafeCopy::System system = SafeCopy::kRealSystem;
        // Each write-out first goes to the real one and fails as it does. Only a successful one is
        // counted and may be followed by corruption.
        system.writeOut = [](int fd) {
            if (SafeCopy::kRealSystem.writeOut(fd) != 0)
                return -1;
            // With corruptFrom 2: call 1 has 1 < 2 and stays clean, and calls 2 and later are
            // corrupted. With corruptFrom 0 nothing is ever changed, and the count only records
            // how many read-backs happened.
            if (++calls < corruptFrom || corruptFrom == 0)
                return 0;
            corruptFirstBlockOnDisk(fd);
            return 0;
        };
        return system;
    }
};

// The second copy is changed on the disk after its flush: the run stops
// with the reason, that copy never gets its name, and no source goes.
TEST_F(AnImport, stopsAtACopyThatTheDiskDoesNotHoldAsWrittenAndKeepsEverySource)
{
    CorruptingSystem corrupting;
    // The second copy's first block is changed on the disk. Its read-back fails, and it is never
    // given its name.
    CorruptingSystem::corruptFrom = 2;
    photo("A.JPG", kShotA);
    photo("B.JPG", kShotB);
    photo("C.JPG", kShotC);
    nameAndCheck();
    input.QuelleLoeschen = true;

    const ImportRunResult result = run(CorruptingSystem::system());

    EXPECT_EQ(dialogs.shown.last().toStdString(),
              QString("File konnte nicht kopiert werden: " + target(2) +
                      ". Bitte bereinigen Sie das erstellte Verzeichnis.\n"
                      "Die Kopie stimmt nicht mit dem Original überein\n"
                      "Keine Quelldatei wurde gelöscht.\n" +
                      copiedLine("1 Foto"))
                  .toStdString());
    EXPECT_TRUE(QFile::exists(target(1)));
    // The second copy never gets its name, and the third is never attempted.
    EXPECT_FALSE(QFile::exists(target(2)));
    EXPECT_FALSE(QFile::exists(target(3)));
    expectNoTemporaryFiles();
    // Every source stays on the card, although QuelleLoeschen was set.
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(QFile::exists(app.fileliste[row].Path)) << row;
    EXPECT_EQ(result.deleted, 0);
    expectStopped(result, WarnLevel::ImportFailed);
}

// "ImportPruefen" decides, but a run that deletes its sources always checks.
TEST(AnImportRun, checksItsCopiesByContentWhenSetOrWhenItDeletesTheSources)
{
    // readBacks counts write-outs. The cases expect 2, one per photo, when either ImportPruefen or
    // QuelleLoeschen is set, and 0 when neither is.
    const struct {
        bool importPruefen;
        bool quelleLoeschen;
        int readBacks;
    } cases[] = {{true, false, 2}, {false, false, 0}, {false, true, 2}, {true, true, 2}};
    for (const auto& c : cases) {
        ImportSetup t;
        // Built before the run with corruptFrom 0, so the system only counts and never corrupts.
        CorruptingSystem counting;
        t.app.settings.ImportPruefen = c.importPruefen;
        t.photo("A.JPG", kShotA);
        t.photo("B.JPG", kShotB);
        t.nameAndCheck();
        t.input.QuelleLoeschen = c.quelleLoeschen;

        const ImportRunResult result = t.run(CorruptingSystem::system());

        EXPECT_EQ(result.copied, 2);
        EXPECT_EQ(CorruptingSystem::calls, c.readBacks) << c.importPruefen << c.quelleLoeschen;
        EXPECT_EQ(result.deleted, c.quelleLoeschen ? 2 : 0);
    }
}

// Every copy has its name when the flush of the target folder fails: the
// message names that step, not a photo, and says what became of the sources.
TEST_F(AnImport, namesTheFailedFlushOfTheTargetFolderAndThatEverySourceIsKept)
{
    FailingSystem failing;
    // Both copies get their names, and then the flush of the JPG folder's file system fails with
    // EIO.
    FailingSystem::syncfsError = EIO;
    photo("A.JPG", kShotA);
    photo("B.JPG", kShotB);
    nameAndCheck();
    input.QuelleLoeschen = true;

    const ImportRunResult result = run(FailingSystem::syncfsFails());

    // The message names the JPG folder whose flush failed, not a single photo.
    const QString folder = importFolder() + "/jpg";
    EXPECT_EQ(
        dialogs.shown.last().toStdString(),
        QString("Das abschließende Schreiben der Kopien auf den Datenträger des Zielordners \"" + folder +
                "\" ist fehlgeschlagen.\nLese- oder Schreibfehler des Datenträgers bei \"" + folder +
                "\".\nDie Quelldateien sind unverändert, keine wurde gelöscht. Die Kopien können "
                "unvollständig sein: Bitte bereinigen Sie das erstellte Verzeichnis und importieren Sie "
                "erneut.\n" +
                copiedLine("2 Fotos"))
            .toStdString());
    EXPECT_TRUE(QFile::exists(app.fileliste[1].Path));
    EXPECT_TRUE(QFile::exists(app.fileliste[2].Path));
    expectStopped(result, WarnLevel::ImportFailed);
}

// A killed import leaves its temporary copies behind, and the user seldom
// imports into the same folder again. The next import clears such leftovers
// from the folders it writes to and from the import folders of the last
// seven days (with their RAW and JPG folders), and nothing else.
TEST_F(AnImport, removesTheLeftoversOfKilledImportsFromItsFoldersAndThoseOfTheLastWeek)
{
    // A date format that matches the yyyy-MM-dd names that dayFolder builds, so the run can
    // recognise the folders of the last seven days.
    app.settings.Datumformat = QStringLiteral("YYYY-MM-DD");
    photo("A.JPG", kShotA);
    photo("A.CR2", kShotA);
    nameAndCheck();
    const QString leftover = SafeCopy::kTempPrefix + "killed";
    // Builds "<archive>/<date daysBack days ago><prefix>". With daysBack 3 and "-Taufe" that is
    // the folder of an import three days ago.
    const auto dayFolder = [this](int daysBack, const QString& prefix) {
        return archive.filePath(QDate::currentDate().addDays(-daysBack).toString("yyyy-MM-dd") + prefix);
    };
    const QString recent = dayFolder(3, "-Taufe");
    QTemporaryDir elsewhere;
    // Today's "-Verweis" folder is a link to a folder outside the archive. The test expects the
    // leftover in that outside folder to stay.
    ASSERT_TRUE(QFile::link(elsewhere.path(), dayFolder(0, "-Verweis")));
    // Removed: leftovers in this import's RAW folder and in the three-day-old folder itself, its
    // "raw" and its "jpg".
    const QStringList gone = {importFolder() + "/raw/" + leftover, recent + "/" + leftover,
                              recent + "/raw/" + leftover, recent + "/jpg/" + leftover};
    // Kept: a thirty-day-old folder, a subfolder that is neither RAW nor JPG, a name without the
    // prefix, the archive root, an unrelated folder, and the target of the link.
    const QStringList kept = {dayFolder(30, "-Taufe") + "/jpg/" + leftover, recent + "/Auswahl/" + leftover,
                              recent + "/jpg/lumora-import-killed",         archive.filePath(leftover),
                              archive.filePath("Sonstiges/" + leftover),    elsewhere.filePath(leftover)};
    // Every parent folder is created before its 1,000-byte file is written.
    for (const QString& path : gone + kept) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        writeFile(path, QByteArray(1000, 'x'));
    }

    const ImportRunResult result = run();

    EXPECT_EQ(result.copied, 2);
    for (const QString& path : gone)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

// ---- a second archive ("Sicherungspfad") ------------------------------------

namespace {
// The second archive is a temporary folder with a 64 MB file system mounted over it. Tests skip
// when that mount is refused.
struct TwoArchiveImport : ImportSetup {
    QTemporaryDir second;
    // A second archive is another disk than the card's and the first
    // archive's; false when this machine does not let the test mount one.
    SmallDisk secondDisk{second.path(), "64m"};

    // Set before nameAndCheck, so the check sees both archives.
    TwoArchiveImport() { input.Sicherungspfad = second.path(); }
    QString secondImportFolder() const
    {
        // cleanPath keeps the expected path equal to the one in the messages, whatever the form of
        // Sicherungspfad.
        return QDir::cleanPath(input.Sicherungspfad + "/2024-06-01-Hochzeit");
    }
    QString secondTarget(int row) const
    {
        // Builds the path through the "jpg" folder, so it fits JPG rows only.
        return secondImportFolder() + "/jpg/" + app.fileliste[row].TargetName;
    }
    QString copiedToBoth(const QString& photos) const
    {
        return "Dieser Import hat " + photos + " nach \"" + importFolder() + "\" und \"" +
               secondImportFolder() + "\" kopiert; nur diese stammen aus diesem Import.";
    }
    QMap<QString, QByteArray> cardContents() const
    {
        QMap<QString, QByteArray> contents;
        // Keys each card file's path to its bytes before the run, so the card can be compared
        // after a run that may have deleted.
        for (int row = 1; row < app.fileliste.count(); ++row)
            contents[app.fileliste[row].Path] = contentOf(app.fileliste[row].Path);
        return contents;
    }
    void expectCardAsBefore(const QMap<QString, QByteArray>& before) const
    {
        // A missing source reads as empty and so fails the comparison.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(contentOf(it.key()), it.value()) << it.key().toStdString();
    }
    // No temporary copy in either archive.
    void expectNoTemporaryFilesInEither()
    {
        // Checks both archives by the same file name prefix.
        expectNoTemporaryFiles();
        for (const QString& file : filesBelow(input.Sicherungspfad))
            EXPECT_FALSE(QFileInfo(file).fileName().startsWith(SafeCopy::kTempPrefix)) << file.toStdString();
    }
};

// Writes into folder until its disk is full, as another program might.
void fillUp(const QString& folder)
{
    // Writes 64 KiB chunks until a write or a flush falls short. The file stays, and takes up the
    // rest of the disk.
    QFile filler(folder + "/andere-daten.bin");
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray chunk(64 * 1024, 'f');
    while (filler.write(chunk) == chunk.size() && filler.flush()) {
    }
}
}  // namespace

// Through the run as the button starts it: both archives end up holding the
// card byte for byte, and the card is emptied only once both are flushed.
TEST(AnImportWithASecondArchive, copiesTheCardIntoBothAndEmptiesItOnlyAfterBoth)
{
    TwoArchiveImport t;
    // The fixture's 64 MB disk could not be mounted, so the test is skipped.
    if (!t.secondDisk.mounted())
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    t.photo("IMG_0001.JPG", kShotA);
    t.photo("IMG_0001.CR2", kShotA);
    t.photo("IMG_0002.JPG", kShotB);
    t.nameAndCheck();
    t.input.QuelleLoeschen = true;
    const QMap<QString, QByteArray> card = t.cardContents();
    QStringList firstAtFirstDelete;
    QStringList secondAtFirstDelete;
    // At the first delete step both archives are listed. They must already match the final lists,
    // so the card is emptied only after both copies exist.
    t.dialogs.onProgressStep = [&](int) {
        if (t.dialogs.progressLabels.last().startsWith("Bilder werden gelöscht") &&
            firstAtFirstDelete.isEmpty()) {
            firstAtFirstDelete = filesBelow(t.archive.path());
            secondAtFirstDelete = filesBelow(t.second.path());
        }
    };

    const ImportRunResult result = t.run();

    const QStringList expected{"2024-06-01-Hochzeit/jpg/2024-06-01-Hochzeit-0001.JPG",
                               "2024-06-01-Hochzeit/jpg/2024-06-01-Hochzeit-0002.JPG",
                               "2024-06-01-Hochzeit/raw/2024-06-01-Hochzeit-0001.CR2"};
    EXPECT_EQ(firstAtFirstDelete, expected);
    EXPECT_EQ(secondAtFirstDelete, expected);
    EXPECT_EQ(filesBelow(t.archive.path()), expected);
    EXPECT_EQ(filesBelow(t.second.path()), expected);
    for (int row = 1; row <= 3; ++row) {
        const QString relative = QDir(t.archive.path()).relativeFilePath(t.target(row));
        EXPECT_EQ(contentOf(t.archive.filePath(relative)), card.value(t.app.fileliste[row].Path)) << row;
        EXPECT_EQ(contentOf(t.second.filePath(relative)), card.value(t.app.fileliste[row].Path)) << row;
        // The second copy must keep the nanoseconds of the card time too.
        const struct timespec time = mtimeOf(t.second.filePath(relative));
        EXPECT_EQ(time.tv_nsec, kCardTime.tv_nsec);
    }
    // All three sources are deleted and the card folder is empty.
    EXPECT_EQ(filesBelow(t.card.path()), QStringList());
    EXPECT_EQ(result.copied, 3);
    EXPECT_EQ(result.deleted, 3);
    EXPECT_EQ(result.end, ImportRunEnd::Beenden);
}

// Refused with its reason before a folder is made or a photo copied.
TEST(AnImportWithASecondArchive, refusesOneThatCannotTakeThePhotosBeforeAnythingIsCopied)
{
    struct Case {
        const char* what;
        // Sets up the second archive; false when this machine cannot.
        std::function<bool(TwoArchiveImport&, std::unique_ptr<SmallDisk>&)> arrange;
        QString message;  // %1: the second archive's text, %2: the target root, %3: the card
    };
    // Each message for a second archive in the same place as the first, or inside it, ends with
    // this sentence.
    const QString elsewhere =
        "Eine Sicherung gehört in einen eigenen Ordner, am besten auf einem anderen Datenträger.";
    const std::vector<Case> cases = {
        {"missing (a disk not plugged in)",
         [](TwoArchiveImport& t, std::unique_ptr<SmallDisk>&) {
             // A folder that does not exist, as with a disk that is not plugged in.
             t.input.Sicherungspfad = t.second.filePath("fehlt");
             return true;
         },
         "Der Sicherungspfad \"%1\" ist kein vorhandener Ordner. Bitte schließen Sie den Datenträger an oder "
         "wählen Sie einen anderen Sicherungspfad."},
        {"the target root, spelt differently",
         [](TwoArchiveImport& t, std::unique_ptr<SmallDisk>&) {
             // The archive's own path with "/./" appended, so only a comparison after normalising
             // shows that it is the same folder.
             t.input.Sicherungspfad = t.archive.path() + "/./";
             return true;
         },
         "Der Sicherungspfad \"%1\" ist derselbe Ordner wie der Zielpfad \"%2\". " + elsewhere},
        {"inside the target root, through a link",
         [](TwoArchiveImport& t, std::unique_ptr<SmallDisk>&) {
             // A link in the second folder points to a folder inside the archive. Only after
             // resolving the link does the second archive turn out to lie in the first.
             EXPECT_TRUE(QDir().mkpath(t.archive.filePath("Sicherung")));
             EXPECT_TRUE(QFile::link(t.archive.filePath("Sicherung"), t.second.filePath("verweis")));
             t.input.Sicherungspfad = t.second.filePath("verweis");
             return true;
         },
         "Der Sicherungspfad \"%1\" liegt im Zielpfad \"%2\". " + elsewhere},
        {"read-only",
         [](TwoArchiveImport& t, std::unique_ptr<SmallDisk>& disk) {
             // A 1 MB read-only file system over the second folder.
             disk = std::make_unique<SmallDisk>(t.second.path(), "1m");
             return disk->mounted() && disk->makeReadOnly();
         },
         "In den Sicherungspfad \"%1\" kann nicht geschrieben werden.\nDer Datenträger von \"%1\" ist "
         "schreibgeschützt."},
        {"the mount point of an unplugged disk, beside the target root",
         [](TwoArchiveImport& t, std::unique_ptr<SmallDisk>&) {
             // A folder under config, which is on the same file system as the archive, so the
             // second copy would sit on the first's disk.
             t.input.Sicherungspfad = t.config.filePath("media/Sicherung");
             return QDir().mkpath(t.input.Sicherungspfad);
         },
         "Der Sicherungspfad \"%1\" liegt auf demselben Datenträger wie der Zielpfad \"%2\". Dort wäre die "
         "Sicherung keine zweite Kopie. Ist der Datenträger der Sicherung angeschlossen? Bitte schließen Sie "
         "ihn an oder wählen Sie einen Sicherungspfad auf einem anderen Datenträger. Es wurde nichts "
         "kopiert."},
        {"on the card",
         [](TwoArchiveImport& t, std::unique_ptr<SmallDisk>& disk) {
             // The archive on a disk of its own, the card's folder beside the photos.
             disk = std::make_unique<SmallDisk>(t.archive.path(), "64m");
             // The archive gets a disk of its own, and the second archive becomes a folder on the
             // card's disk.
             t.input.Sicherungspfad = t.card.filePath("Sicherung");
             return disk->mounted() && QDir().mkpath(t.input.Sicherungspfad);
         },
         "Der Sicherungspfad \"%1\" liegt auf demselben Datenträger wie der Quellpfad \"%3\". Dort wäre die "
         "Sicherung keine zweite Kopie, und mit der Quelle gelöscht oder formatiert ginge sie mit verloren. "
         "Bitte wählen Sie einen Sicherungspfad auf einem anderen Datenträger. Es wurde nichts kopiert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoArchiveImport t;
        // GTEST_SKIP inside the loop ends the whole test, not just this case.
        if (!t.secondDisk.mounted())
            GTEST_SKIP() << "this machine does not let the test mount a file system";
        t.photo("A.JPG", kShotA);
        t.nameAndCheck();
        t.input.QuelleLoeschen = true;
        std::unique_ptr<SmallDisk> disk;
        if (!c.arrange(t, disk)) {
            std::cout << "skipped (no mount allowed here): " << c.what << "\n";
            continue;
        }

        const ImportRunResult result = t.run();

        // The placeholders are replaced by hand with the second archive, the archive and the card
        // paths.
        EXPECT_EQ(t.dialogs.shown.last().toStdString(), QString(c.message)
                                                            .replace("%1", t.input.Sicherungspfad)
                                                            .replace("%2", t.archive.path())
                                                            .replace("%3", t.card.path())
                                                            .toStdString());
        // Refused before anything was made: no import folder in either archive, the card is kept,
        // and there are no copies.
        EXPECT_FALSE(QFileInfo::exists(t.importFolder()));
        EXPECT_FALSE(QFileInfo::exists(t.secondImportFolder()));
        EXPECT_TRUE(QFileInfo::exists(t.app.fileliste[1].Path));
        EXPECT_EQ(result.copied, 0);
        t.expectStopped(result, WarnLevel::ImportFailed);
    }
}

// A second archive on a small disk of its own (tmpfs). Too small from the
// start, the run says so before the first copy; filled by another program
// during the run, it stops at the copy that no longer fits. Either way the
// card keeps every photo and the first archive holds only whole, checked
// copies under their names, no temporary file and no part of a photo.
TEST(AnImportWithASecondArchive, stopsAtAFullSecondArchiveAndKeepsTheCard)
{
    struct Case {
        const char* what;
        const char* size;
        bool fillDuringTheRun;
        int copiedBefore;
    };
    // 2 MB cannot hold three photos of about 1.5 MB each, so the check refuses. 5 MB holds them
    // until fillUp, after the first copy, takes the rest of the disk.
    const Case cases[] = {{"too small from the start", "2m", false, 0},
                          {"filled during the run", "5m", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoArchiveImport t;
        // The small disk is mounted over the second folder, on top of the fixture's own disk.
        SmallDisk disk(t.second.path(), c.size);
        if (!disk.mounted())
            GTEST_SKIP() << "this machine does not let the test mount a file system";
        t.photo("A.JPG", kShotA);
        t.photo("B.JPG", kShotB);
        t.photo("C.JPG", kShotC);
        t.nameAndCheck();
        t.input.QuelleLoeschen = true;
        const QMap<QString, QByteArray> card = t.cardContents();
        if (c.fillDuringTheRun)
            t.dialogs.onProgressStep = [&](int position) {
                if (position == 1)
                    fillUp(t.second.path());
            };

        const ImportRunResult result = t.run();

        const QString message = t.dialogs.shown.last();
        if (c.fillDuringTheRun) {
            EXPECT_EQ(
                message.toStdString(),
                QString("File konnte nicht kopiert werden: " + t.secondTarget(2) +
                        ". Bitte bereinigen Sie das erstellte Verzeichnis.\nAuf dem Datenträger von \"" +
                        t.secondImportFolder() +
                        "/jpg\" ist kein Platz mehr frei.\nKeine Quelldatei wurde gelöscht.\n" +
                        t.copiedToBoth("1 Foto"))
                    .toStdString());
        } else {
            // Only the start and the end are compared, because the needed MB depend on the random
            // photo sizes.
            EXPECT_TRUE(message.startsWith("Auf dem Datenträger des Sicherungspfads \"" + t.second.path() +
                                           "\" ist nicht genug Platz frei: Die Fotos brauchen "))
                << message.toStdString();
            EXPECT_TRUE(message.endsWith(" MB. Es wurde nichts kopiert.")) << message.toStdString();
            // Refused before anything was made: no empty import folder in either archive.
            EXPECT_FALSE(QFileInfo::exists(t.importFolder()));
            EXPECT_FALSE(QFileInfo::exists(t.secondImportFolder()));
        }
        // copiedBefore is 0 or 1. That many photos sit complete in the first archive, and the same
        // number of rows are checked by expectCopied.
        EXPECT_EQ(result.copied, c.copiedBefore);
        EXPECT_EQ(filesBelow(t.importFolder()).size(), c.copiedBefore);
        for (int row = 1; row <= c.copiedBefore; ++row)
            t.expectCopied(row);
        t.expectNoTemporaryFilesInEither();
        // Every card file keeps its bytes and none is deleted, whichever case stopped the run.
        t.expectCardAsBefore(card);
        EXPECT_EQ(result.deleted, 0);
        t.expectStopped(result, WarnLevel::ImportFailed);
    }
}
