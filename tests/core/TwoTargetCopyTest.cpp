// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskCorruption.h"
#include "ContentHash.h"
#include "CopyFailureText.h"
#include "QtPrinters.h"
#include "SafeCopy.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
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

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The bytes this process has read so far through read calls of any kind,
// from the disk or from the page cache.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A card and two archives, each with its folder for the copies.
struct TwoArchives {
    QTemporaryDir root;
    QString source = root.filePath("IMG_0001.JPG");
    QString first = root.filePath("archiv/IMG_0001.JPG");
    QString second = root.filePath("sicherung/IMG_0001.JPG");
    QByteArray photo;

    explicit TwoArchives(int size = 3'000'004) : photo(randomBytes(size))
    {
        writeFile(source, photo);
        const struct timespec times[2] = {{1717243920, 123456789}, {1717243920, 123456789}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);
        EXPECT_TRUE(QDir().mkpath(root.filePath("archiv")));
        EXPECT_TRUE(QDir().mkpath(root.filePath("sicherung")));
    }
    void expectNothingIn(const char* folder) const
    {
        EXPECT_EQ(filesIn(root.filePath(folder)), QStringList());
    }
};

// One read of the source feeds both copies, checked by size or by content:
// the bytes read are the source's once, and with the check also each copy's
// once more from the disk. A source read twice would add its size again.
TEST(ACopyToTwoTargets, readsTheSourceOnceAndGivesBothItsBytesAndTimes)
{
    for (const SafeCopy::Check check : {SafeCopy::Check::Size, SafeCopy::Check::Content}) {
        const bool byContent = check == SafeCopy::Check::Content;
        SCOPED_TRACE(byContent ? "by content" : "by size");
        TwoArchives t;
        SafeCopy copies;
        copies.setCheck(check);
        const qint64 size = t.photo.size();

        const qint64 before = bytesRead();
        ASSERT_TRUE(copies.copy(t.source, QStringList{t.first, t.second}));
        const qint64 read = bytesRead() - before;

        const qint64 expected = byContent ? 3 * size : size;
        EXPECT_GE(read, expected);
        EXPECT_LT(read, expected + size / 2);
        EXPECT_EQ(copies.flush(), std::nullopt);
        for (const QString& copy : {t.first, t.second}) {
            EXPECT_EQ(contentOf(copy), t.photo) << copy.toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
            EXPECT_EQ(st.st_mtim.tv_sec, 1717243920);
            EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
        }
        if (byContent) {
            ContentHash hash;
            hash.add(t.photo.constData(), std::size_t(t.photo.size()));
            EXPECT_EQ(copies.sourceHash(), hash.value());
        } else {
            EXPECT_EQ(copies.sourceHash(), std::nullopt);
        }
    }
}

// The write-out before each copy is read back; on the second call, the
// copy's first block is changed on the disk through a second descriptor.
struct SecondCopyCorrupted {
    static inline int calls = 0;
    static int writeOut(int fd)
    {
        if (SafeCopy::kRealSystem.writeOut(fd) != 0 || ++calls != 2)
            return 0;
        corruptFirstBlockOnDisk(fd);
        return 0;
    }
};

// Each copy is read back from the disk on its own: a bad second copy fails
// the pair, and the good first one does not get its name either.
TEST(ACopyToTwoTargets, failsBothWhenTheSecondCopyIsNotOnTheDiskAsWritten)
{
    TwoArchives t;
    SecondCopyCorrupted::calls = 0;
    SafeCopy::System system = SafeCopy::kRealSystem;
    system.writeOut = SecondCopyCorrupted::writeOut;
    SafeCopy copies(system);
    copies.setCheck(SafeCopy::Check::Content);

    EXPECT_FALSE(copies.copy(t.source, QStringList{t.first, t.second}));

    EXPECT_EQ(SecondCopyCorrupted::calls, 2);
    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::ContentDiffers);
    EXPECT_EQ(copies.failure().target, t.second);
    EXPECT_EQ(copies.sourceHash(), std::nullopt);
    t.expectNothingIn("archiv");
    t.expectNothingIn("sicherung");
    EXPECT_EQ(contentOf(t.source), t.photo);
    EXPECT_EQ(copies.flush(), std::nullopt);
}

// A name taken in the second archive after the check: the first archive's
// copy, named a moment before, is taken back, and the other file stays.
TEST(ACopyToTwoTargets, takesTheFirstNameBackWhenTheSecondIsTaken)
{
    TwoArchives t;
    writeFile(t.second, "ein anderes Foto");
    SafeCopy copies;

    EXPECT_FALSE(copies.copy(t.source, QStringList{t.first, t.second}));

    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::TargetTaken);
    EXPECT_EQ(copies.failure().target, t.second);
    t.expectNothingIn("archiv");
    EXPECT_EQ(filesIn(t.root.filePath("sicherung")), QStringList{"IMG_0001.JPG"});
    EXPECT_EQ(contentOf(t.second), "ein anderes Foto");
}

// A full second archive: the failure names its copy, with the reason for
// its folder, and neither archive keeps a temporary file.
TEST(ACopyToTwoTargets, namesTheFullSecondArchiveAndLeavesNothingInEither)
{
    TwoArchives t;
    const QByteArray small = QFile::encodeName(t.root.filePath("sicherung"));
    if (::mount("tmpfs", small.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    for (const SafeCopy::Check check : {SafeCopy::Check::Size, SafeCopy::Check::Content}) {
        SafeCopy copies;
        copies.setCheck(check);

        EXPECT_FALSE(copies.copy(t.source, QStringList{t.first, t.second}));

        EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::WriteTarget);
        EXPECT_EQ(copies.failure().target, t.second);
        EXPECT_EQ(
            CopyFailureReason(copies.failure()),
            "Auf dem Datenträger von \"" + t.root.filePath("sicherung") + "\" ist kein Platz mehr frei.");
        t.expectNothingIn("archiv");
        t.expectNothingIn("sicherung");
    }
    ::umount2(small.constData(), MNT_DETACH);
}

}  // namespace
