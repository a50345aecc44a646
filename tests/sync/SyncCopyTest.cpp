// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of the synchronised list: plain copies of source 1, copies with
// the new capture date for source 2, never replacing a file, flushed before
// the count is shown.
#include "AppState.h"
#include "DemoCard.h"
#include "Exiftool.h"
#include "FakeDesktopShell.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "SyncCopy.h"
#include "SyncList.h"
#include "SyncTexts.h"
#include "TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace lumora;

namespace {

// Stamped as the modification time of every source shot. A copy that still carries it was made
// byte for byte; a rewritten copy has a newer time.
const QDateTime kOldTime(QDate(2019, 5, 6), QTime(8, 0, 0));

class ASyncCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These naming settings give the copies names such as Fest-0005.JPG, the form the first
        // test checks.
        app.settings.Ordnerformat = QStringLiteral("Importdatum-Prefix");
        app.settings.Fileformat = QStringLiteral("Prefix-Nummer");
        app.settings.Nummerformat = QStringLiteral("0000");
        app.settings.Separator = QStringLiteral("-");
        // Three shots go on card 1, one of them in the subfolder Tag2, and two on card 2. The
        // default offset of 40 min 30 s back moves DSC_0001 from 14:02:40 to 13:22:10, the time of
        // IMG_0001.
        addShot(card1.path(), "IMG_0001.JPG", "2019:05:04 13:22:10");
        addShot(card1.path(), "IMG_0002.JPG", "2019:05:04 13:25:00");
        addShot(card1.path(), "Tag2/IMG_0003.JPG", "2019:05:05 09:00:00");
        addShot(card2.path(), "DSC_0001.JPG", "2019:05:04 14:02:40");
        addShot(card2.path(), "DSC_0002.JPG", "2019:05:04 14:03:00");
    }
    void addShot(const QString& folder, const QString& name, const char* date)
    {
        // Writes a camera JPEG with the given capture date, then sets its file time back to
        // kOldTime. An ASSERT failure here leaves only this helper, not the test.
        const QString path = camera::put(QDir(folder), name, camera::cameraJpg({date}));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(kOldTime, QFileDevice::FileModificationTime));
    }
    // Reads, shifts source 2 (by default back by 40 min 30 s) and names the list.
    void prepare(bool subfolders = true, const SyncOffset& offset = {OffsetDirection::Back, 0, 0, 40, 30})
    {
        // Only source 1 can be read with subfolders; source 2 is always read flat.
        ASSERT_TRUE(readSyncSources(app, {card1.path(), subfolders}, {card2.path(), false}, list));
        const SyncArrangement arranged =
            arrangeSyncList(list, {archive.path(), "Fest", "2019-05-06", card1.path(), card2.path(), offset},
                            app.settings, dialogs, app.logs);
        ASSERT_TRUE(arranged.named);
        input.Zielpfad = archive.path();
        input.folderName = arranged.folderName;
        // The folder the copy must create itself; the test at 624 creates it beforehand to provoke
        // RootExists.
        root = archive.path() + u'/' + arranged.folderName;
        // Drops the progress labels left by reading and arranging, so the tests see only those of
        // the copy.
        dialogs.progressLabels.clear();
    }
    QString target(std::size_t i) const { return list[i].TargetDir + u'/' + list[i].TargetName; }
    int copiesMade() const
    {
        int n = 0;
        // Counts from index 1, as every loop over the list in these tests does.
        for (std::size_t i = 1; i < list.size(); ++i)
            n += QFileInfo::exists(target(i));
        return n;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempHome home;
    QTemporaryDir card1, card2, archive;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    SyncList list;
    SyncCopyInput input;
    QString root;
    QList<bool> enabledStates;
};

TEST_F(ASyncCopy, copiesEveryPhotoAndShowsTheCountOnceAllAreOnDisk)
{
    prepare();
    // Records every enabled state the copy sets; a run that starts copying must disable once and
    // then enable again.
    input.setEnabled = [this](bool enabled) { enabledStates << enabled; };
    const SyncCopyResult result = runSyncCopy(app, list, input);
    EXPECT_EQ(result.end, SyncCopyEnd::Done);
    EXPECT_EQ(result.copied, 5);
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("5 Bilder wurden kopiert / synchronisiert")});
    EXPECT_EQ(enabledStates, (QList<bool>{false, true}));
    EXPECT_EQ(dialogs.progressLabels.first(), sync::kBilderWerdenKopiert);
    EXPECT_EQ(dialogs.progressLabels.last(),
              QStringLiteral("Bilder werden kopiert / syncronisiert: 5 von möglichen 5"));
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(bytes(target(i)), bytes(list[i].FullPath)) << target(i).toStdString();
    // IMG_0003, the one shot of the next day, keeps its subfolder Tag2 and gets number 0005.
    EXPECT_TRUE(QFileInfo::exists(root + "/Tag2/Fest-0005.JPG"));
}

TEST_F(ASyncCopy, writesTheNewDateIntoSourceTwoCopiesAndKeepsSourceOneAsItWas)
{
    // Both the rewrite and the read-back below need the exiftool program.
    if (!exiftool::find())
        GTEST_SKIP() << "exiftool is not installed";
    // Without subfolders, IMG_0003 in Tag2 is not read, so four photos are checked.
    prepare(false);
    input.rewriteDates = true;
    ASSERT_EQ(runSyncCopy(app, list, input).end, SyncCopyEnd::Done);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const SyncRecord& e = list[i];
        SCOPED_TRACE(e.FileName.toStdString());
        // Asks for three tags but expects two lines: the capture date and the file modification
        // date, both in the one -d format. left(19) cuts the time zone off the file date.
        const QStringList read =
            QString::fromStdString(
                exiftool::run({"-s3", "-d", "%Y:%m:%d %H:%M:%S", "-DateTimeOriginal", "-DateTime",
                               "-FileModifyDate", QFile::encodeName(target(i)).toStdString()}))
                .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(read.size(), 2);
        EXPECT_EQ(read[0], e.NewDate);
        const QString fileTime = read[1].left(19);
        // Source 1 copies are byte-identical and keep kOldTime. Source 2 copies keep their size
        // but carry the shifted date and a fresh file time.
        if (e.Source == SyncSource::One) {
            EXPECT_EQ(bytes(target(i)), bytes(e.FullPath));
            EXPECT_EQ(fileTime, kOldTime.toString("yyyy:MM:dd HH:mm:ss"));
        } else {
            EXPECT_NE(e.NewDate, e.AufnahmedatumZeit);
            EXPECT_EQ(bytes(target(i)).size(), bytes(e.FullPath).size());
            // The copy was written now, not on the day of the shot.
            EXPECT_GT(fileTime, kOldTime.toString("yyyy:MM:dd HH:mm:ss"));
        }
    }
}

TEST_F(ASyncCopy, intoAnExistingFolderCopiesNothing)
{
    prepare();
    ASSERT_TRUE(QDir().mkpath(root));
    input.setEnabled = [this](bool enabled) { enabledStates << enabled; };
    EXPECT_EQ(runSyncCopy(app, list, input).end, SyncCopyEnd::RootExists);
    EXPECT_EQ(dialogs.shown, QStringList{sync::kZielverzeichnisExistiert + root});
    EXPECT_TRUE(enabledStates.isEmpty());
    EXPECT_TRUE(dialogs.progressLabels.isEmpty());
    EXPECT_EQ(copiesMade(), 0);
}

TEST_F(ASyncCopy, stopsAtAbbruchAfterThreePhotos)
{
    prepare();
    // Sets the cancel flag once the progress reaches 3, so exactly three copies are on disk when
    // the copy stops.
    dialogs.onProgressStep = [this](int position) {
        if (position == 3)
            app.ProgressCancelled = true;
    };
    input.setEnabled = [this](bool enabled) { enabledStates << enabled; };
    const SyncCopyResult result = runSyncCopy(app, list, input);
    EXPECT_EQ(result.end, SyncCopyEnd::Cancelled);
    EXPECT_EQ(copiesMade(), 3);
    EXPECT_EQ(dialogs.shown, QStringList{sync::kSyncAbgebrochen});
    EXPECT_EQ(enabledStates, (QList<bool>{false, true}));
    // The progress dialog must be closed again after a cancel.
    EXPECT_FALSE(dialogs.progressVisible);
}

// Two cameras of one model can both write IMG_0001.JPG in the same second:
// the two photos get one number and one name in the new folder.
TEST_F(ASyncCopy, neverReplacesAPhotoThatTookTheSameName)
{
    // A card-2 photo with the name and capture time of card 1's IMG_0001. The zero offset below
    // keeps its date, so both photos get the same target.
    addShot(card2.path(), "IMG_0001.JPG", "2019:05:04 13:22:10");
    prepare(true, {});
    int first = 0, second = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (list[i].FileName == u"IMG_0001.JPG")
            (first ? second : first) = static_cast<int>(i);
    }
    ASSERT_EQ(target(first), target(second));

    const SyncCopyResult result = runSyncCopy(app, list, input);

    EXPECT_EQ(result.end, SyncCopyEnd::Failed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0], sync::kSyncNichtKopiert.arg(target(second)) + u'\n' +
                                    QStringLiteral("Am Ziel liegt bereits eine Datei dieses Namens."));
    EXPECT_EQ(bytes(target(first)), bytes(list[first].FullPath));
    // Every entry before the colliding one was copied, so the count is second - 1; the file
    // already at the target stays card 1's photo.
    EXPECT_EQ(result.copied, second - 1);
}

TEST_F(ASyncCopy, withAFailedFlushDoesNotReportThePhotosAsCopied)
{
    prepare();
    input.rewriteDates = true;  // the rewritten copies must be flushed too
    // Every flush fails with EIO, so nothing may be reported as copied even though all files were
    // written.
    input.system.syncfs = [](int) {
        errno = EIO;
        return -1;
    };
    const SyncCopyResult result = runSyncCopy(app, list, input);
    EXPECT_EQ(result.end, SyncCopyEnd::Failed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("File konnte nicht kopiert werden: ")))
        << dialogs.shown[0].toStdString();
    // The success text must not appear beside the error.
    EXPECT_FALSE(dialogs.shown[0].contains(sync::kBilderKopiert));
}

TEST_F(ASyncCopy, ofASourceTwoPhotoThatVanishedSaysTheCopyCouldNotBeMade)
{
    prepare();
    input.rewriteDates = true;
    std::size_t gone = 0;
    // The first source-2 entry; the fixture always has two.
    for (std::size_t i = 1; i < list.size() && !gone; ++i)
        if (list[i].Source == SyncSource::Two)
            gone = i;
    // Removed after the list was read, so the copy finds the file missing only when it reaches
    // this entry.
    ASSERT_TRUE(QFile::remove(list[gone].FullPath));
    EXPECT_EQ(runSyncCopy(app, list, input).end, SyncCopyEnd::Failed);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(sync::kNichtNeuErstellt.arg(target(gone))))
        << dialogs.shown[0].toStdString();
    // No partial copy may be left at the target of the vanished photo.
    EXPECT_FALSE(QFileInfo::exists(target(gone)));
}

TEST(ForceTargetDirectory, makesEveryMissingFolderAndFailsBehindAFile)
{
    QTemporaryDir dir;
    // Creates every missing level at once.
    EXPECT_TRUE(ForceTargetDirectory(dir.filePath("a/b/c")));
    EXPECT_TRUE(QFileInfo(dir.filePath("a/b/c")).isDir());
    QFile file(dir.filePath("a/datei"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Fails because a component of the path, a/datei, is a file.
    EXPECT_FALSE(ForceTargetDirectory(dir.filePath("a/datei/d")));
}

}  // namespace
