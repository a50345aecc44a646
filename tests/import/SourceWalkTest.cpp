// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ASourceWalk : public ::testing::Test {
protected:
    void touch(const QString& relative)
    {
        const QString path = card.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    void link(const QString& target, const QString& relative)
    {
        ASSERT_EQ(symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(card.filePath(relative)).constData()),
                  0);
    }

    QStringList walk(bool subfolders, const QString& source = {})
    {
        QStringList relative;
        for (const QString& path : SourceFiles(source.isEmpty() ? card.path() : source, subfolders))
            relative << QDir(card.path()).relativeFilePath(path);
        relative.sort();
        return relative;
    }

    QTemporaryDir card;
};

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
    ASSERT_EQ(mkfifo(QFile::encodeName(card.filePath("DCIM/Pipe.JPG")).constData(), 0600), 0);

    EXPECT_EQ(walk(true), QStringList({"DCIM/100CANON/IMG_0002.JPG", "DCIM/100CANON/Tief/Tiefer/IMG_0003.CR2",
                                       "DCIM/Verweis.JPG", "IMG_0001.JPG"}));
    EXPECT_EQ(walk(false), QStringList({"IMG_0001.JPG"}));
}

TEST_F(ASourceWalk, takesASourceThatIsALinkOrEndsInASeparator)
{
    touch("Karte/IMG_0001.JPG");
    touch("Karte/100CANON/IMG_0002.JPG");
    link(card.filePath("Karte"), "Laufwerk");

    EXPECT_EQ(walk(true, card.filePath("Laufwerk")),
              QStringList({"Laufwerk/100CANON/IMG_0002.JPG", "Laufwerk/IMG_0001.JPG"}));
    EXPECT_EQ(SourceFiles(card.filePath("Karte") + u'/', false),
              QStringList({card.filePath("Karte/IMG_0001.JPG")}));
    EXPECT_TRUE(SourceFiles(card.filePath("gibt es nicht"), true).isEmpty());
}

}  // namespace
