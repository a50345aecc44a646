// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportRecord.h"

#include "AppState.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "ImportCheck.h"
#include "ImportRun.h"
#include "Naming.h"
#include "PhotoFixtures.h"
#include "QtPrinters.h"
#include "ReadAhead.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "SourceScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using namespace lumora;

namespace {

using camera::cameraJpg;
using camera::noiseJpeg;

const std::string kTen = "2024:05:30 10:00:00";
const std::string kEleven = "2024:05:30 11:00:00";

const QString kBeschaedigt = QStringLiteral(
    "Die Liste der bereits importierten Fotos war beschädigt. Sie wurde als \"%1\" aufbewahrt und neu "
    "angelegt: Fotos früherer Importe werden nicht mehr als bereits importiert erkannt.");
const QString kNichtBenutzbarAnfang =
    QStringLiteral("Die Liste der bereits importierten Fotos \"%1\" kann nicht benutzt werden: ");

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int filesBelow(const QString& folder)
{
    int n = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

// A card, an archive and a record of their own, driven as the main window
// drives them: scan, look up, name, check, import.
class ARecordedImport : public ::testing::Test {
protected:
    QTemporaryDir card;
    QTemporaryDir archive;
    QTemporaryDir data;
    QTemporaryDir config;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
    const QString recordPath = data.filePath(QStringLiteral("Lumora/importiert.sqlite"));
    std::unique_ptr<ImportRecord> record = std::make_unique<ImportRecord>(dialogs, recordPath);
    NamingState naming;
    int nextNumber = 1;

    ARecordedImport()
    {
        app.store = SettingsStore(config.filePath(QStringLiteral("Lumora.ini")));
        app.settings.Ordnerformat = QStringLiteral("Importdatum-Prefix");
        app.settings.Fileformat = QStringLiteral("Importdatum-Prefix-Nummer");
        app.settings.Nummerformat = QStringLiteral("0000");
        app.settings.Separator = QStringLiteral("-");
        app.settings.JpgOrdner = QStringLiteral("jpg");
        app.settings.RawExtension = QStringLiteral("cr2");
        BuildRawExtensionList(app.settings);
    }

    // A camera JPG with a thumbnail of its own (seed).
    QString shoot(const QString& name, const std::string& date, quint32 seed, int thumbnailWidth = 16)
    {
        return camera::put(QDir(card.path()), name, cameraJpg({date}, noiseJpeg(thumbnailWidth, 12, seed)));
    }

    // Scans the card; the names of the photos found in the record.
    QStringList scan(bool skipImported = true)
    {
        ScanInput in;
        in.Quellpfad = card.path();
        in.Zielpfad = archive.path();
        in.Prefix = QStringLiteral("Hochzeit");
        EXPECT_EQ(scanSource(app, in).end, ScanEnd::Done);
        record->markImported(app.fileliste);
        NamingInput namingInput{archive.path(), QStringLiteral("2024-06-01"), QStringLiteral("Hochzeit"),
                                QString::number(nextNumber)};
        EXPECT_TRUE(NameAll(app.fileliste, namingInput, app.settings, naming, dialogs));
        ImportSelection selection{false, false, false, true, skipImported};
        checkImport(app.fileliste, app.fileliste.count(), selection);
        QStringList found;
        for (int i = 1; i <= app.fileliste.lastIndex(); ++i)
            if (app.fileliste[i].AlreadyImported)
                found << app.fileliste[i].FileName;
        found.sort();
        return found;
    }

    // Imports what the check selected; the number of copies.
    int import(bool quelleLoeschen = false)
    {
        ImportRunInput input;
        input.Zielpfad = archive.path();
        input.Nummerierung = NumberingMode::Manuell;
        input.QuelleLoeschen = quelleLoeschen;
        input.gridRowCount = app.fileliste.count();
        input.record = record.get();
        const ImportRunResult result = runImport(app, input, naming, {});
        nextNumber += 100;
        return result.copied;
    }
};

TEST_F(ARecordedImport, knowsACardImportedBeforeAndImportsOnlyItsNewPhoto)
{
    shoot("IMG_0001.JPG", kTen, 1);
    shoot("IMG_0002.JPG", kTen, 2);
    shoot("IMG_0003.JPG", kEleven, 3);
    EXPECT_EQ(scan(), QStringList());
    ASSERT_EQ(import(), 3);

    // The same card again: a new record object, as after a restart.
    record = std::make_unique<ImportRecord>(dialogs, recordPath);
    EXPECT_EQ(scan(), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    for (int i = 1; i <= app.fileliste.lastIndex(); ++i)
        EXPECT_EQ(app.fileliste[i].ImportFlag, ImportChoice::Skip);

    shoot("IMG_0004.JPG", kEleven, 4);
    EXPECT_EQ(scan(), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    EXPECT_EQ(import(), 1);
    EXPECT_EQ(filesBelow(archive.path()), 4);
    EXPECT_EQ(scan(), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG"}));

    // Unticked, the photos found are imported as any other.
    scan(false);
    for (int i = 1; i <= app.fileliste.lastIndex(); ++i)
        EXPECT_EQ(app.fileliste[i].ImportFlag, ImportChoice::Import);
    EXPECT_TRUE(dialogs.shown.filter(QStringLiteral("Liste der bereits importierten")).isEmpty());
}

TEST_F(ARecordedImport, doesNotTakeAReformattedCardWhosePhotosReuseTheNamesForTheOldOne)
{
    shoot("IMG_0001.JPG", kTen, 1);
    shoot("IMG_0002.JPG", kTen, 2);
    scan();
    ASSERT_EQ(import(), 2);

    // Formatted in the camera, which starts its numbers again.
    QDir(card.path()).removeRecursively();
    QDir().mkpath(card.path());
    shoot("IMG_0001.JPG", kEleven, 11, 20);
    shoot("IMG_0002.JPG", kEleven, 12, 20);
    EXPECT_EQ(scan(), QStringList());
}

// A FAT card keeps its file times in local time: after a change of time
// zone (or of daylight saving) the computer reads them an hour or more off.
TEST_F(ARecordedImport, stillKnowsItsPhotosAfterTheComputerChangedItsTimeZone)
{
    const QByteArray formerZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QStringList photos{shoot("IMG_0001.JPG", kTen, 1), shoot("IMG_0002.JPG", kEleven, 2)};
    scan();
    ASSERT_EQ(import(), 2);

    qputenv("TZ", "America/New_York");
    tzset();
    for (const QString& photo : photos) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(photo).constData(), &st), 0);
        const struct timespec shifted[2] = {{st.st_atime + 6 * 3600, 0}, {st.st_mtime + 6 * 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(photo).constData(), shifted, 0), 0);
    }
    EXPECT_EQ(scan(), (QStringList{"IMG_0001.JPG", "IMG_0002.JPG"}));

    formerZone.isNull() ? qunsetenv("TZ") : qputenv("TZ", formerZone);
    tzset();
}

// Two shots of a burst in one second, written by an independent writer:
// same name on two cards, same size, same thumbnail, the sub-seconds differ.
TEST_F(ARecordedImport, tellsTwoShotsOfOneSecondApartByTheirSubSeconds)
{
    const QString photo = shoot("IMG_0001.JPG", kTen, 1);
    const QByteArray plain = contentOf(photo);
    const auto subSeconds = [&](const char* digits) {
        QFile file(photo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(plain);
        file.close();
        const int status =
            QProcess::execute(QStringLiteral("exiftool"),
                              {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                               QStringLiteral("-SubSecTimeOriginal=") + QLatin1String(digits), photo});
        ASSERT_EQ(status, 0);
    };
    subSeconds("25");
    scan();
    ASSERT_EQ(import(), 1);
    ASSERT_EQ(app.fileliste[1].SubSecTimeOriginal, "25");

    subSeconds("75");
    EXPECT_EQ(scan(), QStringList());
    subSeconds("25");
    EXPECT_EQ(scan(), QStringList{"IMG_0001.JPG"});
}

// A photo is noted only when its copy was compared with it by content: a
// later scan that leaves it out must be able to trust that copy.
TEST_F(ARecordedImport, notesOnlyPhotosWhoseCopiesWereComparedByContent)
{
    struct Case {
        bool importPruefen;
        bool quelleLoeschen;
        bool noted;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "ImportPruefen " << c.importPruefen << ", Quelle löschen " << c.quelleLoeschen);
        const QString name = QStringLiteral("IMG_%1.JPG").arg(nextNumber);
        const QString photo = shoot(name, kTen, static_cast<quint32>(nextNumber));
        const QByteArray bytes = contentOf(photo);
        app.settings.ImportPruefen = c.importPruefen;
        scan();
        ASSERT_EQ(import(c.quelleLoeschen), 1);
        camera::put(QDir(card.path()), name, fixture::Bytes(bytes.begin(), bytes.end()));
        EXPECT_EQ(scan().contains(name), c.noted);
        QFile::remove(photo);
    }
}

// "Abbruch" leaves the photos copied so far in the archive, with the advice
// to clean it up; they are not noted, so the next import offers them again.
TEST_F(ARecordedImport, notesNothingOfARunThatWasCancelled)
{
    shoot("IMG_0001.JPG", kTen, 1);
    shoot("IMG_0002.JPG", kEleven, 2);
    scan();
    dialogs.onProgressStep = [this](int position) {
        if (position == 1)
            app.ProgressCancelled = true;
    };
    EXPECT_EQ(import(), 1);
    dialogs.onProgressStep = nullptr;
    EXPECT_EQ(scan(), QStringList());
}

// A photo whose camera wrote no capture date (a scan, an edited picture, a
// camera whose clock was never set) is noted like any other and known after
// a restart.
TEST_F(ARecordedImport, knowsAPhotoWithoutCaptureDateAfterARestart)
{
    shoot("SCAN_0001.JPG", "", 1);
    scan();
    ASSERT_TRUE(app.fileliste[1].AufnahmedatumZeit.isEmpty());
    ASSERT_EQ(import(), 1);

    record = std::make_unique<ImportRecord>(dialogs, recordPath);
    EXPECT_EQ(scan(), QStringList{"SCAN_0001.JPG"});
    EXPECT_EQ(app.fileliste[1].ImportFlag, ImportChoice::Skip);
    EXPECT_TRUE(dialogs.shown.filter(QStringLiteral("Liste der bereits importierten")).isEmpty());
}

TEST_F(ARecordedImport, thatCannotBeOpenedIsReportedOnceAndTheImportGoesOnWithoutIt)
{
    QDir().mkpath(recordPath);  // a folder where the file belongs
    shoot("IMG_0001.JPG", kTen, 1);
    EXPECT_EQ(scan(), QStringList());
    EXPECT_EQ(import(), 1);
    EXPECT_EQ(scan(), QStringList());

    const QStringList reports = dialogs.shown.filter(QStringLiteral("Liste der bereits importierten"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(kNichtBenutzbarAnfang.arg(recordPath))) << reports[0].toStdString();
    EXPECT_TRUE(QFileInfo(recordPath).isDir());
}

TEST(ADamagedImportRecord, isKeptAsideAndANewOneStartedWithOneMessage)
{
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("importiert.sqlite"));
    const QByteArray damaged = QByteArray("kein SQLite, sondern Text").repeated(200);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();

    ScriptedDialogs dialogs;
    ImportRecord record(dialogs, path);
    TPhotoList list;
    TBildrecord& e = addPhoto(list, QStringLiteral("IMG_0001.JPG"), QStringLiteral("2024:05:30 10:00:00"));
    e.FileSize = 4711;
    e.Thumbnail = {1, 2, 3};
    record.markImported(list);

    const QStringList aside =
        QDir(data.path()).entryList({QStringLiteral("importiert.sqlite.beschaedigt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contentOf(data.filePath(aside[0])), damaged);
    EXPECT_EQ(dialogs.shown, QStringList{kBeschaedigt.arg(data.filePath(aside[0]))});

    record.add({{e.FileName, e.FileSize, CaptureKey(e), *QuickHash(e), 42}});
    record.markImported(list);
    EXPECT_TRUE(list[1].AlreadyImported);
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// A record that opens well but is damaged inside its rows, as a failing
// disk leaves it: found at the first read, it is moved aside like one
// damaged at the open, with one message, and the next start finds a good
// new record that knows what was noted since.
TEST(ADamagedImportRecord, isKeptAsideWhenTheDamageShowsOnlyInItsRows)
{
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("importiert.sqlite"));
    {
        ScriptedDialogs quiet;
        ImportRecord record(quiet, path);
        std::vector<ImportedPhoto> rows;
        for (int i = 0; i < 2000; ++i)
            rows.push_back({QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), 4'711'000 + i,
                            QStringLiteral("2023:01:01 00:00:00"), std::uint64_t(i), std::uint64_t(i)});
        record.add(rows);
        ASSERT_TRUE(quiet.shown.isEmpty());
    }
    // Every page after the first, which holds the table's definition, is
    // overwritten: the file opens, its rows cannot be read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), 3 * 4096);
    ASSERT_TRUE(file.seek(4096));
    file.write(QByteArray(int(file.size()) - 4096, '\xA5'));
    file.close();
    const QByteArray damaged = contentOf(path);

    ScriptedDialogs dialogs;
    TPhotoList list;
    TBildrecord& e = addPhoto(list, QStringLiteral("IMG_0001.JPG"), QStringLiteral("2024:05:30 10:00:00"));
    e.FileSize = 4711;
    e.Thumbnail = {1, 2, 3};
    {
        ImportRecord record(dialogs, path);
        record.markImported(list);
        const QStringList aside =
            QDir(data.path()).entryList({QStringLiteral("importiert.sqlite.beschaedigt-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(contentOf(data.filePath(aside[0])), damaged);
        EXPECT_EQ(dialogs.shown, QStringList{kBeschaedigt.arg(data.filePath(aside[0]))});
        record.add({{e.FileName, e.FileSize, CaptureKey(e), *QuickHash(e), 42}});
    }

    ImportRecord restarted(dialogs, path);
    restarted.markImported(list);
    EXPECT_TRUE(list[1].AlreadyImported);
    EXPECT_EQ(dialogs.shown.size(), 1);
}

// Each part of the key on its own keeps a photo from being taken for one
// in the record; among many other rows, the photo itself is found.
TEST(AnImportRecord, findsAPhotoOnlyByItsWholeKey)
{
    TBildrecord noted;
    noted.FileName = QStringLiteral("IMG_0001.JPG");
    noted.FileSize = 4'711'000;
    noted.AufnahmedatumZeit = QStringLiteral("2024:05:30 10:00:00");
    noted.SubSecTimeOriginal = QStringLiteral("25");
    noted.Thumbnail = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};

    struct Case {
        const char* what;
        std::function<void(TBildrecord&)> change;
        bool found;
    };
    const Case cases[] = {
        {"the photo itself", [](TBildrecord&) {}, true},
        {"another name", [](TBildrecord& e) { e.FileName = QStringLiteral("IMG_0002.JPG"); }, false},
        {"the name in other case", [](TBildrecord& e) { e.FileName = QStringLiteral("img_0001.jpg"); },
         false},
        {"another size", [](TBildrecord& e) { ++e.FileSize; }, false},
        {"another second",
         [](TBildrecord& e) { e.AufnahmedatumZeit = QStringLiteral("2024:05:30 10:00:01"); }, false},
        {"other sub-seconds", [](TBildrecord& e) { e.SubSecTimeOriginal = QStringLiteral("26"); }, false},
        {"no sub-seconds", [](TBildrecord& e) { e.SubSecTimeOriginal.clear(); }, false},
        {"another thumbnail", [](TBildrecord& e) { e.Thumbnail[3] = 9; }, false},
        {"a thumbnail ending alike", [](TBildrecord& e) { e.Thumbnail.insert(e.Thumbnail.begin(), 0); },
         false},
    };
    QTemporaryDir data;
    ScriptedDialogs dialogs;
    ImportRecord record(dialogs, data.filePath(QStringLiteral("importiert.sqlite")));
    std::vector<ImportedPhoto> rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), 4'711'000 + i,
                        QStringLiteral("2023:01:01 00:00:00"), std::uint64_t(i), std::uint64_t(i)});
    rows.push_back({noted.FileName, noted.FileSize, CaptureKey(noted), *QuickHash(noted), 42});
    record.add(rows);

    TPhotoList list;
    for (const Case& c : cases) {
        TBildrecord& e = list.append();
        e = noted;
        c.change(e);
    }
    record.markImported(list);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(list[static_cast<int>(i) + 1].AlreadyImported, cases[i].found) << cases[i].what;
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Two Lumoras (two users' imports into one shared record, or a second
// window) each see what the other noted, without a restart.
TEST(AnImportRecord, seesWhatAnotherProgramNotedSinceItsLastScan)
{
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("importiert.sqlite"));
    ScriptedDialogs dialogs;
    ImportRecord here(dialogs, path);
    ImportRecord there(dialogs, path);
    TPhotoList list;
    TBildrecord& e = addPhoto(list, QStringLiteral("IMG_0001.JPG"), QStringLiteral("2024:05:30 10:00:00"));
    e.FileSize = 4711;
    e.Thumbnail = {1, 2, 3};
    here.markImported(list);
    EXPECT_FALSE(list[1].AlreadyImported);

    there.add({{e.FileName, e.FileSize, CaptureKey(e), *QuickHash(e), 42}});
    here.markImported(list);
    EXPECT_TRUE(list[1].AlreadyImported);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

}  // namespace
