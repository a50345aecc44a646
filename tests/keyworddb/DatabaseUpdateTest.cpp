// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppState.h"
#include "Controls.h"
#include "DatabaseUpdate.h"
#include "Exiftool.h"
#include "FakeDesktopShell.h"
#include "KeywordMessages.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "LoopbackProxy.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "FilterCondition.h"
#include "ReadAhead.h"
#include "frmkeywordsuche.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <utime.h>

using namespace lumora;
using namespace lumora::keyworddb;

namespace {

using Rows = std::vector<std::vector<std::string>>;

const QString kLeftOut = QStringLiteral("Diese Fotos wurden ausgelassen und sind nicht in der Datenbank:\n");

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
    EXPECT_EQ(messages(),
              QStringList{kLeftOut + pictures.filePath("2.jpg") +
                          QStringLiteral(": der Datenbankserver lehnt den Befehl ab (abgelehnt)")});
    // The second photo keeps the rows it had, not half of the new ones.
    EXPECT_EQ(rows(), (Rows{{path("1.jpg"), "gut"}, {path("2.jpg"), "alt"}, {path("3.jpg"), "gut"}}));
}

TEST_F(TheDatabaseUpdate, stopsWhenCancelledAndKeepsWhatWasStoredWhichAreThePhotosFirstByName)
{
    for (const char* name : {"b/2.jpg", "a/1.jpg", "c.jpg", "a/B.jpg", "d/e/f.jpg", "a/a.jpg"})
        photo(name, {"-IPTC:Keywords=x"});
    // The counting pass makes six steps, the reading pass one per photo.
    dialogs.onProgressStep = [&](int) {
        if (dialogs.progressSteps == 1 + 6 + 3)
            app.ProgressCancelled = true;
    };
    const UpdateResult result = update();
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(result.end, UpdateEnd::Cancelled);
    EXPECT_EQ(messages(), QStringList{kAbgebrochen});
    // Folder by folder, names without regard to case (the rows come in
    // byte order).
    EXPECT_EQ(rows(), (Rows{{path("a/1.jpg"), "x"}, {path("a/B.jpg"), "x"}, {path("a/a.jpg"), "x"}}));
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
    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window(app, keywords, filter, readAhead);
    window.show();
    QCoreApplication::processEvents();
    auto* folder = control<QLineEdit>(&window, "EditBilderordner");
    folder->setText(pictures.path() + u'/');
    QTest::mouseClick(control<QPushButton>(&window, "btnDBUpdate"), Qt::LeftButton);
    EXPECT_EQ(folder->text(), pictures.path());
    EXPECT_EQ(rows(), (Rows{{path("x.jpg"), "Knopf"}}));
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(TheDatabaseUpdate, takesTheIptcKeywordsThenTheXmpSubjectsNotAmongThemTrimmed)
{
    photo("iptc.jpg", {"-Make=Canon", "-IPTC:Keywords=Haus, Garten", "-IPTC:Keywords=See"});
    photo("xmp.jpg", {"-Make=Canon", "-XMP-dc:Subject=Berg", "-XMP-dc:Subject=Tal"});
    photo("beide.jpg", {"-Make=Canon", "-IPTC:Keywords=Berg", "-IPTC:Keywords=See", "-XMP-dc:Subject=See",
                        "-XMP-dc:Subject= Wald", "-XMP-dc:Subject=Berg ", "-XMP-dc:Subject=berg"});
    const UpdateResult result = update();
    EXPECT_EQ(result.stored, 3);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    // Keywords keeps the order: IPTC first, then what only XMP has; the
    // rows are compared in byte order, as the table's collation mixes cases.
    EXPECT_EQ(rows("Filename,Keywords"), (Rows{{"beide.jpg", "Berg,See,Wald,berg"},
                                               {"beide.jpg", "Berg,See,Wald,berg"},
                                               {"beide.jpg", "Berg,See,Wald,berg"},
                                               {"beide.jpg", "Berg,See,Wald,berg"},
                                               {"iptc.jpg", "Haus,Garten,See"},
                                               {"iptc.jpg", "Haus,Garten,See"},
                                               {"iptc.jpg", "Haus,Garten,See"},
                                               {"xmp.jpg", "Berg,Tal"},
                                               {"xmp.jpg", "Berg,Tal"}}));
    Rows keywordRows = rows("Filename,Keyword");
    std::ranges::sort(keywordRows);
    EXPECT_EQ(keywordRows, (Rows{{"beide.jpg", "Berg"},
                                 {"beide.jpg", "See"},
                                 {"beide.jpg", "Wald"},
                                 {"beide.jpg", "berg"},
                                 {"iptc.jpg", "Garten"},
                                 {"iptc.jpg", "Haus"},
                                 {"iptc.jpg", "See"},
                                 {"xmp.jpg", "Berg"},
                                 {"xmp.jpg", "Tal"}}));
}

// Texts the server would refuse as they are in the file, and with them the
// whole photo: each photo must be stored, with its text made valid.
TEST_F(TheDatabaseUpdate, storesTextsThatAreNoValidUtf8AndOddRatingsInAFormTheServerTakes)
{
    // 301 bytes marked UTF-8: the cut at 256 bytes falls inside an "ä".
    const std::string umlauts = [] {
        std::string text;
        for (int i = 0; i < 150; ++i)
            text += "ä";
        return text;
    }();
    photo("lang.jpg", {"-m", "-IPTC:CodedCharacterSet=UTF8", "-IPTC:Keywords=x" + umlauts});
    // Latin-1 bytes, marked as UTF-8 afterwards, as some tools leave them.
    const QString latin = photo("latin.jpg", {"-IPTC:Keywords=Grüße"});
    exiftool::run(
        {"-IPTC:CodedCharacterSet=UTF8", "-overwrite_original", QFile::encodeName(latin).toStdString()});
    // A rating attribute whose value is no digit: "ü" is two bytes, the
    // first of them no character on its own.
    const QString rated = photo("bewertet.jpg", {"-Make=Canon"});
    const QString packet = pictures.filePath("packet.xmp");
    QFile xmp(packet);
    ASSERT_TRUE(xmp.open(QIODevice::WriteOnly));
    xmp.write(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
        "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating=\"\xC3\xBC\"/></rdf:RDF></x:xmpmeta>"
        "<?xpacket end='w'?>");
    xmp.close();
    exiftool::run({"-XMP<=" + QFile::encodeName(packet).toStdString(), "-overwrite_original",
                   QFile::encodeName(rated).toStdString()});

    const UpdateResult result = update();
    EXPECT_EQ(result.stored, 3);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(rows("Filename,Keyword,Rating"),
              (Rows{{"bewertet.jpg", "", "0"},
                    {"lang.jpg", std::string("x").append(umlauts, 0, 254), "0"},
                    {"latin.jpg", "Grüße", "0"}}));
}

TEST_F(TheDatabaseUpdate, leavesOutADamagedPhotoStoresTheOthersAndNamesItWithItsReasonAtTheEnd)
{
    photo("a.jpg", {"-IPTC:Keywords=eins"});
    const QString damaged = photo("b.jpg", {"-Make=Canon", "-Model=Canon EOS R6", "-IPTC:Keywords=zwei"});
    // The first part of a good file: the EXIF segment runs past its end.
    ASSERT_TRUE(QFile::resize(damaged, 60));
    photo("c.jpg", {"-IPTC:Keywords=drei"});

    for (int run = 0; run < 2; ++run) {
        dialogs.shown.clear();
        dialogs.questions.clear();
        const UpdateResult result = update();
        EXPECT_EQ(result.end, UpdateEnd::Finished);
        EXPECT_EQ(result.stored, 2);
        EXPECT_EQ(result.leftOut, 1);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(kLeftOut + damaged + QStringLiteral(": Lesefehler")))
            << messages()[0].toStdString();
        EXPECT_EQ(rows(), (Rows{{path("a.jpg"), "eins"}, {path("c.jpg"), "drei"}}));
    }
}

TEST_F(TheDatabaseUpdate, leavesOutAFileNamedAsAPhotoThatIsNone)
{
    photo("a.jpg", {"-IPTC:Keywords=eins"});
    QFile text(pictures.filePath("notiz.JPG"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("Einkaufsliste\n") > 0);
    text.close();

    const UpdateResult result = update();
    EXPECT_EQ(result.stored, 1);
    EXPECT_EQ(messages(),
              QStringList{kLeftOut + text.fileName() + QStringLiteral(": die Datei ist kein JPEG-Bild")});
    EXPECT_EQ(rows(), (Rows{{path("a.jpg"), "eins"}}));
}

// The disk under the table is full: every photo would fail alike, so the
// run stops at the first one with one message that names the cause.
TEST_F(TheDatabaseUpdate, stopsAtTheFirstPhotoWithOneMessageWhenTheDiskIsFull)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        photo(name, {"-IPTC:Keywords=x"});
    // A table whose file holds 64 KiB at most fills as a full disk does.
    database->execute("alter table fotos engine=MyISAM max_rows=1 avg_row_length=1");
    // Filled with long rows, then with short ones into the last gap.
    for (const int length : {1000, 1}) {
        unsigned refused = 0;
        try {
            for (int i = 0; i < 70000; ++i)
                database->execute(
                    "insert into fotos values (repeat('x', " + std::to_string(length) +
                    "), '', '', '', '', '', '', '', 0, '', '', '', 0, 0, '', 0, 0, '', '', 0, '', '', "
                    "'', '')");
        } catch (const DbError& error) {
            refused = error.code();
        }
        ASSERT_EQ(refused, 1114u);
    }

    const UpdateResult result = update();
    EXPECT_EQ(result.end, UpdateEnd::Refused);
    EXPECT_EQ(result.stored, 0);
    ASSERT_EQ(messages().size(), 1);
    const QString message = messages()[0];
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Die Tabelle fotos kann nicht nachgeführt werden: der Datenträger ist voll (")))
        << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("der Datenträger ist voll")), 1);
    EXPECT_TRUE(
        message.endsWith(QStringLiteral("Die Fotos vor %1 sind gespeichert, dieses und die folgenden nicht.")
                             .arg(pictures.filePath("a.jpg"))))
        << message.toStdString();
    EXPECT_FALSE(dialogs.progressVisible);
}

TEST_F(TheDatabaseUpdate, namesTheColumnThatAnOlderTableLacksInGerman)
{
    photo("a.jpg", {"-IPTC:Keywords=eins"});
    database->execute("alter table fotos drop column Lens");

    const UpdateResult result = update();
    EXPECT_EQ(result.end, UpdateEnd::Refused);
    ASSERT_EQ(messages().size(), 1);
    // The server's own words follow in parentheses.
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral(
        "Die Tabelle fotos kann nicht nachgeführt werden: der Tabelle fehlt die Spalte \"Lens\" (")))
        << messages()[0].toStdString();
    EXPECT_FALSE(dialogs.progressVisible);
}

// Waits until every thread of process pid is stopped (state "T" in /proc).
void waitUntilStopped(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const auto allStopped = [&tasks] {
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return !threads.isEmpty() &&
               std::all_of(threads.begin(), threads.end(), [&tasks](const QString& thread) {
                   QFile stat(tasks + u'/' + thread + QStringLiteral("/stat"));
                   if (!stat.open(QIODevice::ReadOnly))
                       return true;  // the thread has ended
                   // The state follows the command name in parentheses.
                   const QByteArray line = stat.readAll();
                   const qsizetype close = line.lastIndexOf(')');
                   return close >= 0 && close + 2 < line.size() &&
                          (line[close + 2] == 'T' || line[close + 2] == 't');
               });
    };
    for (int i = 0; i < 5000 && !allStopped(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The server stops answering in the middle of the run (as a server whose
// machine hangs, or a network gone): the run must end with one message
// after the time-out, not wait for the server.
TEST_F(TheDatabaseUpdate, endsWithOneMessageWhenTheServerStopsAnsweringAndWorksAgainAfterwards)
{
    const char* serverPid = std::getenv("LUMORA_TEST_DB_PID");
    if (serverPid == nullptr)
        GTEST_SKIP() << kNoTestServer;
    // Created out of name order: the walk must put them in order itself.
    for (const char* name : {"c.jpg", "a.jpg", "d.jpg", "b.jpg"})
        photo(name, {"-IPTC:Keywords=x"});

    FilterChoice filter;
    ReadAhead readAhead{app};
    TFormKeywordsuche window(app, keywords, filter, readAhead);
    window.show();
    QCoreApplication::processEvents();
    keywords.setAnswerTimeout(std::chrono::seconds(2));
    control<QLineEdit>(&window, "EditBilderordner")->setText(pictures.path());

    const pid_t pid = std::atoi(serverPid);
    // The server that the other tests share goes on however this test ends,
    // and at the latest after a minute: without a time-out the run would
    // wait for it for ever, and the test fails instead of hanging.
    std::mutex lock;
    bool stopped = false;
    std::condition_variable_any wake;
    std::jthread watchdog([&](const std::stop_token& stop) {
        std::unique_lock guard(lock);
        wake.wait_for(guard, stop, std::chrono::minutes(1), [] { return false; });
        if (stopped)
            ::kill(pid, SIGCONT);
    });
    dialogs.onProgressStep = [&](int position) {
        if (dialogs.progressLabels.last().startsWith(u"Dateien werden gelesen: ") && position == 2) {
            const std::lock_guard guard(lock);
            stopped = ::kill(pid, SIGSTOP) == 0;
            // kill() returns before every thread of the server has stopped;
            // on a busy machine the server would otherwise still store the
            // next photo.
            if (stopped)
                waitUntilStopped(pid);
        }
    };
    QTest::mouseClick(control<QPushButton>(&window, "btnDBUpdate"), Qt::LeftButton);
    watchdog.request_stop();
    watchdog.join();

    ASSERT_EQ(messages().size(), 1) << messages().join(u"\n---\n").toStdString();
    EXPECT_TRUE(messages()[0].startsWith(u"Die Verbindung zur Datenbank ist abgebrochen ("))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(
        QStringLiteral("Die Fotos vor %1 sind gespeichert").arg(pictures.filePath("c.jpg"))))
        << messages()[0].toStdString();
    EXPECT_EQ(rows(), (Rows{{path("a.jpg"), "x"}, {path("b.jpg"), "x"}}));
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(app.OperationRunning);

    // With the server back the same button stores every photo.
    keywords.setAnswerTimeout(std::chrono::seconds(30));
    dialogs.onProgressStep = nullptr;
    dialogs.shown.clear();
    dialogs.questions.clear();
    QTest::mouseClick(control<QPushButton>(&window, "btnDBUpdate"), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(rows().size(), 4u);
}

// The server made a photo's commit, and then the connection broke before
// its answer came: the message must not call that photo unstored.
TEST_F(TheDatabaseUpdate, leavesOpenWhetherThePhotoWhoseCommitWasUnansweredIsStored)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        photo(name, {"-IPTC:Keywords=x"});
    LoopbackProxy network(LoopbackProxy::Fault::CutAfterCommit, 2);
    app.store.write(QStringLiteral("DBHostname"), QStringLiteral("127.0.0.1:%1").arg(network.port()));
    keywords.ReadRegistry();

    EXPECT_EQ(update().end, UpdateEnd::ConnectionLost);
    EXPECT_EQ(rows(), (Rows{{path("a.jpg"), "x"}, {path("b.jpg"), "x"}}));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(
        messages()[0].contains(QStringLiteral("Die Fotos vor %1 sind gespeichert, die folgenden nicht; ob "
                                              "dieses selbst gespeichert ist, ist ungewiss.")
                                   .arg(pictures.filePath("b.jpg"))))
        << messages()[0].toStdString();
}

// The server hangs after a photo's commit: the run's progress window says
// so, and its "Abbruch" ends the wait and the run.
TEST_F(TheDatabaseUpdate, showsAServerThatHangsAndStopsOnAbbruch)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        photo(name, {"-IPTC:Keywords=x"});
    LoopbackProxy network(LoopbackProxy::Fault::HangAfterCommit, 2);
    app.store.write(QStringLiteral("DBHostname"), QStringLiteral("127.0.0.1:%1").arg(network.port()));
    keywords.ReadRegistry();
    bool shown = false;
    dialogs.onProgressStep = [&](int position) {
        if (dialogs.progressLabels.last() == kDatenbankAntwortetNicht) {
            shown = dialogs.progressVisible && dialogs.cancelOffered && position == 1;
            app.ProgressCancelled = true;
        }
    };

    EXPECT_EQ(update().end, UpdateEnd::Cancelled);
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages(),
              QStringList{kAbgebrochen + u'\n' +
                          QStringLiteral("Die Fotos vor %1 sind gespeichert, die folgenden nicht; ob "
                                         "dieses selbst gespeichert ist, ist ungewiss.")
                              .arg(pictures.filePath("b.jpg"))});
    EXPECT_FALSE(dialogs.progressVisible);
    EXPECT_EQ(rows(), (Rows{{path("a.jpg"), "x"}, {path("b.jpg"), "x"}}));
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
