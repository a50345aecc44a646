// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReorgList.h"

#include "AppState.h"
#include "DemoCard.h"
#include "FakeDesktopShell.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// A master folder and two companion folders in one temporary folder, with a
// real trash in the test's own HOME.
class AReorgList : public ::testing::Test {
protected:
    AReorgList()
    {
        // Only cr2 and nef count as RAW. BuildRawExtensionList must run after the assignment for
        // it to apply.
        app.settings.RawExtension = QStringLiteral("cr2,nef");
        BuildRawExtensionList(app.settings);
        for (const char* folder : {"Master", "RAW", "JPG"})
            QDir(root.path()).mkpath(QString::fromLatin1(folder));
    }

    // Turns a name relative to the temporary root into its full path.
    QString folder(const QString& name) const { return root.filePath(name); }
    QString put(const QString& relative,
                const fixture::Bytes& bytes = camera::cameraJpg({"2024:06:01 10:00:00"}))
    {
        return camera::put(QDir(root.path()), relative, bytes);
    }
    // An empty name passes an empty QString for that companion folder, so it takes no part in the
    // build.
    ReorgBuildResult build(const QString& raw = QStringLiteral("RAW"),
                           const QString& jpg = QStringLiteral("JPG"))
    {
        return buildReorgList(app, {folder("Master"), raw.isEmpty() ? QString() : folder(raw),
                                    jpg.isEmpty() ? QString() : folder(jpg)});
    }
    // "file name: verdict" of every record, in list order.
    QStringList verdicts() const
    {
        QStringList texts;
        // The list is indexed from 1 to lastIndex(), not from 0.
        for (int i = 1; i <= app.reorgliste.lastIndex(); ++i)
            texts << app.reorgliste[i].FileName + QStringLiteral(": ") +
                         reorgVerdictText(app.reorgliste[i].ReorgStatus);
        return texts;
    }

    TempHome home;
    QTemporaryDir root;
    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
};

TEST_F(AReorgList, keepsCompanionsWithAMasterOfTheirStemAndMarksTheOthers)
{
    put("Master/A.JPG");
    put("JPG/a.jpg");
    put("JPG/B.JPG");
    put("RAW/A.NEF", camera::cameraRaw({"2024:06:01 10:00:00"}));
    put("RAW/C.NEF", camera::cameraRaw({"2024:06:01 10:00:00"}));
    put("RAW/notes.txt", fixture::bytesOf("not a RAW file"));

    const ReorgBuildResult result = build();

    // Stems match regardless of case, so a.jpg and A.NEF belong to the master A.JPG. notes.txt is
    // not listed at all, because txt is not a RAW extension.
    EXPECT_EQ(verdicts(), (QStringList{"A.JPG: Master", "a.jpg: Bleibt bestehen", "A.NEF: Bleibt bestehen",
                                       "B.JPG: Wird gelöscht", "C.NEF: Wird gelöscht"}));
    EXPECT_EQ(result.counts.masters, 1);
    // raws is 2 because the .txt file is not counted.
    EXPECT_EQ(result.counts.raws, 2);
    EXPECT_EQ(result.counts.jpgs, 2);
    EXPECT_EQ(result.counts.deleteRaw, 1);
    EXPECT_EQ(result.counts.deleteJpg, 1);
    // Index 4 is B.JPG, marked Delete; index 2 is a.jpg, left unmarked.
    EXPECT_EQ(app.reorgliste[4].DeleteMark, ReorgDeletion::Delete);
    EXPECT_EQ(app.reorgliste[2].DeleteMark, ReorgDeletion::None);
    // Only masters carry metadata.
    EXPECT_EQ(app.reorgliste[1].AufnahmedatumZeit, "2024:06:01 10:00:00");
    EXPECT_EQ(app.reorgliste[2].AufnahmedatumZeit, "");
}

TEST_F(AReorgList, takesEveryJpgAsItsOwnMasterWhenMasterAndJpgFolderAreOne)
{
    put("Master/A.JPG");
    put("Master/b.jpg");
    // With the JPG folder equal to the master folder and no RAW folder, each JPG appears twice:
    // once as master and once as its own kept companion. Nothing is deleted.
    const ReorgBuildResult result = build(QString(), QStringLiteral("Master"));
    EXPECT_EQ(verdicts(), (QStringList{"A.JPG: Master", "A.JPG: Bleibt bestehen", "b.jpg: Master",
                                       "b.jpg: Bleibt bestehen"}));
    EXPECT_EQ(result.counts.deleteJpg, 0);
}

TEST(AReorgSort, exchangesRecordsEqualInAllKeysAsTheShellSortDoes)
{
    // Four records that compare equal: a library sort would keep or mix
    // them otherwise; this sequence of exchanges leaves b, a, d, c.
    TPhotoList list;
    // All four records share the stem "IMG" and compare equal. Their exchange order, b, a, d, c,
    // is fixed by the shell sort.
    for (const char* path : {"a", "b", "c", "d"}) {
        TBildrecord& e = list.append();
        e.Path = QString::fromLatin1(path);
        e.NameStem = QStringLiteral("IMG");
    }
    sortReorgList(list);
    QStringList order;
    for (int i = 1; i <= list.lastIndex(); ++i)
        order << list[i].Path;
    EXPECT_EQ(order, (QStringList{"b", "a", "d", "c"}));
}

TEST_F(AReorgList, findsTheCompanionFolderAsSubfolderBeforeSibling)
{
    QDir(root.path()).mkpath(QStringLiteral("Master/RAW"));
    // An existing subfolder of the master wins. JPG exists only as a sibling, so the sibling is
    // returned. A trailing slash changes nothing, and a missing or empty name gives an empty
    // string.
    EXPECT_EQ(companionFolder(folder("Master"), QStringLiteral("RAW")), folder("Master/RAW"));
    EXPECT_EQ(companionFolder(folder("Master"), QStringLiteral("JPG")), folder("JPG"));
    EXPECT_EQ(companionFolder(folder("Master") + "/", QStringLiteral("JPG")), folder("JPG"));
    EXPECT_EQ(companionFolder(folder("Master"), QStringLiteral("Fehlt")), QString());
    EXPECT_EQ(companionFolder(folder("Master"), QString()), QString());

    // Without any "/" the sibling is the setting itself, relative to the
    // working directory.
    const QString saved = QDir::currentPath();
    // The working directory is root, where JPG exists and "Fehlt" does not. It is restored
    // afterwards so later tests see the old one.
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    EXPECT_EQ(companionFolder(QStringLiteral("Nirgends"), QStringLiteral("JPG")), QStringLiteral("JPG"));
    EXPECT_EQ(companionFolder(QStringLiteral("Nirgends"), QStringLiteral("Fehlt")), QString());
    QDir::setCurrent(saved);
}

TEST_F(AReorgList, checksTheFolders)
{
    // Empty RAW and JPG entries are not errors, because those folders are optional.
    EXPECT_FALSE(checkReorgFolders({folder("Master"), QString(), QString()}).error());
    const ReorgInputCheck check = checkReorgFolders({folder("Fehlt"), folder("Fehlt auch"), folder("JPG")});
    EXPECT_TRUE(check.masterWrong);
    EXPECT_TRUE(check.rawWrong);
    EXPECT_FALSE(check.jpgWrong);
    // Both the master and RAW are wrong here, and the check still points focus at the RAW field.
    EXPECT_EQ(check.focus, ReorgField::Raw);
    EXPECT_EQ(withoutTrailingSlash(QStringLiteral("/a/b/")), "/a/b");
    // The root "/" keeps its only slash.
    EXPECT_EQ(withoutTrailingSlash(QStringLiteral("/")), "/");
}

TEST_F(AReorgList, countsOnlyTheFilesTheTrashTookAndListsTheRefusedOneAgain)
{
    put("Master/A.JPG");
    const QString kept = put("RAW/A.NEF", camera::cameraRaw({}));
    const QString gone = put("RAW/B.NEF", camera::cameraRaw({}));
    // The trash cannot record a name this long: its .trashinfo name would
    // pass the file system's limit.
    const QString refused = put("RAW/" + QString(246, u'x') + ".NEF", camera::cameraRaw({}));
    const QString vanished = put("JPG/C.JPG");
    build();
    // Deleting C.JPG after the build leaves one marked record whose file is gone.
    ASSERT_TRUE(QFile::remove(vanished));

    std::vector<int> steps;
    const ReorgDeleteResult result =
        deleteMarkedCompanions(app, folder("Master"), [&](int i) { steps.push_back(i); });

    EXPECT_EQ(result.end, ReorgDeleteEnd::Done);
    EXPECT_EQ(result.moved, 1);
    // The callback is called for each of the 5 records: the master, A.NEF, B.NEF, the long name
    // and C.JPG. Only B.NEF counts as moved; the refused file and the vanished file do not.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(refused));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(home.path()) + "/.local/share/Trash/files/B.NEF"));

    const ReorgBuildResult again = build();
    // Rebuilding marks the refused file for deletion again.
    EXPECT_EQ(again.counts.deleteRaw, 1);
    EXPECT_TRUE(verdicts().contains(QString(246, u'x') + ".NEF: Wird gelöscht"));
}

TEST_F(AReorgList, movesNothingWhoseMasterCameBackOrWhenTheMasterFolderIsGone)
{
    put("Master/A.JPG");
    const QString b = put("RAW/B.NEF", camera::cameraRaw({}));
    const QString c = put("RAW/C.NEF", camera::cameraRaw({}));
    build();
    // Records are A.JPG, B.NEF, C.NEF, so index 2 is B.NEF, marked for deletion.
    ASSERT_EQ(app.reorgliste[2].DeleteMark, ReorgDeletion::Delete);

    // The master of B is copied back while the list is open.
    put("Master/b.jpg");
    // The master is checked again when acting: B's returned master keeps B.NEF, and only C.NEF is
    // moved.
    EXPECT_EQ(deleteMarkedCompanions(app, folder("Master"), {}).moved, 1);
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_FALSE(QFileInfo::exists(c));

    const QString d = put("RAW/D.NEF", camera::cameraRaw({}));
    build();
    ASSERT_TRUE(QDir(folder("Master")).removeRecursively());
    const ReorgDeleteResult result = deleteMarkedCompanions(app, folder("Master"), {});
    // With the master folder gone, nothing is moved, even though D.NEF is marked.
    EXPECT_EQ(result.end, ReorgDeleteEnd::MasterUnreadable);
    EXPECT_EQ(result.moved, 0);
    EXPECT_TRUE(QFileInfo::exists(d));
}

TEST_F(AReorgList, proposesNothingWhenTheMasterFolderCannotBeReadToTheEnd)
{
    // A master folder just short of the system's path limit, holding one
    // master whose full path passes it: the listing cannot name that master.
    QString master = root.path();
    // Each "/Ordner-mit-langem-Namen" segment is 24 characters, so the path ends between PATH_MAX
    // - 40 and PATH_MAX - 17. A "/" plus the 43-character name below then gives at least PATH_MAX
    // + 4.
    while (master.size() < PATH_MAX - 40)
        master += QStringLiteral("/Ordner-mit-langem-Namen");
    ASSERT_TRUE(QDir().mkpath(master));
    // Creating and removing the file through a folder descriptor uses only the short name, so no
    // call here ever needs the over-long full path.
    const int folderFd = ::open(QFile::encodeName(master).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    const char* name = "Hochzeit-0001-bearbeitet-fuer-den-Druck.JPG";
    const int made = ::openat(folderFd, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0) << std::strerror(errno);
    ::close(made);
    put("RAW/Hochzeit-0001-bearbeitet-fuer-den-Druck.NEF", camera::cameraRaw({}));

    const ReorgBuildResult result = buildReorgList(app, {master, folder("RAW"), QString()});

    ::unlinkat(folderFd, name, 0);
    ::close(folderFd);
    EXPECT_EQ(result.end, ReorgBuildEnd::MasterUnreadable);
    // Because the master folder could not be read to the end, no list is built, and the RAW file
    // is never proposed for deletion.
    EXPECT_TRUE(app.reorgliste.isEmpty());
}

TEST_F(AReorgList, neverMovesAMasterAndHandlesNamesBeyondAscii)
{
    const QString master = put("Master/Müller Straße.JPG");
    const QString companion = put("JPG/müller straße.jpg");
    const QString orphan = put("JPG/Größe 1.jpg");
    // Case matching covers ü and ß, so "müller straße.jpg" keeps its master. "Größe 1.jpg" has
    // none and is the one deletion.
    const ReorgBuildResult result = build(QString(), QStringLiteral("JPG"));
    EXPECT_EQ(result.counts.deleteJpg, 1);
    EXPECT_EQ(deleteMarkedCompanions(app, folder("Master"), {}).moved, 1);
    EXPECT_TRUE(QFileInfo::exists(master));
    EXPECT_TRUE(QFileInfo::exists(companion));
    EXPECT_FALSE(QFileInfo::exists(orphan));
}

// A camera writes "MÖWE.NEF", an editor saves the master as "Möwe.JPG": the
// master exists, so the RAW stays, when the list is built and when it is
// acted on.
TEST_F(AReorgList, keepsACompanionWhoseMasterDiffersInTheCaseOfALetterBeyondAscii)
{
    put("Master/Möwe.JPG");
    const QString raw = put("RAW/MÖWE.NEF", camera::cameraRaw({}));
    const QString jpg = put("JPG/möwe.jpg");

    build();
    // Ö and ö match as cases of one letter, so both companions stay when the list is built.
    EXPECT_EQ(verdicts(),
              (QStringList{"Möwe.JPG: Master", "möwe.jpg: Bleibt bestehen", "MÖWE.NEF: Bleibt bestehen"}));

    // Forces every companion to Delete. The master check made while acting must still keep both
    // files, so nothing is moved.
    for (int i = 2; i <= app.reorgliste.lastIndex(); ++i)
        app.reorgliste[i].DeleteMark = ReorgDeletion::Delete;
    EXPECT_EQ(deleteMarkedCompanions(app, folder("Master"), {}).moved, 0);
    EXPECT_TRUE(QFileInfo::exists(raw));
    EXPECT_TRUE(QFileInfo::exists(jpg));
}

}  // namespace
