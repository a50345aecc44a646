// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentHash.h"
#include "CopyFailureText.h"
#include "QtPrinters.h"
#include "SafeCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace lumora;

namespace {

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    return ok;
}

// A small ext4 file system of its own on a loop device, so that a test can
// change the bytes on the disk under a file without going through the file's
// page cache, as a failing disk or cable would: through the image the loop
// device reads (the kernel refuses writes to a mounted device). Needs root.
struct LoopDisk {
    QTemporaryDir work;
    QString image;
    QString device;
    QString mountPoint;
    bool mounted = false;

    LoopDisk()
    {
        image = work.filePath("disk.img");
        mountPoint = work.filePath("mnt");
        QFile file(image);
        if (::geteuid() != 0 || !file.open(QIODevice::WriteOnly) || !file.resize(64 << 20))
            return;
        file.close();
        if (!QDir().mkpath(mountPoint) || !run("mkfs.ext4", {"-q", "-F", "-b", "4096", image}) ||
            !run("losetup", {"--find", "--show", image}, &device))
            return;
        mounted = run("mount", {device, mountPoint});
    }
    ~LoopDisk()
    {
        if (mounted)
            run("umount", {mountPoint});
        if (!device.isEmpty())
            run("losetup", {"-d", device});
    }
};

// The write-out of a copy that is about to be read back: the real one, and
// then the copy's first block is changed on the disk, past the file's page
// cache, which goes on holding the good bytes.
struct DiskCorruption {
    static inline QByteArray image;
    static inline char cachedFirstByte = 0;
    static inline char goodFirstByte = 0;

    static int writeOut(int fd)
    {
        if (SafeCopy::kRealSystem.writeOut(fd) != 0)
            return -1;
        // The first extent of the copy: where its first block lies on the device.
        alignas(fiemap) unsigned char request[sizeof(fiemap) + sizeof(fiemap_extent)] = {};
        auto* map = reinterpret_cast<fiemap*>(request);
        map->fm_length = FIEMAP_MAX_OFFSET;
        map->fm_extent_count = 1;
        constexpr unsigned kNotOnTheDiskYet = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC |
                                              FIEMAP_EXTENT_NOT_ALIGNED | FIEMAP_EXTENT_ENCODED;
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents != 1 ||
            (map->fm_extents[0].fe_flags & kNotOnTheDiskYet) != 0)
            return 0;  // the test sees that nothing was changed
        constexpr std::size_t kBlock = 4096;
        std::unique_ptr<char, decltype(&std::free)> block(
            static_cast<char*>(std::aligned_alloc(kBlock, kBlock)), &std::free);
        if (::pread(fd, block.get(), kBlock, 0) != ssize_t(kBlock))
            return 0;
        goodFirstByte = block.get()[0];
        for (std::size_t i = 0; i < kBlock; ++i)
            block.get()[i] = char(~block.get()[i]);
        // Directly, so that the loop device does not find the old bytes in
        // the image's own cache either.
        const int disk = ::open(image.constData(), O_WRONLY | O_DIRECT | O_CLOEXEC);
        if (disk < 0)
            return 0;
        const bool written =
            ::pwrite(disk, block.get(), kBlock, off_t(map->fm_extents[0].fe_physical)) == ssize_t(kBlock);
        ::fsync(disk);
        ::close(disk);
        if (!written)
            return 0;
        // What a read through the cache would see.
        if (::pread(fd, &cachedFirstByte, 1, 0) != 1)
            cachedFirstByte = char(~goodFirstByte);
        return 0;
    }
};

// Reading the copy back through the page cache would see the good bytes the
// program wrote; the check must see what the disk holds.
TEST(AVerifiedCopy, catchesACopyChangedOnTheDiskBehindTheCacheAfterItsFlush)
{
    LoopDisk disk;
    if (!disk.mounted)
        GTEST_SKIP() << "needs root, mkfs.ext4, losetup and a loop device";
    const QString source = disk.mountPoint + "/IMG_0001.JPG";
    const QString target = disk.mountPoint + "/archiv/IMG_0001.JPG";
    const QByteArray photo = randomBytes(300'000);
    writeFile(source, photo);
    ASSERT_TRUE(QDir().mkpath(disk.mountPoint + "/archiv"));
    DiskCorruption::image = QFile::encodeName(disk.image);
    DiskCorruption::goodFirstByte = DiskCorruption::cachedFirstByte = 0;
    SafeCopy::System system = SafeCopy::kRealSystem;
    system.writeOut = DiskCorruption::writeOut;
    SafeCopy copies(system);
    copies.setCheck(SafeCopy::Check::Content);

    EXPECT_FALSE(copies.copy(source, target));

    // The disk and the cache really differed.
    EXPECT_EQ(DiskCorruption::cachedFirstByte, DiskCorruption::goodFirstByte);
    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::ContentDiffers);
    EXPECT_EQ(CopyFailureReason(copies.failure()), "Die Kopie stimmt nicht mit dem Original überein");
    EXPECT_EQ(copies.sourceHash(), std::nullopt);
    EXPECT_EQ(filesIn(disk.mountPoint + "/archiv"), QStringList());
    QFile kept(source);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), photo);
}

// The source's hash is what a record of imported photos keeps; it comes
// from the copy's own read, and only a copy checked by content has one.
TEST(AVerifiedCopy, givesTheHashOfTheSourceItReadAndNoneWhenCheckedBySizeOnly)
{
    QTemporaryDir dir;
    // More than one piece of the copy's buffer, and not a whole number of them.
    const QByteArray photo = randomBytes(2'500'004);
    writeFile(dir.filePath("a"), photo);
    ContentHash expected;
    expected.add(photo.constData(), std::size_t(photo.size()));

    SafeCopy copies;
    copies.setCheck(SafeCopy::Check::Content);
    ASSERT_TRUE(copies.copy(dir.filePath("a"), dir.filePath("a2")));
    EXPECT_EQ(copies.sourceHash(), expected.value());
    EXPECT_EQ(copies.flush(), std::nullopt);
    QFile copy(dir.filePath("a2"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), photo);

    copies.setCheck(SafeCopy::Check::Size);
    ASSERT_TRUE(copies.copy(dir.filePath("a"), dir.filePath("a3")));
    EXPECT_EQ(copies.sourceHash(), std::nullopt);
}

}  // namespace
