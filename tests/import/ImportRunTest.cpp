// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeDesktopShell.h"
#include "ImportCheck.h"
#include "ImportRun.h"
#include "Naming.h"
#include "PhotoFixtures.h"
#include "SafeCopy.h"
#include "ScriptedDialogs.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
const QString kShotA = QStringLiteral("2024:05:30 14:12:00");
const QString kShotB = QStringLiteral("2024:05:30 14:13:00");
const QString kShotC = QStringLiteral("2024:05:30 14:14:00");

// A modification time with nanoseconds, so that a copy that keeps only
// whole seconds is caught.
const struct timespec kCardTime = {1717243920, 123456789};

struct timespec mtimeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mtim;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file below folder, relative to it, hidden ones included.
QStringList filesBelow(const QString& folder)
{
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
    QTemporaryDir card;
    QTemporaryDir archive;
    QTemporaryDir config;  // a settings file per setup, not per test process
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    NamingState naming;
    ImportRunInput input;
    QStringList windowCalls;
    ImportRunWindow window{[this] { windowCalls << "StopThread"; },
                           [this] { windowCalls << "disableImport"; },
                           [this](bool on) { windowCalls << (on ? "enable" : "disable"); },
                           [this] { windowCalls << "clearGrid"; }};

    ImportSetup()
    {
        app.store = SettingsStore(config.filePath(QStringLiteral("Lumora.ini")));
        app.settings.Ordnerformat = QStringLiteral("Importdatum-Prefix");
        app.settings.Fileformat = QStringLiteral("Importdatum-Prefix-Nummer");
        app.settings.Nummerformat = QStringLiteral("0000");
        app.settings.Trennzeichen = QStringLiteral("-");
        app.settings.RawOrdner = QStringLiteral("raw");
        app.settings.JpgOrdner = QStringLiteral("jpg");
        input.Zielpfad = archive.path();
        input.Nummerierung = QStringLiteral("fortlaufend");
    }

    // Photo bytes of a size that takes more than one pass of a 1 MiB buffer.
    TBildrecord& photo(const QString& name, const QString& capture)
    {
        TBildrecord& e = addPhoto(app.fileliste, name, capture);
        e.Path = card.filePath(name);
        QByteArray bytes(1'500'000 + int(QRandomGenerator::global()->bounded(4096)), Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(e.Path, bytes);
        const struct timespec times[2] = {kCardTime, kCardTime};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(e.Path).constData(), times, 0), 0);
        return e;
    }
    void fivePhotos()
    {
        for (const char* stem : {"A", "B", "C", "D", "E"})
            photo(QString::fromLatin1(stem) + ".JPG", kShotA);
    }

    void nameAndCheck(const ImportSelection& selection = {false, false, false, true})
    {
        NamingInput namingInput{input.Zielpfad, QStringLiteral("2024-06-01"), QStringLiteral("Hochzeit"),
                                QStringLiteral("1")};
        ASSERT_TRUE(NameAll(app.fileliste, namingInput, app.settings, naming, dialogs));
        input.gridRowCount = app.fileliste.count();
        SG1CheckFiles(app.fileliste, input.gridRowCount, selection);
    }
    ImportRunResult run() { return btnImportClick(app, input, naming, window); }

    QString importFolder() const { return archive.filePath(QStringLiteral("2024-06-01-Hochzeit")); }
    QString target(int row) const
    {
        return QDir::cleanPath(app.fileliste[row].TargetFolder + u'/' + app.fileliste[row].TargetName);
    }
    void expectCopied(int row)
    {
        const TBildrecord& e = app.fileliste[row];
        EXPECT_EQ(contentOf(target(row)), contentOf(e.Path)) << target(row).toStdString();
        const struct timespec t = mtimeOf(target(row));
        EXPECT_EQ(t.tv_sec, kCardTime.tv_sec);
        EXPECT_EQ(t.tv_nsec, kCardTime.tv_nsec);
    }
    // Stopped runs leave the window usable with "Import" off, and no
    // question.
    void expectStopped(const ImportRunResult& result, const QString& listWarningLevel)
    {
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
        for (const QString& file : filesBelow(archive.path()))
            EXPECT_FALSE(QFileInfo(file).fileName().startsWith(SafeCopy::kTempPrefix)) << file.toStdString();
    }
};

class AnImport : public ::testing::Test, public ImportSetup {};
}  // namespace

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
    EXPECT_EQ(filesBelow(card.path()).size(), 3);

    EXPECT_EQ(result.copied, 3);
    EXPECT_EQ(result.deleted, 0);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].caption, "Meldung");
    EXPECT_EQ(dialogs.questions[0].text,
              "Import erfolgreich. \r\nimportierte Files: 3\r\ngelöschte Files:   0.\r\n"
              "Möchten Sie das Programm beenden?");
    EXPECT_EQ(dialogs.progressLabels.first(), "Bilder werden importiert");
    EXPECT_EQ(dialogs.progressLabels.last(), "Bilder werden importiert Nr.: 3 von möglichen 3. Erledigt: 3");
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_EQ(windowCalls, (QStringList{"disableImport", "StopThread", "disable", "enable", "disableImport",
                                        "clearGrid"}));
    EXPECT_EQ(result.end, ImportRunEnd::Beenden);
    EXPECT_TRUE(result.ListWarningLevel.isEmpty());
}

TEST_F(AnImport, deletesExactlyTheImportedSourcesAndGoesOnAfterNein)
{
    photo("A.JPG", kShotA);
    photo("B.JPG", kShotB).Mark = QStringLiteral("D");
    photo("C.JPG", kShotC);
    nameAndCheck();
    input.QuelleLoeschen = true;
    dialogs.answers = {UserDialogs::Answer::No};
    // The copies must be complete before the first source goes.
    QStringList copiesAtFirstDelete;
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressLabels.last().startsWith("Bilder werden gelöscht") &&
            copiesAtFirstDelete.isEmpty())
            copiesAtFirstDelete = filesBelow(archive.path());
    };

    const ImportRunResult result = run();

    EXPECT_EQ(copiesAtFirstDelete.size(), 2);
    EXPECT_EQ(filesBelow(card.path()), QStringList{"B.JPG"});
    EXPECT_EQ(filesBelow(importFolder()),
              (QStringList{"jpg/2024-06-01-Hochzeit-0001.JPG", "jpg/2024-06-01-Hochzeit-0003.JPG"}));
    EXPECT_EQ(result.copied, 2);
    EXPECT_EQ(result.deleted, 2);
    EXPECT_TRUE(dialogs.questions.at(0).text.contains("importierte Files: 2\r\ngelöschte Files:   2."));
    EXPECT_EQ(dialogs.progressLabels.last(), "Bilder werden gelöscht: 3 von 3");
    EXPECT_EQ(result.end, ImportRunEnd::Weiter);
}

TEST_F(AnImport, leavesOutTheRawFolderWhenNoRawIsSelectedAndFlattensAnEmptyOne)
{
    photo("A.JPG", kShotA);
    photo("A.CR2", kShotA);
    nameAndCheck({false, false, true, false});
    run();
    EXPECT_EQ(filesBelow(importFolder()), QStringList{"jpg/2024-06-01-Hochzeit-0001.JPG"});
    EXPECT_FALSE(QFileInfo::exists(importFolder() + "/raw"));

    QDir(importFolder()).removeRecursively();
    app.settings.RawOrdner.clear();
    nameAndCheck();
    run();
    EXPECT_EQ(filesBelow(importFolder()),
              (QStringList{"2024-06-01-Hochzeit-0001.CR2", "jpg/2024-06-01-Hochzeit-0001.JPG"}));
    expectNoTemporaryFiles();
}

TEST_F(AnImport, stopsOnAbbruchAfterTwoOfFiveCopiesWithoutDeletingAnySource)
{
    fivePhotos();
    nameAndCheck();
    input.QuelleLoeschen = true;
    dialogs.onProgressStep = [&](int position) {
        if (position == 2)
            app.ProgressCancelled = true;
    };

    const ImportRunResult result = run();

    EXPECT_EQ(filesBelow(importFolder()),
              (QStringList{"jpg/2024-06-01-Hochzeit-0001.JPG", "jpg/2024-06-01-Hochzeit-0002.JPG"}));
    expectCopied(1);
    expectCopied(2);
    EXPECT_EQ(filesBelow(card.path()).size(), 5);
    EXPECT_EQ(dialogs.shown.last(),
              "Vorgang abgebrochen. Bitte bereinigen Sie die neu erstellten Verzeichnisse!");
    EXPECT_EQ(result.copied, 2);
    expectStopped(result, QString());
}

TEST_F(AnImport, resetsAnAbbruchLeftFromAnEarlierOperation)
{
    photo("A.JPG", kShotA);
    nameAndCheck();
    app.ProgressCancelled = true;
    EXPECT_EQ(run().copied, 1);
}

TEST_F(AnImport, failsWithF2AtAVanishedSourceKeepingTheCopiesBeforeIt)
{
    fivePhotos();
    nameAndCheck();
    input.QuelleLoeschen = true;
    ASSERT_TRUE(QFile::remove(app.fileliste[3].Path));

    const ImportRunResult result = run();

    EXPECT_EQ(dialogs.shown.last(), "File konnte nicht kopiert werden: " + target(3) +
                                        ". Bitte bereinigen Sie das erstellte Verzeichnis.");
    EXPECT_EQ(filesBelow(importFolder()),
              (QStringList{"jpg/2024-06-01-Hochzeit-0001.JPG", "jpg/2024-06-01-Hochzeit-0002.JPG"}));
    EXPECT_EQ(filesBelow(card.path()).size(), 4);
    EXPECT_EQ(result.copied, 2);
    expectStopped(result, QStringLiteral("4"));
}

// Another program may write into the archive between the check and the copy.
TEST_F(AnImport, neverOverwritesAFileThatAppearedAtATargetAfterTheCheck)
{
    fivePhotos();
    nameAndCheck();
    input.QuelleLoeschen = true;
    ASSERT_TRUE(QDir().mkpath(app.fileliste[2].TargetFolder));
    writeFile(target(2), "someone else's photo");

    const ImportRunResult result = run();

    EXPECT_EQ(contentOf(target(2)), "someone else's photo");
    EXPECT_EQ(dialogs.shown.last(), "File konnte nicht kopiert werden: " + target(2) +
                                        ". Bitte bereinigen Sie das erstellte Verzeichnis.");
    expectCopied(1);
    EXPECT_FALSE(QFileInfo::exists(target(3)));
    EXPECT_EQ(filesBelow(card.path()).size(), 5);
    expectNoTemporaryFiles();
    expectStopped(result, QStringLiteral("4"));
}

TEST_F(AnImport, failsWithF1WhenAFolderCannotBeCreated)
{
    struct Case {
        const char* what;
        std::function<void(ImportSetup&)> arrange;
        QString folder;  // below the archive
    };
    const std::vector<Case> cases = {
        {"missing target root", [](ImportSetup& t) { t.input.Zielpfad = t.archive.filePath("fehlt"); },
         "fehlt/2024-06-01-Hochzeit"},
        {"a file where the RAW folder goes",
         [](ImportSetup& t) {
             ASSERT_TRUE(QDir().mkpath(t.importFolder()));
             writeFile(t.importFolder() + "/raw", "");
         },
         "2024-06-01-Hochzeit/raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportSetup t;
        t.photo("A.JPG", kShotA);
        t.photo("A.CR2", kShotA);
        c.arrange(t);
        t.nameAndCheck();

        const ImportRunResult result = t.run();

        EXPECT_EQ(t.dialogs.shown.last(), "Failed to create directory: " + t.archive.filePath(c.folder));
        EXPECT_EQ(result.copied, 0);
        EXPECT_EQ(filesBelow(t.archive.path()).size(), c.folder.startsWith("fehlt") ? 0 : 1);
        t.expectStopped(result, QStringLiteral("4"));
    }
}

TEST_F(AnImport, failsWithF3WhenASourceCannotBeDeleted)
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
                                        ". Bitte löschen Sie den Input manuell.");
    EXPECT_EQ(result.copied, 2);
    EXPECT_EQ(result.deleted, 0);
    EXPECT_TRUE(QFileInfo::exists(app.fileliste[2].Path));
    expectStopped(result, QStringLiteral("4"));
}

TEST_F(AnImport, carriesTheNumberOnAndStoresItOnlyWhenContinuous)
{
    for (const QString mode : {"fortlaufend", "manuell"}) {
        SCOPED_TRACE(mode.toStdString());
        ImportSetup t;
        t.input.Nummerierung = mode;
        t.photo("A.JPG", kShotA);
        t.photo("A.CR2", kShotA);
        t.photo("B.JPG", kShotB);
        t.nameAndCheck();

        const ImportRunResult result = t.run();

        EXPECT_EQ(result.NaechsteNummer, "3");
        const bool continuous = mode == "fortlaufend";
        EXPECT_EQ(t.app.store.read(QStringLiteral("NaechsteNummer")), continuous ? "3" : "");
        EXPECT_EQ(t.app.settings.StoredNextNumber, continuous ? 3 : 1);
    }
}

TEST(ASafeCopy, reportsACopyWhoseSizeChangedBeforeTheFlush)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a"), QByteArray(70'000, 'a'));
    writeFile(dir.filePath("b"), QByteArray(10, 'b'));
    SafeCopy copies;
    ASSERT_TRUE(copies.copy(dir.filePath("a"), dir.filePath("a2")));
    ASSERT_TRUE(copies.copy(dir.filePath("b"), dir.filePath("b2")));
    ASSERT_TRUE(QFile::resize(dir.filePath("b2"), 5));

    EXPECT_EQ(copies.flush(), dir.filePath("b2"));
    EXPECT_FALSE(copies.errorText().isEmpty());
}

TEST(ASafeCopy, copiesAnEmptyFileAndRefusesAFolderAsSource)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("leer"), {});
    ASSERT_TRUE(QDir(dir.path()).mkdir("ordner"));
    SafeCopy copies;

    EXPECT_TRUE(copies.copy(dir.filePath("leer"), dir.filePath("leer2")));
    EXPECT_FALSE(copies.copy(dir.filePath("ordner"), dir.filePath("ordner2")));
    EXPECT_EQ(copies.flush(), std::nullopt);
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"leer", "leer2"}));
}
