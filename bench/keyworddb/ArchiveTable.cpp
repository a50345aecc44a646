// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveTable.h"

#include <QDate>
#include <QString>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace lumora {

namespace bench {

namespace {

const char* const kThemes[] = {
    "Familie",     "Urlaub",        "Berge",           "See",           "Strand",       "Meer",
    "Wald",        "Hund",          "Katze",           "Pferd",         "Garten",       "Blumen",
    "Rose",        "Tulpe",         "Sonnenuntergang", "Sonnenaufgang", "Nebel",        "Schnee",
    "Winter",      "Sommer",        "Herbst",          "Frühling",      "Hochzeit",     "Geburtstag",
    "Weihnachten", "Ostern",        "Silvester",       "Taufe",         "Konfirmation", "Kinder",
    "Oma",         "Opa",           "Freunde",         "Porträt",       "Landschaft",   "Architektur",
    "Kirche",      "Burg",          "Schloss",         "Brücke",        "Hafen",        "Boot",
    "Segeln",      "Wandern",       "Radtour",         "Zug",           "Flugzeug",     "Auto",
    "Stadt",       "Markt",         "Konzert",         "Theater",       "Museum",       "Zoo",
    "Vogel",       "Schmetterling", "Makro",           "Nacht",         "Feuerwerk",    "Regen",
    "Gewitter",    "Himmel",        "Wolken",          "Fluss",         "Wasserfall",   "Insel",
    "Dorf",        "Feld",          "Wiese",           "Baum",          "Eiche",        "Apfelbaum",
    "Essen",       "Kuchen",        "Grillen",         "Fußball",       "Schule",       "Einschulung",
    "Balkon",      "Leuchtturm",
};
const char* const kPlaces[] = {
    "Ostsee",    "Nordsee",  "Allgäu",    "Bodensee", "Harz",    "Schwarzwald", "Rügen",        "Sylt",
    "München",   "Berlin",   "Hamburg",   "Dresden",  "Leipzig", "Köln",        "Wien",         "Salzburg",
    "Tirol",     "Südtirol", "Gardasee",  "Toskana",  "Rom",     "Venedig",     "Paris",        "Provence",
    "Bretagne",  "Mallorca", "Kreta",     "Lissabon", "Prag",    "Kopenhagen",  "Norwegen",     "Schottland",
    "Irland",    "Island",   "Amsterdam", "Zürich",   "Luzern",  "Dolomiten",   "Elbsandstein", "Spreewald",
    "Eifel",     "Mosel",    "Rhein",     "Pfalz",    "Usedom",  "Föhr",        "Chiemsee",     "Zugspitze",
    "Königssee", "Bamberg",
};
const char* const kOutings[] = {"Urlaub", "Wanderung", "Ausflug",   "Radtour",    "Wochenende", "Städtereise",
                                "Besuch", "Segeltörn", "Skiurlaub", "Kurzurlaub", "Fahrt",      "Tagestour"};
const char* const kFirstNames[] = {
    "Anna",   "Ben",   "Clara", "David",  "Emma",   "Felix",  "Greta",  "Hannah", "Jonas",  "Julia",
    "Karl",   "Lena",  "Lukas", "Marie",  "Max",    "Mia",    "Noah",   "Paul",   "Sophie", "Tom",
    "Lisa",   "Leon",  "Laura", "Finn",   "Ida",    "Elias",  "Frieda", "Moritz", "Helga",  "Werner",
    "Ursula", "Klaus", "Petra", "Stefan", "Sabine", "Thomas", "Monika", "Jürgen", "Katrin", "Uwe",
};
const char* const kFamilyNames[] = {
    "Müller",   "Schmidt",  "Schneider", "Fischer",    "Weber",  "Meyer",   "Wagner",  "Becker",
    "Schulz",   "Hoffmann", "Schäfer",   "Koch",       "Bauer",  "Richter", "Klein",   "Wolf",
    "Schröder", "Neumann",  "Schwarz",   "Zimmermann", "Braun",  "Krüger",  "Hofmann", "Hartmann",
    "Lange",    "Schmitt",  "Werner",    "Krause",     "Meier",  "Lehmann", "Schmid",  "Schulze",
    "Maier",    "Köhler",   "Herrmann",  "König",      "Walter", "Mayer",   "Huber",   "Kaiser",
};

struct Camera {
    const char* make;
    const char* model;
    const char* lens;
    const char* nameFormat;
};
const Camera kCameras[] = {
    {"Canon", "Canon EOS 5D Mark II", "EF24-105mm f/4L IS USM", "IMG_%04d.JPG"},
    {"NIKON CORPORATION", "NIKON D750", "24.0-120.0 mm f/4.0", "DSC_%04d.JPG"},
    {"SONY", "ILCE-7M3", "FE 24-105mm F4 G OSS", "DSC%05d.JPG"},
};

// The keyword that frequentKeywordSearch() looks for is the most used one,
// the exact keyword of archiveSearches() the hundredth.
const char* const kFrequent = "Familie";
const char* const kMiddling = "Wasserfall";
constexpr std::size_t kMiddlingRank = 99;

// Builds the keyword list; a word's index is its rank, which fillArchive() turns into its weight.
// It holds 80 themes, 50 places each alone and with each of the 12 outings (650), 40 first names
// each alone and with each of the 40 family names (1640), and 18 years, for 2388 entries. The
// shuffle uses the caller's generator, so a fixed seed gives the same order every time.
std::vector<std::string> vocabulary(std::mt19937& random)
{
    std::vector<std::string> words;
    for (const char* theme : kThemes)
        words.emplace_back(theme);
    for (const char* place : kPlaces) {
        words.emplace_back(place);
        for (const char* outing : kOutings)
            words.push_back(std::string(outing) + ' ' + place);
    }
    for (const char* first : kFirstNames) {
        words.emplace_back(first);
        for (const char* family : kFamilyNames)
            words.push_back(std::string(first) + ' ' + family);
    }
    for (int year = 2008; year <= 2025; ++year)
        words.push_back(std::to_string(year));
    std::shuffle(words.begin(), words.end(), random);
    // Swaps the word into the slot at rank, and the word that was there into the searched word's
    // old slot. kFrequent is placed first, so the second swap only touches slot 99 and kMiddling's
    // old slot, and leaves slot 0 in place.
    const auto place = [&](const char* word, std::size_t rank) {
        const auto found = std::find(words.begin(), words.end(), word);
        std::iter_swap(found, words.begin() + static_cast<std::ptrdiff_t>(rank));
    };
    place(kFrequent, 0);
    place(kMiddling, kMiddlingRank);
    return words;
}

// Appends value as a quoted string literal.
void appendText(std::string& sql, MYSQL* mysql, const std::string& value)
{
    // mysql_real_escape_string() may need up to twice the input plus a terminator. It returns the
    // escaped length without that terminator, so the resize trims the buffer to exactly the
    // escaped text.
    std::string escaped(value.size() * 2 + 1, '\0');
    escaped.resize(mysql_real_escape_string(mysql, escaped.data(), value.data(), value.size()));
    sql += '\'';
    sql += escaped;
    sql += '\'';
}

// Output longer than 31 characters is cut off by snprintf; the patterns used here give at most a
// few digits.
std::string format(const char* pattern, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

// Inserts exactly `rows` rows into fotos. Each generated photo adds one row per keyword, so a
// photo with three keywords takes three rows that share all values but Keyword. Photos come in
// events of 20 to 300, each event on its own day and in its own folder. Rows are sent as multi-row
// inserts of kRowsPerStatement, each committed at once. The fixed seed makes every run produce the
// same archive.
void fillArchive(DbConnection& connection, int rows)
{
    MYSQL* mysql = connection.handle();
    std::mt19937 random(20260101);
    const std::vector<std::string> words = vocabulary(random);
    std::vector<double> weights;
    // Weight 1/(rank+1): rank 0 weighs 1 and rank 99 weighs 0.01. Over 2388 words the weights sum
    // to about 8.36, so kFrequent takes about 12% of all picks and kMiddling about 0.12%.
    for (std::size_t rank = 0; rank < words.size(); ++rank)
        weights.push_back(1.0 / static_cast<double>(rank + 1));
    std::discrete_distribution<std::size_t> pickWord(weights.begin(), weights.end());
    std::uniform_int_distribution<int> keywordCount(1, 5);
    std::uniform_int_distribution<int> eventSize(20, 300);
    std::uniform_int_distribution<int> daysBetween(1, 5);
    std::uniform_int_distribution<int> secondsBetween(2, 90);
    std::uniform_int_distribution<int> rating(0, 5);
    std::uniform_int_distribution<std::size_t> pickPlace(0, std::size(kPlaces) - 1);
    std::uniform_int_distribution<std::size_t> pickOuting(0, std::size(kOutings) - 1);

    const std::string head =
        "insert into fotos (QuellPfadFileName,Filename,Erfasst_Datum_Zeit,AufnahmedatumZeit,Make,Model,"
        "OrientationDesc,Exposure,ExposureDez,Fstops,Aperture,MaxAperture,PixelXDimension,PixelYDimension,"
        "FlashDesc,ISO,FocalLength,Lens,ShutterSpeed,Orientation,Keywords,Keyword,HierarchicalSubject,Rating)"
        " "
        "values ";
    constexpr int kRowsPerStatement = 2000;
    std::string sql;
    int inStatement = 0;
    // Does nothing on an empty batch. With rows = 4000, both batches go out inside the loop, and
    // the final call at the end sends nothing.
    const auto send = [&] {
        if (inStatement == 0)
            return;
        connection.execute(sql);
        connection.commit();
        inStatement = 0;
    };

    // The day advances before it is first used, so the first event falls on 2 January 2008 at the
    // earliest. Events lie 1 to 5 days apart.
    QDate day(2008, 1, 1);
    int counter = 1;
    int stored = 0;
    while (stored < rows) {
        day = day.addDays(daysBetween(random));
        // The camera changes every six years: 2008–2013 take the first, 2014–2019 the second, and
        // later years stay on the last. For example, 2015 gives (7)/6 = 1, the NIKON.
        const Camera& camera =
            kCameras[std::min<std::size_t>((day.year() - 2008) / 6, std::size(kCameras) - 1)];
        const std::string dayText = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        // Each event gets one folder, for example ".../Archiv/2019/2019-07-14 Radtour Harz/".
        // archiveSearches() relies on the "/yyyy-MM-" part for its folder search.
        const std::string folder = "/home/fotograf/Bilder/Archiv/" + std::to_string(day.year()) + '/' +
                                   dayText + ' ' + kOutings[pickOuting(random)] + ' ' +
                                   kPlaces[pickPlace(random)] + '/';
        const std::string stamp = day.toString(QStringLiteral("yyyy:MM:dd")).toStdString();
        // The entry time lies two days after the shooting day, in the form "yyyy.MM.dd 20:15".
        const std::string filed =
            day.addDays(2).toString(QStringLiteral("yyyy.MM.dd")).toStdString() + " 20:15";
        // Shooting starts at 08:00:00 and each photo is 2 to 90 seconds after the last. At the cap
        // of 23:59:59, the later photos of the event repeat that time.
        int second = 8 * 3600;
        for (int photo = eventSize(random); photo > 0 && stored < rows; --photo) {
            second = std::min(second + secondsBetween(random), 86399);
            const std::string name = format(camera.nameFormat, counter);
            // Cycles 1..9999: 9999 % 9999 + 1 = 1. File names therefore repeat across events, but
            // their folders differ.
            counter = counter % 9999 + 1;
            // For example, second = 30725 gives 8 h, 512 % 60 = 32 min and 5 s, so the time is
            // "yyyy:MM:dd 08:32:05".
            const std::string taken = stamp + format(" %02d", second / 3600) +
                                      format(":%02d", second / 60 % 60) + format(":%02d", second % 60);
            std::vector<std::string> keywords;
            // The count is capped so the last photo never exceeds rows. For example, with rows =
            // 10, stored = 8 and k = 5, only 2 keywords are taken. A word picked twice is drawn
            // again instead of counted.
            for (int k = keywordCount(random); static_cast<int>(keywords.size()) < k &&
                                               stored + static_cast<int>(keywords.size()) < rows;) {
                const std::string& word = words[pickWord(random)];
                if (std::find(keywords.begin(), keywords.end(), word) == keywords.end())
                    keywords.push_back(word);
            }
            std::string joined;
            for (const std::string& keyword : keywords)
                joined += (joined.empty() ? "" : ",") + keyword;
            const std::string stars = std::to_string(rating(random));
            // One row per keyword; Keywords repeats the comma-joined list in every row of the
            // photo.
            for (const std::string& keyword : keywords) {
                // A batch opens with the insert head; later tuples are joined by commas.
                sql += inStatement == 0 ? head : std::string(",");
                sql += '(';
                appendText(sql, mysql, folder + name);
                sql += ',';
                appendText(sql, mysql, name);
                sql += ",'" + filed + "','" + taken + "',";
                appendText(sql, mysql, camera.make);
                sql += ',';
                appendText(sql, mysql, camera.model);
                sql +=
                    ",'Horizontal (normal)','1/250',0.004,'4.0','4.0','4.0',6000,4000,'Kein Blitz',400,50,";
                appendText(sql, mysql, camera.lens);
                sql += ",'1/250',1,";
                appendText(sql, mysql, joined);
                sql += ',';
                appendText(sql, mysql, keyword);
                // HierarchicalSubject stays empty. The rating, 0 to 5, is drawn once per photo, so
                // all of its rows share it.
                sql += ",''," + stars + ')';
                ++stored;
                // sql is cleared only after a full batch, so the next row starts a new statement
                // with head.
                if (++inStatement == kRowsPerStatement) {
                    send();
                    sql.clear();
                }
            }
        }
    }
    // Sends the rows left over after the last full batch.
    send();
}

// Each search sets one of the six input fields. The exact search uses the rank-99 word. "see" is a
// lowercase part of keywords such as "See" or "Bodensee". "/2019-07-" occurs in the folder of
// every event dated July 2019.
std::vector<ArchiveSearch> archiveSearches()
{
    return {
        {"exact keyword", {QString::fromUtf8(kMiddling), {}, {}, {}, {}, {}}},
        {"keyword part", {{}, QStringLiteral("see"), {}, {}, {}, {}}},
        {"folder", {{}, {}, QStringLiteral("/2019-07-"), {}, {}, {}}},
    };
}

// Searches the rank-0 word, which appears in roughly one keyword row in eight.
ArchiveSearch frequentKeywordSearch()
{
    return {"exact keyword, frequent", {QString::fromUtf8(kFrequent), {}, {}, {}, {}, {}}};
}

std::string bareStatement(const SearchInput& input)
{
    return BuildSearch(input)->shown.toStdString();
}

// Opens its own connection for each call and stores the whole result on the client. It returns
// only the number of rows, so the time covers the query and the transfer. Errors go to
// connection.fail().
long fetchAll(const DbLogin& login, const std::string& sql)
{
    DbConnection connection;
    connection.open(login);
    MYSQL* mysql = connection.handle();
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        connection.fail();
    MYSQL_RES* result = mysql_store_result(mysql);
    if (result == nullptr)
        connection.fail();
    long rows = 0;
    while (mysql_fetch_row(result) != nullptr)
        ++rows;
    mysql_free_result(result);
    return rows;
}

// The first row holds the column names, and SQL NULL is given as the text "NULL". A statement that
// yields no result set returns an empty vector without the names row.
std::vector<std::vector<std::string>> rowsOf(DbConnection& connection, const std::string& sql)
{
    MYSQL* mysql = connection.handle();
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        connection.fail();
    std::vector<std::vector<std::string>> rows;
    MYSQL_RES* result = mysql_store_result(mysql);
    if (result == nullptr)
        return rows;
    const unsigned columns = mysql_num_fields(result);
    std::vector<std::string> names;
    for (unsigned i = 0; i < columns; ++i)
        names.emplace_back(mysql_fetch_field_direct(result, i)->name);
    rows.push_back(names);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        std::vector<std::string>& values = rows.emplace_back();
        for (unsigned i = 0; i < columns; ++i)
            values.emplace_back(row[i] != nullptr ? row[i] : "NULL");
    }
    mysql_free_result(result);
    return rows;
}

// Prints the statement and then its EXPLAIN table, header row first, with every cell followed by "
// |".
void printExplain(DbConnection& connection, const std::string& sql)
{
    std::printf("  EXPLAIN %s\n", sql.c_str());
    for (const auto& row : rowsOf(connection, "EXPLAIN " + sql)) {
        std::printf("   ");
        for (const std::string& value : row)
            std::printf(" %s |", value.c_str());
        std::printf("\n");
    }
}

}  // namespace bench

}  // namespace lumora
