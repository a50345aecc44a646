// SPDX-License-Identifier: GPL-3.0-or-later
// The two-source list: reading both folders, the order by shifted date, the
// difference to the other camera, target folders, numbers and names.
#include "AppState.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "QtPrinters.h"
#include "RawLayouts.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "SyncList.h"
#include "SyncTexts.h"
#include "TempHome.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Shared naming settings: folders from import date then prefix, files from prefix then number,
// four-digit numbers joined by hyphens. With import date 2024-06-01 and prefix "Fest" this gives
// the folder "2024-06-01-Fest" and the names "Fest-0001.JPG" and onward, as the tests below
// expect.
SettingsValues namingSettings()
{
    SettingsValues s;
    s.Ordnerformat = QStringLiteral("Importdatum-Prefix");
    s.Fileformat = QStringLiteral("Prefix-Nummer");
    s.Nummerformat = QStringLiteral("0000");
    s.Separator = QStringLiteral("-");
    return s;
}

// Builds a record by hand instead of reading a card. It splits the path at its last slash and last
// dot: "/k1/Tag2/A_0001.JPG" gives Directory "/k1/Tag2/", FileName "A_0001.JPG", Extension ".JPG"
// and NameUpper "A_0001". Only ".JPG", in any case, counts as Jpg; every other extension is Raw.
// The returned reference points into the vector, so a later emplace_back can invalidate it.
SyncRecord& addPhoto(SyncList& list, SyncSource source, const QString& path, const QString& date)
{
    // The first call puts an empty record at index 0, so photos start at index 1. Every loop in
    // these tests therefore begins at 1.
    if (list.empty())
        list.emplace_back();
    SyncRecord& e = list.emplace_back();
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    e.Source = source;
    e.FullPath = path;
    e.FileName = path.mid(slash + 1);
    e.Directory = path.left(slash + 1);
    e.Extension = path.mid(dot);
    e.NameUpper = path.mid(slash + 1, dot - slash - 1).toUpper();
    e.IsRaw = e.Extension.compare(u".JPG", Qt::CaseInsensitive) == 0 ? FileKind::Jpg : FileKind::Raw;
    e.AufnahmedatumZeit = date;
    return e;
}

class ASyncList : public ::testing::Test {
protected:
    // Runs the arrangement on the fixture's list in place, with target root "/ziel", prefix
    // "Fest", import date "2024-06-01" and source roots "/k1" and "/k2". The default offset is
    // value-initialised.
    SyncArrangement arrange(const SyncOffset& offset = {})
    {
        return arrangeSyncList(list, {"/ziel", "Fest", "2024-06-01", "/k1", "/k2", offset}, settings, dialogs,
                               logs);
    }
    // Collects one QString member of every photo record, skipping index 0, in the list's current
    // order. The member is chosen through a pointer to member.
    QStringList column(QString SyncRecord::*field) const
    {
        QStringList texts;
        for (std::size_t i = 1; i < list.size(); ++i)
            texts << list[i].*field;
        return texts;
    }

    SyncList list;
    SettingsValues settings = namingSettings();
    ScriptedDialogs dialogs;
    Logs logs;
};

// Source two is shifted forward by 0 days, 1 hour, 0 minutes and 30 seconds. B_0001 goes from
// 08:59:35 to 10:00:05 and B_0002 from 09:00:25 to 10:00:55, so each one falls just after a
// source-one photo. Source one keeps its own date as NewDate.
TEST_F(ASyncList, interleavesTheCamerasByTheShiftedDate)
{
    addPhoto(list, SyncSource::One, "/k1/A_0001.JPG", "2019:05:04 10:00:00");
    addPhoto(list, SyncSource::One, "/k1/A_0002.JPG", "2019:05:04 10:00:20");
    addPhoto(list, SyncSource::Two, "/k2/B_0001.JPG", "2019:05:04 08:59:35");
    addPhoto(list, SyncSource::Two, "/k2/B_0002.JPG", "2019:05:04 09:00:25");

    const SyncArrangement arranged = arrange({OffsetDirection::Forward, 0, 1, 0, 30});

    ASSERT_TRUE(arranged.named);
    EXPECT_TRUE(arranged.datesRead);
    EXPECT_EQ(arranged.folderName, QStringLiteral("2024-06-01-Fest"));
    EXPECT_EQ(column(&SyncRecord::FileName),
              QStringList({"A_0001.JPG", "B_0001.JPG", "A_0002.JPG", "B_0002.JPG"}));
    EXPECT_EQ(column(&SyncRecord::NewDate), QStringList({"2019:05:04 10:00:00", "2019:05:04 10:00:05",
                                                         "2019:05:04 10:00:20", "2019:05:04 10:00:55"}));
    // Each photo's distance to the other camera's photo before it.
    std::vector<std::int64_t> differences;
    for (std::size_t i = 1; i < list.size(); ++i)
        differences.push_back(list[i].Difference);
    // Traced in order: A_0001 has no earlier photo from the other camera, so 0. B_0001 10:00:05
    // minus A_0001 10:00:00 gives 5. A_0002 10:00:20 minus B_0001 gives 15. B_0002 10:00:55 minus
    // A_0002 gives 35.
    EXPECT_EQ(differences, (std::vector<std::int64_t>{0, 5, 15, 35}));
    // Numbers follow the shifted order, not the source or the file name.
    EXPECT_EQ(column(&SyncRecord::TargetName),
              QStringList({"Fest-0001.JPG", "Fest-0002.JPG", "Fest-0003.JPG", "Fest-0004.JPG"}));
    EXPECT_EQ(column(&SyncRecord::TargetDir), QStringList(4, "/ziel/2024-06-01-Fest"));
}

// All three photos have the same date, so the order comes from the names. The CR2 added first
// still ends up after its JPG, and the pair with NameUpper "IMG_0001" shares the number 0001.
TEST_F(ASyncList, givesAJpgAndItsRawOneNumberWithTheJpgFirst)
{
    addPhoto(list, SyncSource::One, "/k1/IMG_0001.CR2", "2019:05:04 10:00:00");
    addPhoto(list, SyncSource::One, "/k1/IMG_0002.JPG", "2019:05:04 10:00:00");
    addPhoto(list, SyncSource::One, "/k1/IMG_0001.JPG", "2019:05:04 10:00:00");
    arrange();
    EXPECT_EQ(column(&SyncRecord::FileName), QStringList({"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0002.JPG"}));
    EXPECT_EQ(column(&SyncRecord::TargetName),
              QStringList({"Fest-0001.JPG", "Fest-0001.CR2", "Fest-0002.JPG"}));
}

// The part of Directory below the source root ("Tag2" under "/k1", "x/y" under "/k2") is appended
// to the new folder. This works at any depth.
TEST_F(ASyncList, keepsTheSubfolderOfAPhotoBelowTheNewFolder)
{
    addPhoto(list, SyncSource::One, "/k1/Tag2/A_0001.JPG", "2019:05:04 10:00:00");
    addPhoto(list, SyncSource::Two, "/k2/x/y/B_0001.JPG", "2019:05:04 11:00:00");
    arrange();
    EXPECT_EQ(column(&SyncRecord::TargetDir),
              QStringList({"/ziel/2024-06-01-Fest/Tag2", "/ziel/2024-06-01-Fest/x/y"}));
}

// A photo with an empty date gets kUnbekannt, sorts before the dated one and clears datesRead. The
// dated photo at index 2 has a difference of 0 because the other camera's photo before it has no
// date.
TEST_F(ASyncList, putsAPhotoWithoutDateFirstAndReportsIt)
{
    addPhoto(list, SyncSource::One, "/k1/A_0001.JPG", "2019:05:04 10:00:00");
    addPhoto(list, SyncSource::Two, "/k2/B_0001.JPG", "");
    const SyncArrangement arranged = arrange();
    EXPECT_FALSE(arranged.datesRead);
    EXPECT_EQ(column(&SyncRecord::NewDate), QStringList({sync::kUnbekannt, "2019:05:04 10:00:00"}));
    EXPECT_EQ(list[2].Difference, 0);
}

// "Monat" is not a folder format that arrangeSyncList accepts. It shows a single message, reports
// named as false and leaves every TargetName empty.
TEST_F(ASyncList, withoutAFolderFormatSaysSoAndNamesNothing)
{
    addPhoto(list, SyncSource::One, "/k1/A_0001.JPG", "2019:05:04 10:00:00");
    settings.Ordnerformat = QStringLiteral("Monat");
    EXPECT_FALSE(arrange().named);
    EXPECT_EQ(
        dialogs.shown,
        QStringList{QStringLiteral("Ordnerformat ist nicht definiert. Prüfen Sie die Voreinstellungen.")});
    EXPECT_TRUE(list[1].TargetName.isEmpty());
}

// With no offset, each name and date appears once per source and the two copies sit next to each
// other. Each pair gets one number, and the same target for A_0001. sameTarget holds the indices
// of the first such pair. The B pair, which differs only in the case of its extension, is still
// marked TargetTaken. C_0001 is unique.
TEST_F(ASyncList, marksPhotosThatWouldGetOneTargetAndNamesTheFirstPair)
{
    // The same shots in both sources, as when one folder is chosen twice;
    // the second pair differs only in the case of its extension.
    for (const SyncSource source : {SyncSource::One, SyncSource::Two}) {
        const QString folder = source == SyncSource::One ? "/k1/" : "/k2/";
        addPhoto(list, source, folder + "A_0001.JPG", "2019:05:04 10:00:00");
        addPhoto(list, source, folder + (source == SyncSource::One ? "B_0001.JPG" : "B_0001.jpg"),
                 "2019:05:04 10:00:05");
    }
    addPhoto(list, SyncSource::One, "/k1/C_0001.JPG", "2019:05:04 10:00:09");

    SyncArrangement arranged = arrange();
    ASSERT_TRUE(arranged.sameTarget);
    const SyncRecord& first = list[arranged.sameTarget->first];
    const SyncRecord& second = list[arranged.sameTarget->second];
    EXPECT_EQ(QStringList({first.FileName, second.FileName}), QStringList({"A_0001.JPG", "A_0001.JPG"}));
    EXPECT_NE(first.Source, second.Source);
    EXPECT_EQ(first.TargetName, second.TargetName);
    QStringList taken;
    for (std::size_t i = 1; i < list.size(); ++i)
        taken << list[i].FileName + (list[i].TargetTaken ? " doppelt" : "");
    taken.sort();
    EXPECT_EQ(taken, QStringList({"A_0001.JPG doppelt", "A_0001.JPG doppelt", "B_0001.JPG doppelt",
                                  "B_0001.jpg doppelt", "C_0001.JPG"}));

    // Shifted past the other camera's photos, every photo has its own number.
    arranged = arrange({OffsetDirection::Forward, 0, 0, 0, 30});
    // The same list is arranged a second time. With 30 s added, source two lands at 10:00:30 and
    // 10:00:35, after source one's latest photo at 10:00:09. No photo is next to its twin any
    // more, and no marks remain from the first run.
    EXPECT_FALSE(arranged.sameTarget);
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_FALSE(list[i].TargetTaken) << list[i].FileName.toStdString();
}

// One case: the Fileformat setting and the TargetName it must produce for the single photo.
struct SchemeCase {
    const char* scheme;
    const char* name;
};

class AFileNameScheme : public ::testing::TestWithParam<SchemeCase> {};

// The photo, taken at 23:30:00, is shifted forward one hour and crosses midnight. Capture-date
// schemes must therefore show 2019-05-05, while import-date schemes keep 2024-06-01. This shows
// the shifted date, not AufnahmedatumZeit, is used.
TEST_P(AFileNameScheme, namesThePhotoWithItsShiftedCaptureDate)
{
    SyncList list;
    addPhoto(list, SyncSource::Two, "/k2/B_0001.JPG", "2019:05:04 23:30:00");
    SettingsValues settings = namingSettings();
    settings.Fileformat = QString::fromLatin1(GetParam().scheme);
    ScriptedDialogs dialogs;
    Logs logs;
    arrangeSyncList(list,
                    {"/ziel", "Fest", "2024-06-01", "/k1", "/k2", {OffsetDirection::Forward, 0, 1, 0, 0}},
                    settings, dialogs, logs);
    EXPECT_EQ(list[1].TargetName, QString::fromUtf8(GetParam().name));
}

// An unknown scheme does not fail. Its TargetName becomes the text "fileformat nicht definiert: "
// plus the scheme and the extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, AFileNameScheme,
    ::testing::Values(SchemeCase{"Prefix-Nummer", "Fest-0001.JPG"},
                      SchemeCase{"Prefix-Importdatum-Nummer", "Fest-2024-06-01-0001.JPG"},
                      SchemeCase{"Prefix-Aufnahmedatum-Nummer", "Fest-2019-05-05-0001.JPG"},
                      SchemeCase{"Nummer-Importdatum-Prefix", "0001-2024-06-01-Fest.JPG"},
                      SchemeCase{"Nummer-Aufnahmedatum-Prefix", "0001-2019-05-05-Fest.JPG"},
                      SchemeCase{"Nummer", "0001.JPG"},
                      SchemeCase{"Importdatum-Prefix-Nummer", "2024-06-01-Fest-0001.JPG"},
                      SchemeCase{"Importdatum-Nummer", "2024-06-01-0001.JPG"},
                      SchemeCase{"Aufnahmedatum-Prefix-Nummer", "2019-05-05-Fest-0001.JPG"},
                      SchemeCase{"Aufnahmedatum-Nummer", "2019-05-05-0001.JPG"},
                      SchemeCase{"Monat-Nummer", "fileformat nicht definiert: Monat-Nummer.JPG"}),
    [](const ::testing::TestParamInfo<SchemeCase>& p) {
        // gtest accepts only letters, digits and underscores in parameter names, so the hyphens
        // are dropped: "Prefix-Nummer" becomes "PrefixNummer".
        std::string name;
        for (const char* c = p.param.scheme; *c; ++c)
            if (*c != '-')
                name += *c;
        return name;
    });

class SyncSources : public ::testing::Test {
protected:
    // Only "cr2" is listed as a RAW extension. Card one holds a JPG with its CR2, a JPG in
    // subfolder Tag2 and a text file. Card two holds a JPG and a NEF. Which of these are read
    // depends on the extension list and the subfolder flag.
    void SetUp() override
    {
        app.settings.RawExtension = QStringLiteral("cr2");
        BuildRawExtensionList(app.settings);
        const QDir one(card1.path());
        const QDir two(card2.path());
        camera::put(one, "IMG_0001.JPG", camera::cameraJpg({"2019:05:04 13:22:10"}));
        camera::put(one, "IMG_0001.CR2", camera::cameraRaw({"2019:05:04 13:22:10"}));
        camera::put(one, "Tag2/IMG_0002.JPG", camera::cameraJpg({"2019:05:05 09:00:00"}));
        camera::put(one, "notes.txt", {'h', 'i'});
        camera::put(two, "DSC_0001.JPG", camera::cameraJpg({"2019:05:04 12:22:00"}));
        camera::put(two, "DSC_0001.NEF", camera::cameraRaw({"2019:05:04 12:22:00"}));
    }
    // Sorted, so the checks do not depend on the order in which the folders are read.
    QStringList fileNames() const
    {
        QStringList names;
        for (std::size_t i = 1; i < list.size(); ++i)
            names << list[i].FileName;
        names.sort();
        return names;
    }

    TempHome home;
    QTemporaryDir card1, card2;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    SyncList list;
};

// Neither source enters subfolders, so IMG_0002 is left out. The NEF and notes.txt are skipped
// because only .JPG and the listed cr2 are taken. The progress label sequence is compared in full,
// and the progress window must be hidden again afterwards.
TEST_F(SyncSources, readsJpgAndRawFilesWithDateAndThumbnail)
{
    ASSERT_TRUE(readSyncSources(app, {card1.path(), false}, {card2.path(), false}, list));
    EXPECT_EQ(fileNames(), QStringList({"DSC_0001.JPG", "IMG_0001.CR2", "IMG_0001.JPG"}));
    for (std::size_t i = 1; i < list.size(); ++i) {
        const SyncRecord& e = list[i];
        SCOPED_TRACE(e.FileName.toStdString());
        EXPECT_FALSE(e.AufnahmedatumZeit.isEmpty());
        EXPECT_FALSE(e.ThumbPicture.isNull());
        EXPECT_EQ(e.IsRaw, e.Extension == u".CR2" ? FileKind::Raw : FileKind::Jpg);
        EXPECT_EQ(e.Directory, (e.Source == SyncSource::One ? card1.path() : card2.path()) + u'/');
        // Source 2 starts from its own date until the offset is applied.
        EXPECT_EQ(e.NewDate, e.Source == SyncSource::Two ? e.AufnahmedatumZeit : QString());
    }
    EXPECT_EQ(dialogs.progressLabels,
              QStringList({sync::kQuelle1WirdGelesen, "", sync::kQuelle1WirdGelesen,
                           sync::kQuelle1WirdGelesen, sync::kQuelle1WirdGelesen, sync::kQuelle2WirdGelesen,
                           "", sync::kQuelle2WirdGelesen, sync::kQuelle2WirdGelesen}));
    EXPECT_FALSE(dialogs.progressVisible);
}

TEST_F(SyncSources, withAnEmptyRawSettingTakesEveryOtherFileAsRawAndEntersSubfolders)
{
    app.settings.RawExtension.clear();
    BuildRawExtensionList(app.settings);
    ASSERT_TRUE(readSyncSources(app, {card1.path(), true}, {card2.path(), false}, list));
    EXPECT_EQ(fileNames(), QStringList({"DSC_0001.JPG", "DSC_0001.NEF", "IMG_0001.CR2", "IMG_0001.JPG",
                                        "IMG_0002.JPG", "notes.txt"}));
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i].IsRaw, list[i].Extension == u".JPG" ? FileKind::Jpg : FileKind::Raw);
}

TEST_F(SyncSources, thatMeetADamagedPhotoStopWithItsNameAndKeepNoList)
{
    // An EXIF block whose IFD0 lies behind the end of the file.
    const QString damaged = camera::put(QDir(card2.path()), "DSC_0002.JPG",
                                        {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x20, 'E',  'x',  'i',  'f',  0,
                                         0,    'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x05, 0x00});
    // One unreadable photo fails the whole read. The list is cut back to its index-0 record and
    // only one message is shown, beginning with the photo's path and "Lesefehler". The progress
    // window is still hidden afterwards.
    EXPECT_FALSE(readSyncSources(app, {card1.path(), false}, {card2.path(), false}, list));
    EXPECT_EQ(list.size(), 1u);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(sync::kFotoNichtLesbar.arg(damaged, "Lesefehler")))
        << dialogs.shown[0].toStdString();
    EXPECT_FALSE(dialogs.progressVisible);
}

// A card of RAW files only: each without EXIF thumbnail gets one from its
// embedded pictures, shown whole in the cell and as stored, as a JPG's is;
// one whose pictures are damaged gets none and the list is read all the same.
TEST(SyncSourcesOfRawFilesOnly, thumbTheEmbeddedPicturesAndLeaveADamagedOneWithout)
{
    // A RAW-only card read as source one, with an empty source two. The embedded preview is
    // 2048×1024: red on its left half, blue on its right. It carries orientation 6 and is stored
    // last in each file.
    TempHome home;
    QTemporaryDir card;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    app.settings.RawExtension = QStringLiteral("cr2,nef");
    BuildRawExtensionList(app.settings);
    QImage halves(2048, 1024, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    QPainter(&halves).fillRect(0, 0, 1024, 1024, Qt::red);
    fixture::RawContent content;
    content.preview = camera::savedJpeg(halves);
    content.orientation = 6;
    content.previewLast = true;
    const QDir folder(card.path());
    camera::put(folder, "DSC_0001.NEF", fixture::nefFile(content));
    camera::put(folder, "IMG_0002.CR2", fixture::cr2File(content));
    fixture::Bytes garbled = fixture::cr2File(content);
    // The preview is stored at the end, so this overwrites all of it except its first two bytes.
    // IMG_0003.CR2 is left with an undecodable preview while its container stays intact.
    std::fill(garbled.end() - static_cast<std::ptrdiff_t>(content.preview.size()) + 2, garbled.end(), 0x5A);
    camera::put(folder, "IMG_0003.CR2", garbled);

    SyncList list;
    ASSERT_TRUE(readSyncSources(app, {card.path(), false}, {}, list));

    // The index-0 record plus all three files: the damaged one stays in the list.
    ASSERT_EQ(list.size(), 4u);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const SyncRecord& e = list[i];
        SCOPED_TRACE(e.FileName.toStdString());
        // No thumbnail here counts as a valid EXIF one, even when a picture was drawn from the
        // embedded data.
        EXPECT_FALSE(e.ThumbValid);
        const QImage& thumb = e.ThumbPicture;
        if (e.FileName == u"DSC_0001.NEF") {
            ASSERT_EQ(thumb.size(), QSize(160, 120));  // the RGB thumbnail, not turned
            EXPECT_EQ(thumb.pixel(5, 7), qRgb(5, 128, 40));
        } else if (e.FileName == u"IMG_0002.CR2") {
            // The eighth of 2048×1024 is 256×128; fitted into a width of 160 this gives 160×80.
            // Red near x=10 and blue near x=150 show the halves were kept left and right, with
            // orientation 6 not applied.
            ASSERT_EQ(thumb.size(), QSize(160, 80));  // the preview's eighth, fitted into the cell
            EXPECT_GT(qRed(thumb.pixel(10, 40)), 200);
            EXPECT_GT(qBlue(thumb.pixel(150, 40)), 200);
        } else {
            EXPECT_TRUE(thumb.isNull());
        }
    }
    // The damaged preview only costs a thumbnail; no message is shown.
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

}  // namespace
