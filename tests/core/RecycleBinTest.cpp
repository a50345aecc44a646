// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecycleBin.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <ostream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file reads as empty content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A fatal assertion returns only from this helper. The test itself runs on and fails later on
    // the missing content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// The key=value lines of a .trashinfo after its group line.
QMap<QString, QString> trashInfo(const QString& path)
{
    // Empty lines are skipped. If the first line is not the group line, the map comes back empty.
    // A value keeps any further "=" because section 1 runs to the end of the line.
    const QStringList lines = QString::fromUtf8(readAll(path)).split(u'\n', Qt::SkipEmptyParts);
    QMap<QString, QString> values;
    if (lines.value(0) != u"[Trash Info]")
        return values;
    for (const QString& line : lines.mid(1))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    return values;
}

// Every test gets a HOME of its own, made fresh without ~/.local/share, as a
// new account has it; the environment is put back afterwards.
class ATrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch_.isValid());
        // The canonical path resolves links in the temporary folder, so the expected paths match
        // what the trash records.
        root_ = QDir(scratch_.path()).canonicalPath();
        home_ = root_ + QStringLiteral("/home");
        photos_ = root_ + QStringLiteral("/Bilder");
        ASSERT_TRUE(QDir().mkpath(home_) && QDir().mkpath(photos_));
        savedHome_ = qgetenv("HOME");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        // Whether the variable was set is kept apart from its value, because "unset" and "set to
        // empty" are restored differently.
        hadDataHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home_));
        // With the variable unset, the trash has to fall back to HOME's .local/share.
        qunsetenv("XDG_DATA_HOME");
    }

    void TearDown() override
    {
        qputenv("HOME", savedHome_);
        if (hadDataHome_)
            qputenv("XDG_DATA_HOME", savedDataHome_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString homeTrash() const { return home_ + QStringLiteral("/.local/share/Trash"); }

    QString photo(const QString& name, const QByteArray& content = "jpeg bytes")
    {
        const QString path = photos_ + u'/' + name;
        writeFile(path, content);
        return path;
    }

    QTemporaryDir scratch_;
    QString root_, home_, photos_;

private:
    QByteArray savedHome_, savedDataHome_;
    bool hadDataHome_ = false;
};

// name also names the test. An xdgDataHome starting with "/" is placed below the scratch root; any
// other value is used as it stands. trashBelowRoot is where the trash is expected, relative to
// root_.
struct TrashPlace {
    const char* name;
    const char* xdgDataHome;  // nullptr: unset
    const char* trashBelowRoot;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const TrashPlace& place, std::ostream* out)
{
    *out << place.name;
}

class ATrashLocation : public ATrash, public ::testing::WithParamInterface<TrashPlace> {};

TEST_P(ATrashLocation, receivesAFileWithAnEncodedPathAndLocalDeletionDate)
{
    const TrashPlace place = GetParam();
    if (place.xdgDataHome) {
        const QString value = QString::fromUtf8(place.xdgDataHome);
        qputenv("XDG_DATA_HOME", QFile::encodeName(value.startsWith(u'/') ? root_ + value : value));
    }
    const QString trash = root_ + QString::fromUtf8(place.trashBelowRoot);
    // ~/.local/share does not exist yet, so MoveFileToTrash must make the trash folders itself,
    // which the mode check below relies on.
    ASSERT_FALSE(QFileInfo::exists(home_ + QStringLiteral("/.local/share")));

    const QString source = photo(QStringLiteral("Urlaub 2023 Müller.jpg"), "the photo");
    // 0 means the file was moved; any other value means it failed.
    ASSERT_EQ(MoveFileToTrash(source), 0);

    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(readAll(trash + QStringLiteral("/files/Urlaub 2023 Müller.jpg")), "the photo");
    const QString infoFile = trash + QStringLiteral("/info/Urlaub 2023 Müller.jpg.trashinfo");
    const QMap<QString, QString> info = trashInfo(infoFile);
    EXPECT_EQ(info.keys(), (QStringList{QStringLiteral("DeletionDate"), QStringLiteral("Path")}))
        << readAll(infoFile).toStdString();
    // Path is the absolute original path, percent-encoded with "/" kept. Each blank becomes %20,
    // and "ü" becomes its two UTF-8 bytes, %C3%BC.
    EXPECT_EQ(info.value(QStringLiteral("Path")),
              root_ + QStringLiteral("/Bilder/Urlaub%202023%20M%C3%BCller.jpg"));
    const QString date = info.value(QStringLiteral("DeletionDate"));
    // DeletionDate carries no time zone and no fractions of a second.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"))
                    .match(date)
                    .hasMatch())
        << date.toStdString();
    EXPECT_TRUE(QDateTime::fromString(date, Qt::ISODate).isValid());
    // Trash folders made for the user are private to the user.
    for (const QString& folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
        // Only the permission bits are compared: read, write and search for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, ATrashLocation,
                         ::testing::Values(TrashPlace{"inTheHomeFolder", nullptr, "/home/.local/share/Trash"},
                                           TrashPlace{"inXdgDataHome", "/Daten/neu", "/Daten/neu/Trash"},
                                           // A relative XDG_DATA_HOME is invalid and ignored.
                                           TrashPlace{"inTheHomeFolderForARelativeXdgDataHome", "relativ",
                                                      "/home/.local/share/Trash"}),
                         [](const ::testing::TestParamInfo<TrashPlace>& place) {
                             // The place name becomes the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(place.param.name);
                         });

TEST_F(ATrash, keepsTwoFilesOfTheSameNameApart)
{
    ASSERT_TRUE(QDir().mkpath(photos_ + QStringLiteral("/a")) &&
                QDir().mkpath(photos_ + QStringLiteral("/b")));
    const QString first = photo(QStringLiteral("a/IMG_0001.JPG"), "first");
    const QString second = photo(QStringLiteral("b/IMG_0001.JPG"), "second");

    ASSERT_EQ(MoveFileToTrash(first), 0);
    ASSERT_EQ(MoveFileToTrash(second), 0);

    // Each trashed file is paired with the .trashinfo that leads back to it.
    for (const auto& [name, original, content] :
         {std::tuple{"IMG_0001.JPG", first, "first"}, std::tuple{"IMG_0001.2.JPG", second, "second"}}) {
        const QString trashed = QString::fromUtf8(name);
        EXPECT_EQ(readAll(homeTrash() + QStringLiteral("/files/") + trashed), content);
        EXPECT_EQ(trashInfo(homeTrash() + QStringLiteral("/info/") + trashed + QStringLiteral(".trashinfo"))
                      .value(QStringLiteral("Path")),
                  original);
    }
}

// A name in files/ counts as taken even without a .trashinfo. The new file therefore gets the ".2"
// name, and no info is written under the leftover name.
TEST_F(ATrash, neverOverwritesAFileLeftInTheTrashWithoutItsInfo)
{
    ASSERT_TRUE(QDir().mkpath(homeTrash() + QStringLiteral("/files")));
    writeFile(homeTrash() + QStringLiteral("/files/IMG_0002.CR2"), "left over");

    ASSERT_EQ(MoveFileToTrash(photo(QStringLiteral("IMG_0002.CR2"), "new")), 0);

    EXPECT_EQ(readAll(homeTrash() + QStringLiteral("/files/IMG_0002.CR2")), "left over");
    EXPECT_EQ(readAll(homeTrash() + QStringLiteral("/files/IMG_0002.2.CR2")), "new");
    EXPECT_FALSE(QFileInfo::exists(homeTrash() + QStringLiteral("/info/IMG_0002.CR2.trashinfo")));
}

// The link itself is moved and is still a link in the trash; the file it pointed to keeps its
// content.
TEST_F(ATrash, takesASymbolicLinkAndLeavesItsTarget)
{
    const QString target = photo(QStringLiteral("IMG_0003.JPG"), "kept");
    const QString link = photos_ + QStringLiteral("/Verweis.JPG");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_EQ(MoveFileToTrash(link), 0);

    EXPECT_EQ(readAll(target), "kept");
    EXPECT_TRUE(QFileInfo(homeTrash() + QStringLiteral("/files/Verweis.JPG")).isSymLink());
}

TEST_F(ATrash, refusesWhatItCannotMoveAndLeavesNoTrace)
{
    const QString notAFolder = photo(QStringLiteral("notiz.txt"));
    const QString folder = photos_ + QStringLiteral("/Ordner");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString path;
        const char* what;
    };
    for (const Case& c : {Case{photos_ + QStringLiteral("/fehlt.jpg"), "a missing file"},
                          Case{notAFolder + QStringLiteral("/IMG_0004.JPG"), "a path below a file"},
                          Case{folder, "a folder"}, Case{QString(), "an empty path"}}) {
        // Each case must fail without touching the file, the folder or the trash.
        EXPECT_NE(MoveFileToTrash(c.path), 0) << c.what;
    }
    EXPECT_TRUE(QFileInfo(notAFolder).isFile());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(homeTrash() + QStringLiteral("/info")).isEmpty());
    EXPECT_TRUE(QDir(homeTrash() + QStringLiteral("/files")).isEmpty());
}

// A volume apart from the home folder, where this user may write.
QString otherVolume(const QString& home)
{
    // Only /dev/shm is tried. An empty result tells the caller to skip the test.
    const QString candidate = QStringLiteral("/dev/shm");
    const QStorageInfo volume(candidate);
    if (!volume.isValid() || volume.isReadOnly() || volume.rootPath() == QStorageInfo(home).rootPath() ||
        !QFileInfo(candidate).isWritable())
        return {};
    return volume.rootPath();
}

TEST_F(ATrash, putsTheFileBackWhenTheMoveFails)
{
    // A trash whose files/ folder lies on another volume makes the rename fail
    // after the .trashinfo is written, for root as for anyone.
    const QString volume = otherVolume(home_);
    if (volume.isEmpty())
        GTEST_SKIP() << "no second writable volume";
    QTemporaryDir elsewhere(volume + QStringLiteral("/lumora-test-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir().mkpath(homeTrash() + QStringLiteral("/info")));
    // Making files/ a link to a folder on the other volume puts the rename target on another
    // volume.
    ASSERT_TRUE(QFile::link(elsewhere.path(), homeTrash() + QStringLiteral("/files")));
    const QString source = photo(QStringLiteral("IMG_0005.JPG"), "stays");

    EXPECT_NE(MoveFileToTrash(source), 0);

    EXPECT_EQ(readAll(source), "stays");
    // The .trashinfo written before the failed rename is removed again, and nothing reaches
    // files/.
    EXPECT_TRUE(QDir(homeTrash() + QStringLiteral("/info")).isEmpty());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(ATrash, usesTheTrashOfTheFilesOwnVolume)
{
    const QString volume = otherVolume(home_);
    if (volume.isEmpty())
        GTEST_SKIP() << "no second writable volume";
    // A trash on the file's own volume sits at that volume's root as .Trash-<uid>, as the
    // freedesktop trash layout places it.
    const QString trash = volume + QStringLiteral("/.Trash-") + QString::number(::getuid());
    // Remembers whether the trash already existed, so the cleanup removes only what this test
    // made.
    const bool trashExisted = QFileInfo::exists(trash);
    QTemporaryDir folder(volume + QStringLiteral("/lumora-test-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    // The temporary folder's unique name is put in front of the file name. The file then lands in
    // the shared trash under exactly this name, not a numbered one.
    const QString name = QFileInfo(folder.path()).fileName() + QStringLiteral(" IMG_0006.JPG");
    const QString source = folder.path() + QStringLiteral("/") + name;
    writeFile(source, "on the card");

    const int result = MoveFileToTrash(source);
    const QString trashed = trash + QStringLiteral("/files/") + name;
    const QString infoFile = trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
    const QByteArray content = readAll(trashed);
    const QString recorded = trashInfo(infoFile).value(QStringLiteral("Path"));
    // Cleanup runs before the assertions, because a failing ASSERT returns at once and would leave
    // files in the volume's trash.
    QFile::remove(trashed);
    QFile::remove(infoFile);
    if (!trashExisted)
        QDir(trash).removeRecursively();

    ASSERT_EQ(result, 0);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(content, "on the card");
    // Relative to the mount point, so it stays right wherever the disk is mounted.
    EXPECT_EQ(recorded,
              QString::fromUtf8(QUrl::toPercentEncoding(QDir(volume).relativeFilePath(source), "/")));
    // The home trash stays untouched and is not even created.
    EXPECT_FALSE(QFileInfo::exists(homeTrash()));
}

}  // namespace
