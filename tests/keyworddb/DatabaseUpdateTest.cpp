// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "Controls.h"
#include "DatabaseUpdate.h"
#include "FakeDesktopShell.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "frmkeywordsuche.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utime.h>

using namespace lumora;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The update area as a user fills it (folder, no duplicate names, from
// date, folder name); an empty folder is the test's pictures.
struct Area {
    QString Bilderordner;
    bool DuplikateVermeiden = true;
    QString AbDatum;
    QString Ordner;
};

// The update against a database of its own on the private server, over a
// picture folder of real JPEG files tagged by exiftool.
class TheDatabaseUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = TestServerLogin();
        if (!server)
            GTEST_SKIP() << kNoTestServer;
        database.emplace(*server);
        database->writeSettings(app.store);
        keywords.ReadRegistry();
    }

    QString photo(const QString& relative, const std::vector<std::string>& args = {})
    {
        const QString path = pictures.filePath(relative);
        WritePhoto(path, args);
        return path;
    }

    UpdateResult update(const Area& area = {})
    {
        UpdateInput input;
        input.Bilderordner = area.Bilderordner.isEmpty() ? pictures.path() : area.Bilderordner;
        input.DuplikateVermeiden = area.DuplikateVermeiden;
        input.AbDatum = area.AbDatum;
        input.Ordner = area.Ordner;
        return DBRecordErstellen(app, keywords, input);
    }

    Rows rows(const std::string& columns = "QuellPfadFileName,Keyword")
    {
        return database->rows("select " + columns + " from fotos order by QuellPfadFileName, Keyword");
    }

    // The messages shown, without the count question.
    QStringList messages() const
    {
        QStringList shown = dialogs.shown;
        for (const auto& question : dialogs.questions)
            shown.removeOne(question.text);
        return shown;
    }

    std::string path(const QString& relative) const { return pictures.filePath(relative).toStdString(); }

    ScriptedDialogs dialogs;
    FakeDesktopShell shell;
    AppState app{dialogs, shell};
    AnsweringEcho echo;
    KeywordDatabase keywords{app.store, app.dialogs, echo};
    std::optional<TestDatabase> database;
    QTemporaryDir pictures;
};

TEST_F(TheDatabaseUpdate, storesOneRowPerKeywordWithEveryCharacterAndTheCameraValues)
{
    photo("2024/Berge.jpg", {"-Make=Canon", "-Model=Canon EOS R6", "-ISO=400", "-ExposureTime=1/250",
                             "-FNumber=2.8", "-DateTimeOriginal=2024:05:30 14:12:00",
                             "-IPTC:CodedCharacterSet=UTF8", "-IPTC:Keywords=Grüße aus Weißenstein",
                             "-IPTC:Keywords=Berg 🏔", "-IPTC:Keywords=12\" Single", "-XMP-xmp:Rating=4"});
    photo("2024/Leer.JPEG", {"-Make=Nikon"});
    photo("2024/notiz.txt");

    const UpdateResult result = update();
    EXPECT_EQ(result.found, 2);
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(result.commits, 2);
    EXPECT_TRUE(messages().isEmpty()) << dialogs.shown.join(u'\n').toStdString();
    EXPECT_EQ(rows(), (Rows{{path("2024/Berge.jpg"), "12\" Single"},
                            {path("2024/Berge.jpg"), "Berg 🏔"},
                            {path("2024/Berge.jpg"), "Grüße aus Weißenstein"},
                            {path("2024/Leer.JPEG"), ""}}));
    EXPECT_EQ(rows("Filename,Make,Model,ISO,Exposure,ExposureDez,Fstops,AufnahmedatumZeit,Rating,Keywords"),
              (Rows{{"Berge.jpg", "Canon", "Canon EOS R6", "400", "1/250", "0.004", "2.8",
                     "2024:05:30 14:12:00", "4", "Grüße aus Weißenstein,Berg 🏔,12\" Single"},
                    {"Berge.jpg", "Canon", "Canon EOS R6", "400", "1/250", "0.004", "2.8",
                     "2024:05:30 14:12:00", "4", "Grüße aus Weißenstein,Berg 🏔,12\" Single"},
                    {"Berge.jpg", "Canon", "Canon EOS R6", "400", "1/250", "0.004", "2.8",
                     "2024:05:30 14:12:00", "4", "Grüße aus Weißenstein,Berg 🏔,12\" Single"},
                    {"Leer.JPEG", "Nikon", "", "0", "", "0", "", "", "0", ""}}));
    const Rows entered = rows("Erfasst_Datum_Zeit");
    EXPECT_EQ(entered[0][0].size(), 16u);

    // A second run replaces every row instead of adding to them.
    const Rows before = rows("QuellPfadFileName,Filename,Keyword,Keywords,Make,ISO,Rating");
    update();
    EXPECT_EQ(rows("QuellPfadFileName,Filename,Keyword,Keywords,Make,ISO,Rating"), before);
}

TEST_F(TheDatabaseUpdate, asksWithTheSelectedCountAndChangesNothingOnNo)
{
    photo("2023/Urlaub/a.jpg");
    photo("2023/Arbeit/b.jpg");
    photo("2023/Arbeit/c.jpg");
    database->execute(
        "insert into fotos values ('alt','alt','','','','','','',0,'','','',0,0,'',0,0,'','',0,'','',"
        "'','0')");
    dialogs.answers = {UserDialogs::Answer::No};
    const UpdateResult result = update({{}, true, {}, QStringLiteral("urlaub")});
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].caption, u"Frage:");
    EXPECT_EQ(dialogs.questions[0].text,
              u"Es wurden 1 Fotos gefunden. \r\nWollen Sie die Datenbank nachführen?");
    EXPECT_EQ(result.found, 3);
    EXPECT_EQ(rows(), (Rows{{"alt", ""}}));
    EXPECT_FALSE(dialogs.progressVisible);
}

TEST_F(TheDatabaseUpdate, keepsOnlyTheLastPhotoOfAFileNameWhenAskedTo)
{
    const QString first = photo("A/IMG_1.JPG", {"-IPTC:Keywords=erste"});
    const QString second = photo("B/IMG_1.JPG", {"-IPTC:Keywords=zweite"});
    update({pictures.filePath("A"), false, {}, {}});
    update({pictures.filePath("B"), false, {}, {}});
    EXPECT_EQ(rows(), (Rows{{path("A/IMG_1.JPG"), "erste"}, {path("B/IMG_1.JPG"), "zweite"}}));
    update({pictures.filePath("B"), true, {}, {}});
    EXPECT_EQ(rows(), (Rows{{path("B/IMG_1.JPG"), "zweite"}}));
}

TEST_F(TheDatabaseUpdate, storesAndDeletesPathsWithQuotesAndBackslashesAsTheyAre)
{
    photo("O'Brien/Bild.jpg", {"-IPTC:Keywords=eins"});
    photo("C:\\Bilder\\x.jpg", {"-IPTC:Keywords=zwei"});
    photo("Bild.jpg", {"-IPTC:Keywords=drei"});
    update({{}, false, {}, {}});
    EXPECT_EQ(rows().size(), 3u);

    DBDelete(keywords, dialogs, pictures.filePath("O'Brien/Bild.jpg"));
    DBDelete(keywords, dialogs, pictures.filePath("C:\\Bilder\\x.jpg"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rows(), (Rows{{path("Bild.jpg"), "drei"}}));
    EXPECT_FALSE(keywords.isOpen());
}

TEST_F(TheDatabaseUpdate, rollsBackAPhotoWhoseRowsCannotAllBeStoredAndGoesOn)
{
    photo("1.jpg", {"-IPTC:Keywords=gut"});
    photo("2.jpg", {"-IPTC:Keywords=alt"});
    photo("3.jpg", {"-IPTC:Keywords=gut"});
    update();
    ASSERT_EQ(rows().size(), 3u);

    // The server refuses one keyword row of the second photo's new ones.
    database->execute(
        "create trigger refuse before insert on fotos for each row "
        "if new.Keyword = 'kaputt' then signal sqlstate '45000' set message_text = 'abgelehnt'; "
        "end if");
    photo("2.jpg", {"-IPTC:Keywords=neu", "-IPTC:Keywords=kaputt"});
    const UpdateResult result = update();
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(messages(), QStringList{kFotoNichtGespeichert.arg(pictures.filePath("2.jpg"),
                                                                QStringLiteral("abgelehnt"))});
    // The second photo keeps the rows it had, not half of the new ones.
    EXPECT_EQ(rows(), (Rows{{path("1.jpg"), "gut"}, {path("2.jpg"), "alt"}, {path("3.jpg"), "gut"}}));
}

TEST_F(TheDatabaseUpdate, stopsWhenCancelledAndKeepsWhatWasStored)
{
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        photo(name, {"-IPTC:Keywords=x"});
    // The counting pass makes four steps, the reading pass one per photo.
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressSteps == 1 + 4 + 2)
            app.ProgressCancelled = true;
    };
    const UpdateResult result = update();
    EXPECT_EQ(result.stored, 2);
    EXPECT_EQ(messages(), QStringList{kAbgebrochen});
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_FALSE(keywords.isOpen());
}

TEST_F(TheDatabaseUpdate, leavesOutAFileThatVanishedAfterTheWalk)
{
    photo("a.jpg", {"-IPTC:Keywords=da"});
    const QString gone = photo("b.jpg", {"-IPTC:Keywords=weg"});
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressLabels.last().startsWith(u"Dateien werden gelesen: "))
            QFile::remove(gone);
    };
    const UpdateResult result = update();
    EXPECT_EQ(result.selected, 2);
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(rows(), (Rows{{path("a.jpg"), "da"}}));
}

TEST_F(TheDatabaseUpdate, selectsFilesByModificationDateFromMidnightOn)
{
    const auto touch = [](const QString& file, const QDateTime& time) {
        const utimbuf times{time.toSecsSinceEpoch(), time.toSecsSinceEpoch()};
        ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    };
    const QDate day(2024, 3, 1);
    touch(photo("vorher.jpg"), day.startOfDay().addSecs(-1));
    touch(photo("mitternacht.jpg"), day.startOfDay());
    touch(photo("spaeter.jpg"), day.startOfDay().addDays(3));
    update({{}, true, QStringLiteral("01.03.2024"), {}});
    EXPECT_EQ(rows(), (Rows{{path("mitternacht.jpg"), ""}, {path("spaeter.jpg"), ""}}));

    update({{}, true, QStringLiteral("31.02.2024"), {}});
    EXPECT_EQ(messages(), QStringList{kDatumformatUnrichtig});
}

TEST_F(TheDatabaseUpdate, startsFromTheButtonWithTheFolderTypedWithAFinalSeparator)
{
    photo("x.jpg", {"-IPTC:Keywords=Knopf"});
    TFormKeywordsuche window(app, &echo);
    window.show();
    QCoreApplication::processEvents();
    auto* folder = control<QLineEdit>(&window, "EditBilderordner");
    folder->setText(pictures.path() + u'/');
    QTest::mouseClick(control<QPushButton>(&window, "btnDBUpdate"), Qt::LeftButton);
    EXPECT_EQ(folder->text(), pictures.path());
    EXPECT_EQ(rows(), (Rows{{path("x.jpg"), "Knopf"}}));
    EXPECT_TRUE(window.isEnabled());
}

TEST(TheUpdateSplit, splitsStrictlyAtTheDelimiterWithQuotedParts)
{
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"", {}},
        {"a,b", {"a", "b"}},
        {"a,", {"a", ""}},
        {" a , b", {" a ", " b"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"sag \"\"hallo\"\"\",x", {"sag \"hallo\"", "x"}},
        {"12\" Single,y", {"12\" Single", "y"}},
        {",", {"", ""}},
    };
    for (const auto& [text, parts] : cases)
        EXPECT_EQ(Split(u',', text), parts) << text.toStdString();
}

TEST(TheUpdateSelection, takesFoldersOfTheGivenNameAtAnyDepthWithoutRegardToCase)
{
    EXPECT_TRUE(SelectedByFolder("/Bilder/URLAUB/x.jpg", "urlaub"));
    EXPECT_TRUE(SelectedByFolder("/Bilder/2020/Urlaub/y.jpg", "urlaub"));
    EXPECT_FALSE(SelectedByFolder("/Bilder/Urlaub2020/z.jpg", "urlaub"));
    EXPECT_FALSE(SelectedByFolder("/Bilder/urlaub.jpg", "urlaub"));
    EXPECT_TRUE(SelectedByFolder("/Bilder/z.jpg", ""));
}

TEST(TheUpdateSelection, readsTheFromDateAsDayMonthYear)
{
    EXPECT_EQ(AbDatum("01.03.2020"), QDate(2020, 3, 1));
    EXPECT_EQ(AbDatum("1.3.2020"), QDate(2020, 3, 1));
    EXPECT_EQ(AbDatum("29.02.2021"), std::nullopt);
    EXPECT_EQ(AbDatum("2020-03-01"), std::nullopt);
    EXPECT_EQ(AbDatum("gestern"), std::nullopt);
}

}  // namespace
