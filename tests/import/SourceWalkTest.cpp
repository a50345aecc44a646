// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceWalk.h"

#include "DeepFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;

namespace {

// Fixture in which each test builds a tree in its own temporary folder, standing for a memory
// card, and compares what SourceFiles lists from it.
class ASourceWalk : public ::testing::Test {
protected:
    // Creates an empty file and any missing parent folders; a failed step records a fatal failure
    // and returns from this helper.
    void touch(const QString& relative)
    {
        const QString path = card.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The target need not exist, so dangling links and links back to an ancestor folder can be
    // built.
    void link(const QString& target, const QString& relative)
    {
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(card.filePath(relative)).constData()),
                  0);
    }

    // Maps each listed path to one relative to the card and sorts the result, so the walk's own
    // order does not matter; for example, card/DCIM/a.JPG becomes "DCIM/a.JPG".
    QStringList walk(bool subfolders, const QString& source = {})
    {
        QStringList relative;
        for (const QString& path : SourceFiles(source.isEmpty() ? card.path() : source, subfolders).paths)
            relative << QDir(card.path()).relativeFilePath(path);
        relative.sort();
        return relative;
    }

    QTemporaryDir card;
};

// Names starting with a dot are absent from the expected list, whether files or folders such as
// .Trash-1000 and .thumbnails; so are the dangling link, the loop link and the FIFO.
TEST_F(ASourceWalk, listsRegularFilesAndLinksToThemButNeverEntersALinkedFolder)
{
    touch("IMG_0001.JPG");
    touch("DCIM/100CANON/IMG_0002.JPG");
    touch("DCIM/100CANON/Tief/Tiefer/IMG_0003.CR2");
    touch(".hidden.JPG");
    touch(".Trash-1000/files/IMG_0009.JPG");
    touch("DCIM/.thumbnails/IMG_0002.JPG");
    link(card.filePath("IMG_0001.JPG"), "DCIM/Verweis.JPG");
    link(card.filePath("fehlt.JPG"), "DCIM/Kaputt.JPG");  // points nowhere
    link(card.path(), "DCIM/Schleife");                   // a circle, if it were entered
    // A FIFO with a photo's extension is not a regular file and must not be listed.
    ASSERT_EQ(mkfifo(QFile::encodeName(card.filePath("DCIM/Pipe.JPG")).constData(), 0600), 0);

    EXPECT_EQ(walk(true), QStringList({"DCIM/100CANON/IMG_0002.JPG", "DCIM/100CANON/Tief/Tiefer/IMG_0003.CR2",
                                       "DCIM/Verweis.JPG", "IMG_0001.JPG"}));
    // Without subfolders only the file at the top level is left, so the link Verweis.JPG under
    // DCIM drops out too.
    EXPECT_EQ(walk(false), QStringList({"IMG_0001.JPG"}));
}

TEST_F(ASourceWalk, takesASourceThatIsALinkOrEndsInASeparator)
{
    touch("Karte/IMG_0001.JPG");
    touch("Karte/100CANON/IMG_0002.JPG");
    link(card.filePath("Karte"), "Laufwerk");

    // Paths found through a linked source keep the link's name and are not rewritten to Karte.
    EXPECT_EQ(walk(true, card.filePath("Laufwerk")),
              QStringList({"Laufwerk/100CANON/IMG_0002.JPG", "Laufwerk/IMG_0001.JPG"}));
    // The trailing separator must not show up doubled in the listed absolute path.
    EXPECT_EQ(SourceFiles(card.filePath("Karte") + u'/', false).paths,
              QStringList({card.filePath("Karte/IMG_0001.JPG")}));
    // A source that does not exist gives an empty listing and is not counted as unreadable.
    const SourceListing missing = SourceFiles(card.filePath("gibt es nicht"), true);
    EXPECT_TRUE(missing.paths.isEmpty());
    EXPECT_EQ(missing.unreadable, 0);
}

TEST_F(ASourceWalk, countsAFolderBeyondThePathLimitAndNamesIt)
{
    touch("DCIM/IMG_0002.JPG");
    // The folders under DCIM nest past the path length limit; the walk counts them as one
    // unreadable folder, named by firstTooLong, with errno ENAMETOOLONG.
    const DeepFolders deep(card.filePath("DCIM"));

    const SourceListing listing = SourceFiles(card.path(), true);
    EXPECT_EQ(listing.paths, QStringList{card.filePath("DCIM/IMG_0002.JPG")});
    EXPECT_EQ(listing.unreadable, 1);
    EXPECT_EQ(listing.firstUnreadable, deep.firstTooLong());
    EXPECT_EQ(listing.firstError, ENAMETOOLONG);

    // Without subfolders the walk does not go there.
    EXPECT_EQ(SourceFiles(card.filePath("DCIM"), false).unreadable, 0);
}

TEST_F(ASourceWalk, countsFoldersItMayNotReadAndNamesTheFirst)
{
    // Root ignores the missing read permission, so this case cannot fail the open here.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads folders without read permission; the path limit test covers root";
    touch("IMG_0001.JPG");
    touch("Gesperrt/IMG_0002.JPG");
    touch("Gesperrt/Tiefer/IMG_0003.JPG");
    const QByteArray locked = QFile::encodeName(card.filePath("Gesperrt"));
    // With mode 0 opening the folder fails with EACCES, so Tiefer below it is never reached and
    // the count stays 1.
    ASSERT_EQ(chmod(locked.constData(), 0), 0);

    const SourceListing listing = SourceFiles(card.path(), true);
    chmod(locked.constData(), 0700);  // lets the temporary folder go again
    EXPECT_EQ(listing.paths, QStringList{card.filePath("IMG_0001.JPG")});
    EXPECT_EQ(listing.unreadable, 1);
    EXPECT_EQ(listing.firstUnreadable, card.filePath("Gesperrt"));
    EXPECT_EQ(listing.firstError, EACCES);

    // A source that may not be read is itself the unreadable folder.
    ASSERT_EQ(chmod(locked.constData(), 0), 0);
    const SourceListing source = SourceFiles(card.filePath("Gesperrt"), true);
    chmod(locked.constData(), 0700);
    EXPECT_TRUE(source.paths.isEmpty());
    EXPECT_EQ(source.unreadable, 1);
    EXPECT_EQ(source.firstUnreadable, card.filePath("Gesperrt"));
}

}  // namespace
