// SPDX-License-Identifier: GPL-3.0-or-later
#include "Folders.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace lumora;

namespace {

// MustExist fails with ENOENT when a parent is missing and creates nothing; Create makes every
// level; a folder already there counts as success. A file at the path fails with EEXIST in both
// modes, and Create cannot make a folder below a file.
TEST(MakeFolder, makesOneLevelOrAWholePathAsAskedAndRefusesAFileInTheWay)
{
    QTemporaryDir root;
    const QString deep = root.filePath("a/b/c");

    errno = 0;
    EXPECT_FALSE(MakeFolder(deep, FolderParents::MustExist));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("a")));

    EXPECT_TRUE(MakeFolder(deep, FolderParents::Create));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(MakeFolder(deep, FolderParents::MustExist));  // standing there already is fine

    QFile file(root.filePath("a/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const FolderParents parents : {FolderParents::MustExist, FolderParents::Create}) {
        errno = 0;
        EXPECT_FALSE(MakeFolder(file.fileName(), parents));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_FALSE(MakeFolder(file.fileName() + "/below", FolderParents::Create));
    }
}

}  // namespace
