// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A failed open or a short write stops the test here through ASSERT_TRUE, so later checks never
// run against a half-written source.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
}

// A file that cannot be opened reads as "<missing>", so a comparison with the expected content
// fails visibly instead of matching an empty text.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ASafeCopy, replacesAnExistingTargetOnlyWhenAskedAndNeverAFolder)
{
    QTemporaryDir root;
    const QString source = root.filePath("neu.jpg");
    const QString target = root.filePath("ziel/neu.jpg");
    writeFile(source, "neuer Inhalt");
    // The source's time is set two years back so the later check can tell a carried-over
    // modification time from the copy's own time of writing.
    const QDateTime old = QDateTime::currentDateTime().addYears(-2);
    QFile timed(source);
    ASSERT_TRUE(timed.open(QIODevice::ReadWrite) &&
                timed.setFileTime(old, QFileDevice::FileModificationTime));
    timed.close();
    ASSERT_TRUE(QDir(root.path()).mkdir("ziel"));
    writeFile(target, "alt");

    SafeCopy copies;
    // Without an Existing argument an existing target is refused: copy returns false, failure()
    // names TargetTaken, and the old content "alt" stays.
    EXPECT_FALSE(copies.copy(source, target));
    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::TargetTaken);
    EXPECT_EQ(contentOf(target), "alt");

    EXPECT_TRUE(copies.copy(source, target, SafeCopy::Existing::Replace));
    EXPECT_EQ(contentOf(target), "neuer Inhalt");
    // Both sides are compared in whole seconds, so finer parts of the stored file time cannot make
    // the check fail.
    EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_FALSE(copies.flush());

    // A folder of the target's name stays, and no temporary file is left.
    const QString folder = root.filePath("ziel/ordner.jpg");
    ASSERT_TRUE(QDir(root.path()).mkdir("ziel/ordner.jpg"));
    // Even with Replace, a folder at the target path is not removed; the copy fails with
    // WriteTarget and the folder stays a folder.
    EXPECT_FALSE(copies.copy(source, folder, SafeCopy::Existing::Replace));
    EXPECT_EQ(copies.failure().problem, SafeCopy::Problem::WriteTarget);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Hidden entries are listed too, so a leftover temporary file would show up whatever its name;
    // only the two entries made above may remain.
    EXPECT_EQ(QDir(root.filePath("ziel")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"neu.jpg", "ordner.jpg"}));
}

}  // namespace
