// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceScan.h"

#include "AppState.h"
#include "DemoCard.h"
#include "DeepFolders.h"
#include "FakeDesktopShell.h"
#include "FixtureBuilder.h"
#include "ReadAhead.h"
#include "ScriptedDialogs.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;

namespace {

using fixture::Bytes;

using camera::cameraJpg;
using camera::cameraRaw;
using camera::noiseJpeg;
using camera::savedJpeg;

// Texts the scan shows.
const QString kScanLabel = QStringLiteral("Vorschaubilder + EXIF werden gelesen");
// The texts are compared whole; %1 to %3 are filled with arg in the tests, so a change in the
// wording must be made here as well.
const QString kScanHinweis = QStringLiteral(
    "Wenn diese Anzeige stockt schliessen Sie das Program und überprüfen Sie Ihren Kartenleser.");
const QString kQuelleNichtErreichbar = QStringLiteral(
    "Der Quellordner \"%1\" ist nicht mehr erreichbar. Das Einlesen wurde abgebrochen. "
    "Prüfen Sie die Karte und den Kartenleser.");
const QString kEinerNichtGelesen =
    QStringLiteral("1 Datei oder Ordner konnte nicht gelesen werden und fehlt in der Liste: %1 (%2)");
const QString kMehrereNichtGelesen = QStringLiteral(
    "%1 Dateien oder Ordner konnten nicht gelesen werden und fehlen in der Liste, zuerst: %2 (%3)");
const QString kKeineBerechtigung = QStringLiteral("keine Leseberechtigung");
const QString kPfadZuLang = QStringLiteral("der Pfad ist länger, als das System erlaubt");

// Row 0 is no photo, so names are read from 1 to lastIndex.
QStringList fileNames(const TPhotoList& list)
{
    QStringList names;
    for (int i = 1; i <= list.lastIndex(); ++i)
        names << list[i].FileName;
    return names;
}

// card is the source and archive the target; readAhead is built on the same app, so tests can see
// whether a scan stopped its thread.
class ASourceScan : public ::testing::Test {
protected:
    ASourceScan()
    {
        app.settings.Extensionformat = ExtensionCase::Upper;
        // Sets the text and at once rebuilds the extension list from it, as the tests change the
        // text between scans.
        setRawExtensions(QStringLiteral("raw,crw,cr2,erf,raf,3fr,fff,nef,nrw,rw2"));
    }

    void setRawExtensions(const QString& text)
    {
        app.settings.RawExtension = text;
        BuildRawExtensionList(app.settings);
    }

    // Writes a file below the card, making its folders.
    QString put(const QString& relative, const Bytes& bytes)
    {
        return camera::put(QDir(card.path()), relative, bytes);
    }

    ScanInput input(const QString& source = {}) const
    {
        ScanInput in;
        // An empty source means the card itself, so most tests call input() without arguments.
        in.Quellpfad = source.isEmpty() ? card.path() : source;
        in.Zielpfad = archive.path();
        in.Prefix = QStringLiteral("Ferien");
        return in;
    }

    ScanResult scan(const ScanInput& in) { return scanSource(app, in); }

    QTemporaryDir card;
    QTemporaryDir archive;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    ReadAhead readAhead{app};
};

TEST_F(ASourceScan, listsACardByCaptureTimeWithTheJpgOfAShotBeforeItsRaw)
{
    put("DCIM/100CANON/IMG_0002.JPG", cameraJpg({"2024:05:30 10:00:02", "Canon", 6}));
    put("DCIM/100CANON/IMG_0001.CR2", cameraRaw({"2024:05:30 10:00:01"}));
    put("DCIM/100CANON/IMG_0001.JPG", cameraJpg({"2024:05:30 10:00:01"}));
    put("DCIM/101CANON/IMG_0003.jpeg", cameraJpg({"2024:05:30 10:00:03"}));
    put("DCIM/101CANON/IMG_0004.Jpg", cameraJpg({"2024:05:30 10:00:04"}));
    // An image saved without metadata, so it has no capture text.
    put("SCAN.JPG", savedJpeg(QImage(16, 16, QImage::Format_RGB32)));  // no metadata at all
    put("MISC/notes.txt", fixture::bytesOf("Packliste"));
    // A text file and a video, neither a JPG nor in the RAW list, so both are expected to be left
    // out.
    put("MISC/CLIP.MOV", fixture::bytesOf("not a photo"));
    // A photo below a trash folder, expected to be missing from the list.
    put(".Trash-1000/files/IMG_0009.JPG", cameraJpg({"2024:05:29 09:00:00"}));

    // Cut off mid-write: the metadata up to the date is there, the thumbnail
    // runs past the end. The reader has read the date when it fails, and
    // still none of it may reach the list.
    const Bytes damaged = fixture::firstHalf(cameraJpg({"2024:05:30 09:59:59", "Nikon"}, noiseJpeg(120, 90)));
    const QString damagedPath = put("BROKEN.JPG", damaged);
    TExif reader;
    // The reader throws after it has already stored the date, which is why the list below must
    // show BROKEN.JPG without it.
    EXPECT_THROW(ReadExifFile(reader, damagedPath.toStdString(), ExifMode::ReadMin), ExifError);
    EXPECT_EQ(reader.DateTimeOriginal, "2024:05:30 09:59:59");

    ScanInput in = input();
    in.Unterordner = true;
    const ScanResult result = scan(in);

    EXPECT_EQ(result.end, ScanEnd::Done);
    EXPECT_TRUE(result.fillGrid);
    // Seven of the nine counted files are accepted; the trash photo is not among the nine, as the
    // progress count of 9 shows.
    EXPECT_EQ(result.accepted, 7);
    // Files without a capture text come first, then the shots in time order.
    EXPECT_EQ(fileNames(app.fileliste), QStringList({"BROKEN.JPG", "SCAN.JPG", "IMG_0001.JPG", "IMG_0001.CR2",
                                                     "IMG_0002.JPG", "IMG_0003.jpeg", "IMG_0004.Jpg"}));

    const TBildrecord& broken = app.fileliste[1];
    EXPECT_EQ(broken.Path, damagedPath);
    EXPECT_EQ(broken.NameStem, "BROKEN");
    EXPECT_TRUE(broken.AufnahmedatumZeit.isEmpty());
    EXPECT_TRUE(broken.Make.isEmpty());
    // The damaged file stays in the list with path and stem but no date, maker or thumbnail.
    EXPECT_FALSE(broken.ThumbValid);

    const TBildrecord& raw = app.fileliste[4];
    EXPECT_EQ(raw.Kind, FileKind::Raw);
    EXPECT_EQ(raw.Extension, ".CR2");
    EXPECT_EQ(raw.NameStem, "IMG_0001");
    // The folder is stored with a trailing slash.
    EXPECT_EQ(raw.Folder, card.filePath("DCIM/100CANON/"));
    EXPECT_EQ(raw.AufnahmedatumZeit, "2024:05:30 10:00:01");

    const TBildrecord& turned = app.fileliste[5];
    EXPECT_EQ(turned.Kind, FileKind::Jpg);
    EXPECT_EQ(turned.Make, "Canon");
    EXPECT_EQ(turned.Orientation, 6);
    EXPECT_TRUE(turned.ThumbValid);
    const Bytes thumbnail = fixture::smallJpeg();
    // The thumbnail embedded by cameraJpg is stored byte for byte and decodes as an image.
    EXPECT_EQ(turned.Thumbnail, thumbnail);
    EXPECT_FALSE(
        QImage::fromData(turned.Thumbnail.data(), static_cast<int>(turned.Thumbnail.size())).isNull());

    // With Extensionformat Upper, ".jpeg" and ".Jpg" are stored upper-cased while FileName keeps
    // the card's spelling.
    EXPECT_EQ(app.fileliste[6].Extension, ".JPEG");
    EXPECT_EQ(app.fileliste[7].Extension, ".JPG");
    EXPECT_EQ(app.fileliste[7].NameStem, "IMG_0004");

    // The dialog first shows the label, then the hint, then the label with "0 von 9"; it makes 9
    // steps and is hidden at the end.
    EXPECT_EQ(dialogs.progressLabels.mid(0, 3),
              QStringList({kScanLabel, kScanHinweis, kScanLabel + QStringLiteral(": 0 von 9")}));
    EXPECT_EQ(dialogs.progressSteps, 9);
    EXPECT_FALSE(dialogs.progressVisible);

    // Without subfolders only the card's top folder counts.
    in.Unterordner = false;
    scan(in);
    // Without subfolders only the two files at the card's top are listed, in the same order as
    // before.
    EXPECT_EQ(fileNames(app.fileliste), QStringList({"BROKEN.JPG", "SCAN.JPG"}));
}

// The sort swaps neighbours that are equal in every key, so photos of one
// name and capture time in several folders end up in the reverse of their
// folder order; a stable sort would keep it.
TEST_F(ASourceScan, ordersPhotosEqualInEveryKeyAsItsShellSortLeavesThem)
{
    // Three photos equal in name and time in folders A, B and C; the expected order is C, B, A.
    for (const char* folder : {"A", "B", "C"})
        put(QStringLiteral("%1/IMG_0001.JPG").arg(folder), cameraJpg({"2024:05:30 10:00:00"}));
    ScanInput in = input();
    in.Unterordner = true;
    scan(in);

    QStringList folders;
    for (int i = 1; i <= app.fileliste.lastIndex(); ++i)
        folders << QDir(card.path()).relativeFilePath(app.fileliste[i].Folder);
    EXPECT_EQ(folders, QStringList({"C", "B", "A"}));
}

TEST_F(ASourceScan, acceptsJpgAlwaysAndOtherFilesOnlyByTheRawExtensions)
{
    struct Case {
        QString rawExtensions;
        QString file;
        std::optional<FileKind> kind;  // none: left out
    };
    const QString standard = QStringLiteral("cr2,nef");
    // JPG and JPEG are accepted in any case as Jpg, ".jpe" is not; RAW extensions match in any
    // case and only as the last extension; a file without an extension is left out unless the RAW
    // list is empty, which accepts every file as Raw.
    const std::vector<Case> cases = {
        {standard, "a.jpeg", FileKind::Jpg},
        {standard, "b.JPG", FileKind::Jpg},
        {standard, "c.Jpg", FileKind::Jpg},
        {standard, "d.jpe", {}},
        {standard, "e.tif", {}},
        {"cr2,tif", "e.tif", FileKind::Raw},
        {standard, "f.Cr2", FileKind::Raw},
        {"CR2,NEF", "g.nef", FileKind::Raw},
        {standard, "h.cr2.bak", {}},
        {standard, "noext", {}},
        {"", "notes.txt", FileKind::Raw},
        {"", "noext", FileKind::Raw},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.rawExtensions + " " + c.file));
        setRawExtensions(c.rawExtensions);
        // Each row gets its own folder and scans only that, so files of earlier rows do not show
        // up.
        const QString folder = QStringLiteral("case%1").arg(++n);
        put(folder + "/" + c.file, fixture::bytesOf("x"));
        scan(input(card.filePath(folder)));
        if (!c.kind) {
            EXPECT_TRUE(app.fileliste.isEmpty());
        } else {
            ASSERT_EQ(fileNames(app.fileliste), QStringList{c.file});
            EXPECT_EQ(app.fileliste[1].Kind, *c.kind);
        }
    }
}

// Files that are no photo to the scan, a RAW format missing from the list
// among them, stay on the card whatever the import does: one message per
// scan counts them by extension and says where to add a RAW extension.
TEST_F(ASourceScan, countsTheFilesItPassedOverByExtensionInOneMessage)
{
    // Four skipped files, grouped by upper-cased extension and counted, with "ohne Endung" for
    // README; one file takes the singular wording below.
    const QString several = QStringLiteral(
        "4 Dateien im Quellordner sind weder JPGs noch haben sie eine der RAW-Endungen der Voreinstellungen: "
        ".ARW (2), .MOV (1), ohne Endung (1). Sie fehlen in der Liste, werden nicht importiert und bleiben "
        "in "
        "der Quelle, auch mit \"Quelle nach Import löschen\".\nSind darunter RAW-Dateien Ihrer Kamera, "
        "tragen "
        "Sie deren Endungen unter \"Voreinstellungen\" bei \"raw-Extension\" ein.");
    const QString one = QStringLiteral(
        "1 Datei im Quellordner ist weder ein JPG noch hat sie eine der RAW-Endungen der Voreinstellungen: "
        ".DNG (1). Sie fehlt in der Liste, wird nicht importiert und bleibt in der Quelle, auch mit \"Quelle "
        "nach Import löschen\".\nIst es eine RAW-Datei Ihrer Kamera, tragen Sie ihre Endung unter "
        "\"Voreinstellungen\" bei \"raw-Extension\" ein.");
    const struct {
        const char* folder;
        QStringList files;
        QStringList shown;
    } cases[] = {
        {"sony", {"DSC_0001.JPG", "DSC_0001.ARW", "DSC_0002.arw", "C0001.MOV", "README"}, {several}},
        {"phone", {"PXL_0001.dng"}, {one}},
        {"canon", {"IMG_0001.JPG", "IMG_0001.CR2"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Every file gets JPG bytes, so only the name decides whether it is listed.
        for (const QString& file : c.files)
            put(QStringLiteral("%1/%2").arg(QLatin1String(c.folder), file),
                cameraJpg({"2024:05:30 10:00:00"}));
        dialogs.shown.clear();
        // The message does not stop the scan, and the canon row, whose files are all accepted,
        // shows nothing.
        EXPECT_EQ(scan(input(card.filePath(QLatin1String(c.folder)))).end, ScanEnd::Done);
        EXPECT_EQ(dialogs.shown, c.shown);
    }
}

TEST_F(ASourceScan, writesTheExtensionInTheChosenCaseAndStripsItFromTheStem)
{
    struct Case {
        QString format;
        QString file;
        QString extension;
        QString stem;
    };
    // klein lowers, gross raises and belassen keeps the extension, and an empty setting keeps it
    // too, as the ".nef" row shows; the stem is upper-cased, and "a.jpg.jpg" shows that the
    // repeated extension is dropped from it as well.
    const std::vector<Case> cases = {
        {"klein", "A.JPG", ".jpg", "A"},
        {"gross", "a.jpg.jpg", ".JPG", "A"},
        {"belassen", "Urlaub.Jpg", ".Jpg", "URLAUB"},
        {"", "IMG_1.nef", ".nef", "IMG_1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.format + " " + c.file));
        app.settings.Extensionformat = ParseExtensionformat(c.format);
        const QString folder = QStringLiteral("case%1").arg(++n);
        put(folder + "/" + c.file, fixture::bytesOf("x"));
        scan(input(card.filePath(folder)));
        ASSERT_EQ(app.fileliste.lastIndex(), 1);
        EXPECT_EQ(app.fileliste[1].Extension, c.extension);
        EXPECT_EQ(app.fileliste[1].NameStem, c.stem);
    }
}

TEST_F(ASourceScan, keepsOnlyThePhotosInsideTheFilterRangeBothEndsIncluded)
{
    put("P1.JPG", cameraJpg({"2024:05:30 10:00:01"}));
    put("P2.JPG", cameraJpg({"2024:05:30 10:00:02"}));
    put("P3.JPG", cameraJpg({"2024:05:30 10:00:03"}));
    put("P3.CR2", cameraRaw({"2024:05:30 10:00:03"}));
    put("P4.JPG", cameraJpg({"2024:05:30 10:00:04"}));
    put("P5.JPG", cameraJpg({"2024:05:30 10:00:05"}));
    const auto date = [](int second) { return QStringLiteral("2024:05:30 10:00:0%1").arg(second); };

    struct Case {
        FilterRange range;
        QStringList expected;
    };
    // An empty range keeps all six, a bound with an empty other end is open on that side, and P3
    // to P3 keeps its JPG and CR2.
    const std::vector<Case> cases = {
        {{}, {"P1.JPG", "P2.JPG", "P3.JPG", "P3.CR2", "P4.JPG", "P5.JPG"}},
        {{"P2", "P4", date(2), date(4)}, {"P2.JPG", "P3.JPG", "P3.CR2", "P4.JPG"}},
        {{"P3", "P3", date(3), date(3)}, {"P3.JPG", "P3.CR2"}},
        {{"P4", "", date(4), ""}, {"P4.JPG", "P5.JPG"}},
        {{"", "P1", "", date(1)}, {"P1.JPG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.range.Von + "-" + c.range.Bis));
        ScanInput in = input();
        in.filter = c.range;
        const ScanResult result = scan(in);
        // accepted stays 6 in every row, so it counts the files before the range is applied.
        EXPECT_EQ(result.accepted, 6);
        EXPECT_EQ(fileNames(app.fileliste), c.expected);
    }
}

// A scan that does not finish leaves the former photos in the list.
class AnUnfinishedScan : public ASourceScan {
protected:
    AnUnfinishedScan()
    {
        for (int i = 1; i <= 4; ++i)
            put(QStringLiteral("IMG_000%1.JPG").arg(i), cameraJpg({"2024:05:30 10:00:00"}));
        // OLD.JPG with a loaded image stands for the list of an earlier scan.
        TBildrecord& old = app.fileliste.append();
        old.FileName = QStringLiteral("OLD.JPG");
        old.Image = QImage(8, 8, QImage::Format_RGB32);
        old.ImageLoaded = true;
    }
};

TEST_F(AnUnfinishedScan, cancelledByAbbruchKeepsTheFormerListAndHasStoppedTheReadAhead)
{
    // A move to the first photo starts a thread on it.
    app.settings.AnzahlBilderVorlesen = 60;
    // With 60 to read ahead, moving to row 1 starts the thread on the former list.
    readAhead.BildbereichVorlesen(1);
    ASSERT_TRUE(readAhead.hasThread());
    // Setting the cancel flag at the first step ends the scan after two steps.
    dialogs.onProgressStep = [&](int position) {
        if (position == 1)
            app.ProgressCancelled = true;
    };

    const ScanResult result = scan(input());

    EXPECT_EQ(result.end, ScanEnd::Cancelled);
    EXPECT_FALSE(result.fillGrid);
    EXPECT_EQ(dialogs.progressSteps, 2);
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_EQ(fileNames(app.fileliste), QStringList{"OLD.JPG"});
    EXPECT_FALSE(readAhead.hasThread());
    // The former list is kept, but its loaded image is dropped and the thread is stopped.
    EXPECT_TRUE(app.fileliste[1].Image.isNull());
    EXPECT_FALSE(app.fileliste[1].ImageLoaded);

    // The flag is reset by the next scan, which then runs through.
    dialogs.onProgressStep = {};
    // The flag is not cleared here, so this run checks that the next scan resets it and lists the
    // four card photos.
    EXPECT_EQ(scan(input()).end, ScanEnd::Done);
    EXPECT_EQ(app.fileliste.lastIndex(), 4);
}

TEST_F(AnUnfinishedScan, endsWithAMessageWhenTheCardGoesAwayMidScan)
{
    QDir cardFolder(card.path());
    dialogs.onProgressStep = [&](int position) {
        // Removing the card at the first step makes the source go away mid-scan.
        if (position == 1)
            cardFolder.removeRecursively();
    };

    const ScanResult result = scan(input());

    EXPECT_EQ(result.end, ScanEnd::SourceGone);
    EXPECT_FALSE(result.fillGrid);
    // One message names the source path, and the former list stays.
    EXPECT_EQ(dialogs.shown, QStringList{kQuelleNichtErreichbar.arg(card.path())});
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_EQ(fileNames(app.fileliste), QStringList{"OLD.JPG"});
}

TEST_F(AnUnfinishedScan, doesNotRunWhenAFolderIsMissing)
{
    // A relative source is refused as an input error before any progress is shown, with the focus
    // on the source field.
    const ScanResult result = scan(input(QStringLiteral("nicht definiert")));

    EXPECT_EQ(result.end, ScanEnd::InputError);
    EXPECT_TRUE(result.eingabe.QuellpfadFalsch);
    EXPECT_EQ(result.eingabe.focus, EingabeFeld::Quellpfad);
    EXPECT_FALSE(result.fillGrid);
    EXPECT_TRUE(dialogs.progressLabels.isEmpty());
    EXPECT_EQ(fileNames(app.fileliste), QStringList{"OLD.JPG"});
}

TEST_F(ASourceScan, usesASourceTextEndingInASeparatorWithoutIt)
{
    put("IMG_0001.JPG", cameraJpg({"2024:05:30 10:00:00"}));
    const ScanResult result = scan(input(card.path() + "/"));
    // The result holds the source without its slash, and the stored folder ends with exactly one.
    EXPECT_EQ(result.Quellpfad, card.path());
    ASSERT_EQ(app.fileliste.lastIndex(), 1);
    EXPECT_EQ(app.fileliste[1].Path, card.filePath("IMG_0001.JPG"));
    EXPECT_EQ(app.fileliste[1].Folder, card.path() + "/");
}

TEST_F(ASourceScan, ofAnEmptyFolderGivesAnEmptyListToShow)
{
    app.fileliste.append().FileName = QStringLiteral("OLD.JPG");
    const ScanResult result = scan(input());
    EXPECT_EQ(result.end, ScanEnd::Done);
    EXPECT_TRUE(result.fillGrid);
    // An empty folder is still a finished scan: the list is emptied, keeps its name and is to be
    // shown.
    EXPECT_TRUE(app.fileliste.isEmpty());
    EXPECT_EQ(app.fileliste.name(), "Fileliste");
}

TEST_F(ASourceScan, startsTheMetadataLogAfreshEachTime)
{
    // The log is started once; each scan must start it afresh, so only the second scan's file may
    // remain.
    app.logs.StartExifLog();
    put("first/ALPHA.JPG", cameraJpg({"2024:05:30 10:00:00"}));
    put("second/BETA.JPG", cameraJpg({"2024:05:30 10:00:00"}));

    scan(input(card.filePath("first")));
    scan(input(card.filePath("second")));
    app.logs.CloseExifLog();

    QFile log(app.logs.exifLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_FALSE(text.contains("Exif-File vom"));
    EXPECT_FALSE(text.contains("ALPHA.JPG"));
    EXPECT_TRUE(text.contains("BETA.JPG"));
}

TEST_F(ASourceScan, saysHowManyFilesOrFoldersItCouldNotListAndNamesTheFirst)
{
    put("DCIM/IMG_0001.JPG", cameraJpg({"2024:05:30 10:00:00"}));
    ScanInput in = input();
    in.Unterordner = true;
    // Makes a folder below DCIM whose path is longer than the system allows; the photo beside it
    // is still listed.
    const DeepFolders first(card.filePath("DCIM"));

    ScanResult result = scan(in);
    EXPECT_EQ(result.end, ScanEnd::Done);
    EXPECT_EQ(fileNames(app.fileliste), QStringList{"IMG_0001.JPG"});
    EXPECT_EQ(dialogs.shown, QStringList{kEinerNichtGelesen.arg(first.firstTooLong(), kPfadZuLang)});

    // With two, the message counts both and names the one the walk met first.
    ASSERT_TRUE(QDir(card.path()).mkdir("Zweite"));
    const DeepFolders second(card.filePath("Zweite"));
    dialogs.shown.clear();
    result = scan(in);
    EXPECT_EQ(result.end, ScanEnd::Done);
    ASSERT_EQ(dialogs.shown.size(), 1);
    // The walk order is not fixed, so either folder may be the one named first.
    EXPECT_TRUE(dialogs.shown[0] == kMehrereNichtGelesen.arg("2", first.firstTooLong(), kPfadZuLang) ||
                dialogs.shown[0] == kMehrereNichtGelesen.arg("2", second.firstTooLong(), kPfadZuLang))
        << dialogs.shown[0].toStdString();
}

TEST_F(ASourceScan, ofAFolderItMayNotReadSaysSoInsteadOfShowingAnEmptyList)
{
    // Root reads the folder anyway, so the test is skipped.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads folders without read permission";
    put("IMG_0001.JPG", cameraJpg({"2024:05:30 10:00:00"}));
    const QByteArray path = QFile::encodeName(card.path());
    ASSERT_EQ(chmod(path.constData(), 0), 0);
    const ScanResult result = scan(input());
    // Permission is restored before the checks, so the temporary folder can be removed afterwards.
    chmod(path.constData(), 0700);
    EXPECT_EQ(result.end, ScanEnd::Done);
    EXPECT_TRUE(app.fileliste.isEmpty());
    // An unreadable source gives a finished scan with an empty list and one message naming the
    // card and the missing permission.
    EXPECT_EQ(dialogs.shown, QStringList{kEinerNichtGelesen.arg(card.path(), kKeineBerechtigung)});
}

}  // namespace
