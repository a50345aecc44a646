// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the database update: the "DB-Update" run over a folder of JPEG
// files with three IPTC keywords each (walk, metadata reading and storing,
// one transaction per photo) against a bare Connector/C loop that sends the
// same statements with the same prepared-statement calls, one transaction
// per photo, without reading any file. Both store into a table that already
// holds the photos, as a repeated update does. Interleaved rounds; prints
// the median times, their ratio (target: at least 0.8) and the commits, for
// each choice of indexes on the table. Runs against a private server of its
// own in a temporary folder (the keys of sql/fotos.sql with and without the
// one on the keyword), or through scripts/test-db against that one (also
// without keys and with the path's alone).
//
//   build/release/bench/keyworddb/bench_keyworddb [--photos N] [--rounds R]
//   scripts/test-db build/release/bench/keyworddb/bench_keyworddb [--photos N] [--rounds R]
#include "AppState.h"
#include "BenchOptions.h"
#include "BenchServer.h"
#include "DatabaseUpdate.h"
#include "FixtureBuilder.h"
#include "HostEcho.h"
#include "KeywordDatabase.h"
#include "QuietDesktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;
using bench::AnsweringEcho;
using bench::die;

// photos copies of one small JPEG that exiftool gave three keywords.
QStringList makeFolder(const QString& folder, int photos)
{
    const QString templatePath = folder + QStringLiteral("/vorlage.jpeg");
    fixture::writeFile(templatePath.toStdString(), fixture::smallJpeg());
    QProcess exiftool;
    exiftool.start(
        QStringLiteral("exiftool"),
        {QStringLiteral("-Make=Canon"), QStringLiteral("-Model=Canon EOS R6"), QStringLiteral("-ISO=400"),
         QStringLiteral("-ExposureTime=1/250"), QStringLiteral("-DateTimeOriginal=2024:05:30 14:12:00"),
         QStringLiteral("-IPTC:CodedCharacterSet=UTF8"), QStringLiteral("-IPTC:Keywords=Berg"),
         QStringLiteral("-IPTC:Keywords=See"), QStringLiteral("-IPTC:Keywords=Grüße"),
         QStringLiteral("-overwrite_original"), templatePath});
    if (!exiftool.waitForFinished(60000) || exiftool.exitCode() != 0)
        die("exiftool failed");
    QStringList paths;
    for (int i = 0; i < photos; ++i) {
        const QString path =
            folder + QStringLiteral("/%1/IMG_%2.JPG").arg(i / 500).arg(i, 5, 10, QLatin1Char('0'));
        QDir().mkpath(QFileInfo(path).path());
        if (!QFile::copy(templatePath, path))
            die("cannot write " + path.toStdString());
        paths << path;
    }
    QFile::remove(templatePath);
    return paths;
}

void makeTable(const bench::BenchServer& server, const std::string& keys)
{
    server.recreateTable();
    DbConnection connection;
    connection.open(server.login());
    // Only the keys of this round's choice.
    connection.execute(
        "ALTER TABLE fotos DROP KEY IF EXISTS QuellPfad, DROP KEY IF EXISTS Dateiname, DROP KEY IF EXISTS "
        "Stichwort");
    if (!keys.empty())
        connection.execute("ALTER TABLE fotos " + keys);
    connection.commit();
}

double updateRun(AppState& app, KeywordDatabase& database, const QString& folder, int photos)
{
    UpdateInput input;
    input.Bilderordner = folder;
    const auto start = Clock::now();
    const UpdateResult result = DBRecordErstellen(app, database, input);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result.stored != photos || result.commits != photos)
        die("the update stored " + std::to_string(result.stored) + " photos");
    return seconds;
}

// The reference: the same three statements, prepared once and bound with
// the values the update binds, each photo in its own transaction.
double referenceRun(const DbLogin& login, const QStringList& paths, long& commits)
{
    const auto start = Clock::now();
    MYSQL* mysql = mysql_init(nullptr);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(mysql, login.host.c_str(), login.user.c_str(), login.password.c_str(),
                            login.database.c_str(), login.port,
                            login.socket.empty() ? nullptr : login.socket.c_str(), 0))
        die(mysql_error(mysql));
    mysql_autocommit(mysql, 0);
    const auto prepare = [&](const std::string& sql) {
        MYSQL_STMT* stmt = mysql_stmt_init(mysql);
        if (mysql_stmt_prepare(stmt, sql.data(), sql.size()) != 0)
            die(mysql_stmt_error(stmt));
        return stmt;
    };
    MYSQL_STMT* byPath = prepare("DELETE FROM fotos WHERE QuellPfadFilename = ?");
    MYSQL_STMT* byName = prepare("DELETE FROM fotos WHERE Filename = ?");
    MYSQL_STMT* insert = prepare(
        "insert into fotos (QuellPfadFileName,Filename,Erfasst_Datum_Zeit,AufnahmedatumZeit,Make,Model,"
        "OrientationDesc,Exposure,ExposureDez,Fstops,Aperture,MaxAperture,PixelXDimension,PixelYDimension,"
        "FlashDesc,ISO,FocalLength,Lens,ShutterSpeed,Orientation,Keywords,Keyword,HierarchicalSubject,Rating)"
        " "
        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

    // Texts of the 24 columns; numbers where the update binds numbers.
    std::string texts[24] = {"",
                             "",
                             "2024.05.30 14:12",
                             "2024:05:30 14:12:00",
                             "Canon",
                             "Canon EOS R6",
                             "",
                             "1/250",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "Berg,See,Grüße",
                             "",
                             "",
                             "0"};
    unsigned long lengths[24] = {};
    double exposure = 0.004;
    std::int32_t numbers[24] = {};
    numbers[15] = 400;
    MYSQL_BIND binds[24] = {};
    for (int c = 0; c < 24; ++c) {
        if (c == 8) {
            binds[c].buffer_type = MYSQL_TYPE_DOUBLE;
            binds[c].buffer = &exposure;
        } else if (c == 12 || c == 13 || c == 15 || c == 16 || c == 19) {
            binds[c].buffer_type = MYSQL_TYPE_LONG;
            binds[c].buffer = &numbers[c];
        } else {
            binds[c].buffer_type = MYSQL_TYPE_STRING;
            binds[c].length = &lengths[c];
        }
    }
    const auto setText = [&](int c, const std::string& value) {
        texts[c] = value;
        binds[c].buffer = texts[c].data();
        binds[c].buffer_length = lengths[c] = texts[c].size();
    };
    const char* keywords[] = {"Berg", "See", "Grüße"};
    for (const QString& path : paths) {
        const std::string full = path.toStdString();
        const std::string name = QFileInfo(path).fileName().toStdString();
        for (int c = 0; c < 24; ++c)
            if (binds[c].buffer_type == MYSQL_TYPE_STRING)
                setText(c, texts[c]);
        setText(0, full);
        setText(1, name);
        MYSQL_BIND one = {};
        unsigned long oneLength = full.size();
        one.buffer_type = MYSQL_TYPE_STRING;
        one.buffer = const_cast<char*>(full.data());
        one.buffer_length = oneLength;
        one.length = &oneLength;
        if (mysql_stmt_bind_param(byPath, &one) || mysql_stmt_execute(byPath))
            die(mysql_stmt_error(byPath));
        oneLength = name.size();
        one.buffer = const_cast<char*>(name.data());
        one.buffer_length = oneLength;
        if (mysql_stmt_bind_param(byName, &one) || mysql_stmt_execute(byName))
            die(mysql_stmt_error(byName));
        for (const char* keyword : keywords) {
            setText(21, keyword);
            if (mysql_stmt_bind_param(insert, binds) || mysql_stmt_execute(insert))
                die(mysql_stmt_error(insert));
        }
        if (mysql_commit(mysql))
            die(mysql_error(mysql));
        ++commits;
    }
    mysql_stmt_close(byPath);
    mysql_stmt_close(byName);
    mysql_stmt_close(insert);
    mysql_close(mysql);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

}  // namespace lumora

int main(int argc, char** argv)
{
    using namespace lumora;
    QCoreApplication application(argc, argv);
    const int photos = bench::intOption(argc, argv, "--photos", 5000);
    const int rounds = bench::intOption(argc, argv, "--rounds", 3);

    QTemporaryDir folder;
    const QStringList paths = makeFolder(folder.path(), photos);
    // The private server's places lie apart from the photos the update walks.
    QTemporaryDir serverFolder;
    const bench::BenchServer server(serverFolder.path(), "lumora_test_bench");
    const DbLogin& login = server.login();

    bench::QuietDialogs dialogs;
    bench::NoDesktop shell;
    AppState app(dialogs, shell);
    app.store = SettingsStore(folder.path() + QStringLiteral("/Lumora.ini"));
    server.writeSettings(app.store);
    AnsweringEcho echo;
    KeywordDatabase database(app.store, dialogs, echo, server.places());
    database.ReadRegistry();

    std::printf("%s; %d photos, 3 keywords each, %d rounds; stored into a table that holds them already\n",
                server.isPrivate() ? "private server" : "scripts/test-db server", photos, rounds);
    const std::string pathAndName =
        "ADD KEY QuellPfad (QuellPfadFileName(255)), ADD KEY Dateiname (Filename)";
    std::vector<std::pair<const char*, std::string>> choices = {
        {"index on path and file name", pathAndName},
        {"path, file name and keyword", pathAndName + ", ADD KEY Stichwort (Keyword(255))"},
    };
    // Without the keys on the path each update reads the whole table: slow,
    // and the same on every server.
    if (!server.isPrivate())
        choices.insert(
            choices.begin(),
            {{"no index", ""}, {"index on the path", "ADD KEY QuellPfad (QuellPfadFileName(255))"}});
    for (const auto& [label, keys] : choices) {
        makeTable(server, keys);
        long referenceCommits = 0;
        referenceRun(login, paths, referenceCommits);  // fills the table
        std::vector<double> update;
        std::vector<double> reference;
        int updateCommits = 0;
        for (int round = 0; round < rounds; ++round) {
            update.push_back(updateRun(app, database, folder.path(), photos));
            updateCommits = photos;
            long commits = 0;
            reference.push_back(referenceRun(login, paths, commits));
            referenceCommits = commits;
        }
        const double u = bench::median(update);
        const double r = bench::median(reference);
        std::printf("%-28s update %7.2f s   reference %7.2f s   ratio %.2f   commits %d / %ld\n", label, u, r,
                    r / u, updateCommits, referenceCommits);
        std::fflush(stdout);
    }
    return 0;
}
