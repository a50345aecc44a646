// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputCheck.h"
#include "PhotoFixtures.h"
#include "ScriptedDialogs.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lumora;

// Each row feeds checkInput a source, a target and a prefix text and checks every flag and the
// focus; the fourth, backup field is left out of every row, so its flag must stay false
// throughout.
TEST(checkInput, coloursTheUnusableEditsAndFocusesTheLastOfThem)
{
    QTemporaryDir quelle;
    QTemporaryDir ziel;
    // A path inside the temporary source that is never created, so it stands for a folder that
    // does not exist.
    const QString missing = quelle.path() + QStringLiteral("/fehlt");
    const QString file = quelle.path() + QStringLiteral("/bild.jpg");
    // An empty file that exists but is no folder; the assert stops the test if it cannot be made,
    // since the "a file is no folder" row would then test a missing path instead.
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));

    using F = EingabeFeld;
    struct Case {
        const char* what;
        EingabeInput input;
        // error is the blocking result: prefixLeer alone does not set it, as the "empty prefix is
        // a hint only" row expects.
        bool error, quelleFalsch, zielFalsch, prefixLeer;
        F focus;
    };
    // The focus rows show the last flagged field winning in the order source, target, prefix:
    // "both missing" flags source and target and expects Zielpfad, and "empty prefix takes the
    // focus last" flags source and prefix and expects Prefix.
    const Case cases[] = {
        {"all usable", {quelle.path(), ziel.path(), "Hoch"}, false, false, false, false, F::Keines},
        {"first-start source text",
         {"nicht definiert", ziel.path(), "Hoch"},
         true,
         true,
         false,
         false,
         F::Quellpfad},
        {"missing target", {quelle.path(), missing, "Hoch"}, true, false, true, false, F::Zielpfad},
        {"both missing: the target keeps the focus",
         {"", missing, "Hoch"},
         true,
         true,
         true,
         false,
         F::Zielpfad},
        {"a file is no folder", {file, ziel.path(), "Hoch"}, true, true, false, false, F::Quellpfad},
        {"empty prefix is a hint only",
         {quelle.path(), ziel.path(), ""},
         false,
         false,
         false,
         true,
         F::Prefix},
        {"empty prefix takes the focus last", {missing, ziel.path(), ""}, true, true, false, true, F::Prefix},
        {"a trailing slash still names the folder",
         {quelle.path() + u'/', ziel.path(), "Hoch"},
         false,
         false,
         false,
         false,
         F::Keines},
    };
    // Streaming c.what into each expectation names the failing row, since one loop checks them
    // all.
    for (const Case& c : cases) {
        const EingabeResult r = checkInput(c.input);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.QuellpfadFalsch, c.quelleFalsch) << c.what;
        EXPECT_EQ(r.ZielpfadFalsch, c.zielFalsch) << c.what;
        EXPECT_EQ(r.PrefixLeer, c.prefixLeer) << c.what;
        EXPECT_EQ(r.focus, c.focus) << c.what;
        EXPECT_FALSE(r.SicherungspfadFalsch) << c.what;
    }
}

// A second archive the import would refuse is shown, but the card can still
// be read and culled; the import itself refuses it with its message.
TEST(checkInput, coloursASecondArchiveTheImportWouldRefuseWithoutStoppingTheScan)
{
    QTemporaryDir quelle;
    QTemporaryDir ziel;
    QTemporaryDir sicherung;
    // Mounts a small separate file system on the backup folder so it lies on a disk of its own;
    // where mounting is not allowed the test is skipped rather than failed.
    const SmallDisk ownDisk(sicherung.path(), "1m");
    if (!ownDisk.mounted())
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    const QString file = sicherung.path() + QStringLiteral("/bild.jpg");
    // A file on that disk, to check a path that exists there but is no folder.
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    // The mount point of a disk not plugged in: an empty folder on the
    // target root's disk.
    QTemporaryDir mountPoint;
    // Only an empty text and the mounted folder pass; a missing child, a file, a relative text and
    // an empty folder on the target root's disk are each expected to be flagged.
    const struct {
        QString second;
        bool falsch;
    } cases[] = {{"", false},  {sicherung.path(), false}, {sicherung.path() + "/fehlt", true},
                 {file, true}, {"relativ", true},         {mountPoint.path(), true}};
    for (const auto& c : cases) {
        const EingabeResult r = checkInput({quelle.path(), ziel.path(), "Hoch", c.second});
        // Every row keeps error false, so a flagged backup path only moves the focus to
        // Sicherungspfad and never stops the check.
        EXPECT_FALSE(r.error) << c.second.toStdString();
        EXPECT_EQ(r.SicherungspfadFalsch, c.falsch) << c.second.toStdString();
        EXPECT_EQ(r.focus, c.falsch ? EingabeFeld::Sicherungspfad : EingabeFeld::Keines)
            << c.second.toStdString();
    }
}

TEST(FolderExists, acceptsOnlyAbsolutePathsOfFolders)
{
    QTemporaryDir dir;
    // A folder named like the first-start text, so a relative lookup would find it if relative
    // texts were accepted.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("nicht definiert")));
    EXPECT_TRUE(FolderExists(dir.path()));
    // Relative texts would depend on the working folder.
    const QString before = QDir::currentPath();
    // Moves the working folder into dir so the relative text resolves to the folder just made; it
    // is restored right after, so later tests see the former working folder.
    QDir::setCurrent(dir.path());
    EXPECT_FALSE(FolderExists(QStringLiteral("nicht definiert")));
    QDir::setCurrent(before);
    // An empty text is refused as well.
    EXPECT_FALSE(FolderExists(QString()));
}

namespace {
// A list as the scan sorts it: capture text, then name stem, JPG first.
class AFilterRange : public ::testing::Test {
protected:
    TPhotoList list{QStringLiteral("Fileliste")};
    FilterRange range;
    ScriptedDialogs dialogs;
    // confirm counts how often it is asked and answers the opposite of keepMarks; a false answer
    // means the user keeps the marks and the call is expected to change nothing.
    int asked = 0;
    bool keepMarks = false;
    std::function<bool()> confirm = [this] {
        ++asked;
        return !keepMarks;
    };

    void SetUp() override
    {
        // The first two rows share stem and capture text, so they form one shot that a bound on
        // either keeps together.
        addPhoto(list, "IMG_0001.JPG", "2024:05:30 10:00:00");
        addPhoto(list, "IMG_0001.CR2", "2024:05:30 10:00:00");
        addPhoto(list, "IMG_0002.JPG", "2024:05:30 11:00:00");
        addPhoto(list, "IMG_0003.JPG", "2024:05:30 12:00:00");
        addPhoto(list, "IMG_0004.JPG", "2024:05:30 13:00:00");
    }
    // The row passed in equals the list index, e.g. row 3 is IMG_0002.JPG; list.count() is given
    // as the number of rows.
    bool von(int row) { return dropOnFilterFrom(range, list, list.count(), row, confirm, dialogs); }
    bool bis(int row) { return dropOnFilterTo(range, list, list.count(), row, confirm, dialogs); }
    // Reads from index 1 up to lastIndex and keeps the names InFilterRange accepts under the
    // current range.
    QStringList kept() const
    {
        QStringList names;
        for (int i = 1; i <= list.lastIndex(); ++i)
            if (InFilterRange(range, list[i]))
                names << list[i].FileName;
        return names;
    }
};
}  // namespace

TEST_F(AFilterRange, keepsThePhotosBetweenBothDroppedRowsIncluded)
{
    EXPECT_EQ(kept().size(), 5);
    // von(3) takes the stem and capture text of row 3, and both bounds are inclusive: bis(4) stops
    // at IMG_0003 and keeps it.
    ASSERT_TRUE(von(3));
    EXPECT_EQ(range.Von, "IMG_0002");
    EXPECT_EQ(range.FromDate, "2024:05:30 11:00:00");
    EXPECT_EQ(kept(), QStringList({"IMG_0002.JPG", "IMG_0003.JPG", "IMG_0004.JPG"}));
    ASSERT_TRUE(bis(4));
    EXPECT_EQ(range.Bis, "IMG_0003");
    EXPECT_EQ(range.ToDate, "2024:05:30 12:00:00");
    EXPECT_EQ(kept(), QStringList({"IMG_0002.JPG", "IMG_0003.JPG"}));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(AFilterRange, ofOneRowKeepsThatShotWithItsCompanions)
{
    // Both bounds land on the CR2 row; its JPG shares stem and time, so the pair is kept and
    // nothing else.
    ASSERT_TRUE(von(2));
    ASSERT_TRUE(bis(2));
    EXPECT_EQ(kept(), QStringList({"IMG_0001.JPG", "IMG_0001.CR2"}));
}

TEST_F(AFilterRange, refusesABoundThatPassesTheOtherOne)
{
    ASSERT_TRUE(bis(3));
    const FilterRange before = range;
    // A from-bound after the to-bound is refused with one message and leaves Von as it was.
    EXPECT_FALSE(von(4));
    EXPECT_EQ(dialogs.shown, QStringList{" von darf nicht grösseer als bis sein."});
    EXPECT_EQ(range.Von, before.Von);

    dialogs.shown.clear();
    // Clearing the range lets von(4) stand alone, so the reverse order, a to-bound before the
    // from-bound, can be checked.
    range = {};
    ASSERT_TRUE(von(4));
    EXPECT_FALSE(bis(1));
    EXPECT_EQ(dialogs.shown, QStringList{" von darf nicht grösseer als bis sein."});
    EXPECT_TRUE(range.Bis.isEmpty());
}

TEST_F(AFilterRange, changesNothingWithoutDataRowsOrWhenTheUserKeepsTheMarks)
{
    // A row count of 1 is taken as a list without data rows: both drops fail before confirm is
    // called, so asked stays 0.
    EXPECT_FALSE(dropOnFilterFrom(range, list, 1, 0, confirm, dialogs));
    EXPECT_FALSE(dropOnFilterTo(range, list, 1, 1, confirm, dialogs));
    EXPECT_EQ(asked, 0);

    keepMarks = true;
    EXPECT_FALSE(von(2));
    // With keepMarks set, confirm answers false, so both the drop and clearFilter refuse after
    // asking once each.
    EXPECT_FALSE(clearFilter(range, confirm));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(range.Von.isEmpty());

    keepMarks = false;
    ASSERT_TRUE(von(2));
    // clearFilter empties both the stem and the date of the bound, so all five rows pass again.
    EXPECT_TRUE(clearFilter(range, confirm));
    EXPECT_TRUE(range.Von.isEmpty() && range.FromDate.isEmpty());
    EXPECT_EQ(kept().size(), 5);
}

TEST(InFilterRange, comparesTheTextsByteByByte)
{
    TPhotoList list;
    // "Ä" sorts after "Z" by its bytes, not beside "A" as a dictionary would.
    addPhoto(list, "Zebra.JPG", "2024:05:30 10:00:00");
    addPhoto(list, QStringLiteral("äpfel.JPG"), "2024:05:30 10:00:00");
    // The aggregate order is Von, Bis, FromDate, ToDate; addPhoto upper-cases the stems, so
    // "Zebra.JPG" has the stem ZEBRA and lies on the bound itself, which is kept.
    const FilterRange fromZebra{QStringLiteral("ZEBRA"), {}, QStringLiteral("2024:05:30 10:00:00"), {}};
    EXPECT_TRUE(InFilterRange(fromZebra, list[1]));
    EXPECT_TRUE(InFilterRange(fromZebra, list[2]));
    const FilterRange toZebra{{}, QStringLiteral("ZEBRA"), {}, QStringLiteral("2024:05:30 10:00:00")};
    EXPECT_TRUE(InFilterRange(toZebra, list[1]));
    // The upper-cased stem of "äpfel.JPG" begins with a multibyte character that compares above
    // ZEBRA, so it fails the to-bound.
    EXPECT_FALSE(InFilterRange(toZebra, list[2]));
}
