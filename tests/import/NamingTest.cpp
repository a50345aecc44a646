// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTexts.h"
#include "Naming.h"
#include "PhotoFixtures.h"
#include "ScriptedDialogs.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace lumora;

namespace {
// The capture text in the colon form the scan stores; capture-date schemes turn it into
// "2024-05-30".
const QString kCapture = QStringLiteral("2024:05:30 14:12:00");

NamingInput weddingInput(const QString& first = QStringLiteral("1"))
{
    // Target root, import date text, prefix and next-number text; the default "1" makes a run
    // start at 0001.
    return {QStringLiteral("/fotos"), QStringLiteral("2024-06-01"), QStringLiteral("Hochzeit"), first};
}

class ANamingRun : public ::testing::Test {
protected:
    TPhotoList list{QStringLiteral("Fileliste")};
    SettingsValues settings = weddingSettings();
    NamingInput input = weddingInput();
    NamingState state;
    ScriptedDialogs dialogs;

    // NameAll fills TargetFolder and TargetName of each row in place and updates state; a false
    // result means the run stopped.
    bool run() { return NameAll(list, input, settings, state, dialogs); }
    QStringList names() const
    {
        QStringList result;
        for (int i = 1; i <= list.lastIndex(); ++i)
            result << list[i].TargetName;
        return result;
    }
};
}  // namespace

TEST_F(ANamingRun, namesTheWeddingExampleWithTheRawBesideItsJpg)
{
    addPhoto(list, "IMG_0001.JPG", kCapture);
    addPhoto(list, "IMG_0001.CR2", kCapture);
    addPhoto(list, "IMG_0002.JPG", kCapture);

    // The CR2 has the stem and capture text of the JPG before it and shares its 0001, so the next
    // JPG gets 0002 and NextNumber ends at 3.
    ASSERT_TRUE(run());

    EXPECT_EQ(list[1].TargetFolder, "/fotos/2024-06-01-Hochzeit/jpg");
    EXPECT_EQ(list[2].TargetFolder, "/fotos/2024-06-01-Hochzeit/raw");
    EXPECT_EQ(list[3].TargetFolder, "/fotos/2024-06-01-Hochzeit/jpg");
    EXPECT_EQ(names(), QStringList({"2024-06-01-Hochzeit-0001.JPG", "2024-06-01-Hochzeit-0001.CR2",
                                    "2024-06-01-Hochzeit-0002.JPG"}));
    EXPECT_EQ(state.NextNumber, 3);
    EXPECT_EQ(state.ImportFolder, "2024-06-01-Hochzeit");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ANamingRun, givesARawTheNumberOfItsOwnJpg)
{
    // "Nummer" reduces each name to number plus extension, so the expected lists show the
    // numbering alone.
    settings.Fileformat = QStringLiteral("Nummer");
    const QString later = QStringLiteral("2024:05:30 14:13:00");
    struct Photo {
        QString folder;
        QString file;
        QString capture;
    };
    struct Case {
        const char* what;
        std::vector<Photo> photos;
        QStringList expected;
    };
    const QString card = QStringLiteral("/karte/100/");
    const QString second = QStringLiteral("/karte/101/");
    // Taken together the rows expect a RAW to reuse the number of an earlier JPG with the same
    // folder, stem and capture text, even with other files between, and of the later of two such
    // JPGs; a RAW listed before its JPG, or with no match, takes a new number.
    const Case cases[] = {
        {"a RAW without its JPG takes a new number",
         {{card, "A.JPG", kCapture}, {card, "B.CR2", kCapture}},
         {"0001.JPG", "0002.CR2"}},
        {"a RAW whose JPG has another capture text takes a new number",
         {{card, "A.JPG", kCapture}, {card, "A.CR2", later}},
         {"0001.JPG", "0002.CR2"}},
        {"every RAW of a shot takes its JPG's number",
         {{card, "A.JPG", kCapture}, {card, "A.CR2", kCapture}, {card, "A.DNG", kCapture}},
         {"0001.JPG", "0001.CR2", "0001.DNG"}},
        {"a RAW whose JPG does not stand right before it",
         {{card, "A.JPG", kCapture}, {card, "B.JPG", kCapture}, {card, "A.CR2", kCapture}},
         {"0001.JPG", "0002.JPG", "0001.CR2"}},
        {"a RAW behind another RAW that took a new number",
         {{card, "A.JPG", kCapture}, {card, "B.CR2", kCapture}, {card, "A.CR2", kCapture}},
         {"0001.JPG", "0002.CR2", "0001.CR2"}},
        {"two cameras with one stem and one second: each RAW takes its own camera's JPG",
         {{card, "A.JPG", kCapture},
          {second, "A.JPG", kCapture},
          {card, "A.CR2", kCapture},
          {second, "A.CR2", kCapture}},
         {"0001.JPG", "0002.JPG", "0001.CR2", "0002.CR2"}},
        {"two JPGs of one shot take two numbers, the RAW the second",
         {{card, "A.JPG", kCapture}, {card, "A.JPEG", kCapture}, {card, "A.CR2", kCapture}},
         {"0001.JPG", "0002.JPEG", "0002.CR2"}},
        {"a RAW before its JPG takes a new number",
         {{card, "A.CR2", kCapture}, {card, "A.JPG", kCapture}},
         {"0001.CR2", "0002.JPG"}},
    };
    for (const Case& c : cases) {
        // Only the list is cleared; state is shared by all rows, yet each expected list begins at
        // 0001 because every run starts from the input text "1".
        list.clear();
        for (const Photo& p : c.photos)
            addPhoto(list, p.file, p.capture).Folder = p.folder;
        ASSERT_TRUE(run()) << c.what;
        EXPECT_EQ(names(), c.expected) << c.what;
    }
}

TEST_F(ANamingRun, pairsNoRawWithAJpgOfAnEarlierRun)
{
    settings.Fileformat = QStringLiteral("Nummer");
    addPhoto(list, "A.JPG", kCapture);
    ASSERT_TRUE(run());
    list.clear();
    addPhoto(list, "A.CR2", kCapture);
    // The second run starts again at 0001 from the input text and pairs the CR2 with nothing from
    // the first run, so one file leaves NextNumber at 2.
    ASSERT_TRUE(run());
    EXPECT_EQ(names(), QStringList{"0001.CR2"});
    EXPECT_EQ(state.NextNumber, 2);
}

TEST_F(ANamingRun, dropsATrailingSlashFromTheTargetRoot)
{
    input.Zielpfad = QStringLiteral("/fotos/");
    addPhoto(list, "IMG_0001.JPG", kCapture);
    ASSERT_TRUE(run());
    // NameAll trims the slash in input itself, and the folder then has no double slash.
    EXPECT_EQ(input.Zielpfad, "/fotos");
    EXPECT_EQ(list[1].TargetFolder, "/fotos/2024-06-01-Hochzeit/jpg");
}

TEST_F(ANamingRun, putsFilesStraightIntoTheImportFolderWithoutASubfolderSetting)
{
    settings.RawOrdner.clear();
    addPhoto(list, "IMG_0001.CR2", kCapture);
    ASSERT_TRUE(run());
    // With no RAW subfolder set, the folder ends in the slash after the import folder.
    EXPECT_EQ(list[1].TargetFolder, "/fotos/2024-06-01-Hochzeit/");
}

TEST_F(ANamingRun, stopsWithAMessageForAnUnknownFolderScheme)
{
    settings.Ordnerformat = QStringLiteral("Datum");
    addPhoto(list, "IMG_0001.JPG", kCapture);
    // An unknown folder scheme stops the run with one message before any row is named.
    EXPECT_FALSE(run());
    EXPECT_EQ(dialogs.shown, QStringList{core::kOrdnerformatNichtDefiniert});
    EXPECT_TRUE(list[1].TargetName.isEmpty());
}

TEST_F(ANamingRun, warnsOncePerPhotoForAnUnknownFileSchemeAndKeepsTheExtension)
{
    settings.Fileformat = QStringLiteral("Nummer-Nummer");
    addPhoto(list, "IMG_0001.JPG", kCapture);
    addPhoto(list, "IMG_0001.CR2", kCapture);
    ASSERT_TRUE(run());
    // An unknown file scheme warns once per photo, two messages for two photos, and the run still
    // succeeds with names that are only the extension.
    EXPECT_EQ(dialogs.shown,
              QStringList(2, "filename ist nicht definiert. Bitte prüfen Sie die Voreinstellungen."));
    EXPECT_EQ(names(), QStringList({".JPG", ".CR2"}));
}

TEST_F(ANamingRun, refusesANextNumberThatIsNoInteger)
{
    addPhoto(list, "IMG_0001.JPG", kCapture);
    for (const QString& text :
         {QString(), QStringLiteral("12a"), QStringLiteral(" 5"), QStringLiteral("99999999999")}) {
        dialogs.shown.clear();
        input.NaechsteNummer = text;
        EXPECT_FALSE(run()) << text.toStdString();
        EXPECT_EQ(dialogs.shown,
                  QStringList{QStringLiteral("Die nächste Nummer ist keine ganze Zahl: \"%1\"").arg(text)});
        EXPECT_TRUE(list[1].TargetName.isEmpty());
    }
}

TEST_F(ANamingRun, continuesFromTheStoredNumberInContinuousMode)
{
    // Continuous mode shows the stored 57 and disables the field, so the run goes on from the
    // stored number.
    const NummerierungView fortlaufend = numberingView(numberingModeOf(QStringLiteral("fortlaufend")), 57);
    EXPECT_EQ(fortlaufend.NaechsteNummer, "57");
    EXPECT_FALSE(fortlaufend.enabled);

    input.NaechsteNummer = fortlaufend.NaechsteNummer;
    addPhoto(list, "IMG_0001.JPG", kCapture);
    addPhoto(list, "IMG_0002.JPG", kCapture);
    ASSERT_TRUE(run());
    EXPECT_EQ(names(), QStringList({"2024-06-01-Hochzeit-0057.JPG", "2024-06-01-Hochzeit-0058.JPG"}));

    SettingsStore store;
    // After 0057 and 0058 the next number is 59, returned and written to the store.
    EXPECT_EQ(ContinueNumbering(state, numberingModeOf(QStringLiteral("fortlaufend")), store), "59");
    EXPECT_EQ(store.read(QStringLiteral("NaechsteNummer")), "59");
}

TEST_F(ANamingRun, countsPastTheLargestStoredNumberWithoutOverflow)
{
    // The largest 32-bit value as start: the second photo gets 2147483648, one past it, so
    // counting must not wrap.
    input.NaechsteNummer = QString::number(std::numeric_limits<std::int32_t>::max());
    addPhoto(list, "IMG_0001.JPG", kCapture);
    addPhoto(list, "IMG_0002.JPG", kCapture);
    ASSERT_TRUE(run());
    EXPECT_EQ(list[2].TargetName, "2024-06-01-Hochzeit-2147483648.JPG");

    // A number the store could not read back is shown but not stored.
    SettingsStore store;
    // The store is preset to 7 so the test can see that no write happened.
    store.write(QStringLiteral("NaechsteNummer"), QStringLiteral("7"));
    EXPECT_EQ(ContinueNumbering(state, numberingModeOf(QStringLiteral("fortlaufend")), store), "2147483649");
    EXPECT_EQ(store.read(QStringLiteral("NaechsteNummer")), "7");
}

TEST(ManualNumbering, startsAtOneAndLetsTheUserTypeWithoutStoringTheNumber)
{
    // Manual mode ignores the stored 57, shows 1 and lets the user type.
    const NummerierungView manuell = numberingView(numberingModeOf(QStringLiteral("manuell")), 57);
    EXPECT_EQ(manuell.NaechsteNummer, "1");
    EXPECT_TRUE(manuell.enabled);

    SettingsStore store;
    store.write(QStringLiteral("NaechsteNummer"), QStringLiteral("57"));
    NamingState state;
    state.NextNumber = 12;
    // Returns the state's 12 and leaves the stored 57 untouched.
    EXPECT_EQ(ContinueNumbering(state, numberingModeOf(QStringLiteral("manuell")), store), "12");
    EXPECT_EQ(store.read(QStringLiteral("NaechsteNummer")), "57");
}

TEST(FormatNumber, fillsDigitPositionsFromTheRight)
{
    struct Case {
        const char* format;
        std::int64_t number;
        const char* expected;
    };
    // Each 0 is a digit slot filled from the right, other characters stay in place, and digits
    // beyond the slots go before the first slot: "000 000" with 12345678 fills 678 and 345, then
    // puts the left-over 12 in front, giving "12345 678", and "Nr0000" gives "Nr123456".
    const Case cases[] = {
        {"000", 1234, "1234"},
        {"000 000", 1234, "001 234"},
        {"0", 7, "7"},
        {"0", 0, "0"},
        {"0000", 1, "0001"},
        {"000_000", 12, "000_012"},
        {"000-000-000", 1234567, "001-234-567"},
        {"0000 0000 0000", 5, "0000 0000 0005"},
        {"000 000", 12345678, "12345 678"},
        {"Nr0000", 123456, "Nr123456"},
        {"0000", -5, "-0005"},
        {"", 42, "42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.number, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.format << " " << c.number;
}

TEST(BuildFileName, followsEveryFileSchemeAndSeparator)
{
    SettingsValues s;
    s.Nummerformat = QStringLiteral("0000");
    s.Separator = QStringLiteral("-");
    struct Case {
        const char* scheme;
        const char* expected;
    };
    // The import date text is used as given, the capture text becomes "2024-05-30", and
    // "Nummer-Prefix", which is not among these schemes, gives an empty name.
    const Case schemes[] = {
        {"Importdatum-Prefix-Nummer", "2024-06-01-Hoch-0005"},
        {"Prefix-Importdatum-Nummer", "Hoch-2024-06-01-0005"},
        {"Nummer-Importdatum-Prefix", "0005-2024-06-01-Hoch"},
        {"Prefix-Nummer", "Hoch-0005"},
        {"Importdatum-Nummer", "2024-06-01-0005"},
        {"Nummer", "0005"},
        {"Aufnahmedatum-Prefix-Nummer", "2024-05-30-Hoch-0005"},
        {"Prefix-Aufnahmedatum-Nummer", "Hoch-2024-05-30-0005"},
        {"Nummer-Aufnahmedatum-Prefix", "0005-2024-05-30-Hoch"},
        {"Aufnahmedatum-Nummer", "2024-05-30-0005"},
        {"Nummer-Prefix", ""},
    };
    for (const Case& c : schemes) {
        s.Fileformat = QString::fromUtf8(c.scheme);
        EXPECT_EQ(BuildFileName(s, kCapture, "2024-06-01", "Hoch", 5), QString::fromUtf8(c.expected))
            << c.scheme;
    }

    s.Fileformat = QStringLiteral("Importdatum-Prefix-Nummer");
    const Case separators[] = {
        {"-", "240601-Hoch-0005"},          {".", "240601.Hoch.0005"},  {"_", "240601_Hoch_0005"},
        {"Leerschlag", "240601 Hoch 0005"}, {"kein", "240601Hoch0005"}, {"~", "240601~Hoch~0005"},
    };
    for (const Case& c : separators) {
        // SeparatorFor maps "Leerschlag" to a space and "kein" to nothing, and passes single
        // characters such as "~" through as they are.
        s.Separator = SeparatorFor(QString::fromUtf8(c.scheme));
        EXPECT_EQ(BuildFileName(s, kCapture, "240601", "Hoch", 5), QString::fromUtf8(c.expected)) << c.scheme;
    }
}

TEST(BuildFileName, namesByCaptureDateWithAGroupedNumberAndASpace)
{
    SettingsValues s;
    s.Fileformat = QStringLiteral("Aufnahmedatum-Nummer");
    s.Nummerformat = QStringLiteral("000_000");
    s.Separator = QStringLiteral(" ");
    EXPECT_EQ(BuildFileName(s, kCapture, "2024-06-01", "Hoch", 12), "2024-05-30 000_012");
}

TEST(BuildFileName, keepsTheSeparatorOfAnEmptyPart)
{
    SettingsValues s;
    s.Fileformat = QStringLiteral("Aufnahmedatum-Nummer");
    s.Nummerformat = QStringLiteral("0000");
    s.Separator = QStringLiteral("-");
    // An empty capture text still leaves its separator, giving "-0005", and an empty prefix gives
    // a doubled separator.
    EXPECT_EQ(BuildFileName(s, {}, "2024-06-01", "Hoch", 5), "-0005");
    s.Fileformat = QStringLiteral("Importdatum-Prefix-Nummer");
    EXPECT_EQ(BuildFileName(s, kCapture, "2024-06-01", {}, 5), "2024-06-01--0005");
}

TEST(BuildFolderName, followsEveryFolderScheme)
{
    SettingsValues s;
    s.Separator = QStringLiteral("_");
    struct Case {
        const char* scheme;
        const char* prefix;
        const char* expected;
    };
    const Case cases[] = {
        {"Importdatum-Prefix", "Hoch", "2024-06-01_Hoch"},
        {"Prefix-Importdatum", "Hoch", "Hoch_2024-06-01"},
        {"Importdatum", "Hoch", "2024-06-01"},
        {"Prefix", "Hoch", "Hoch"},
        {"Importdatum-Prefix", "", "2024-06-01_"},
        {"Prefix-Nummer", "Hoch", ""},
    };
    for (const Case& c : cases) {
        s.Ordnerformat = QString::fromUtf8(c.scheme);
        EXPECT_EQ(BuildFolderName(s, "2024-06-01", QString::fromUtf8(c.prefix)),
                  QString::fromUtf8(c.expected))
            << c.scheme << " / " << c.prefix;
    }
}

TEST(FormatImportDate, writesEachOfferedFormat)
{
    const QDate date(2024, 6, 1);
    struct Case {
        const char* format;
        const char* expected;
    };
    // YYYY writes four year digits, YY two, MM and DD two each, and any other character is copied,
    // as "Import DD.MM." giving "Import 01.06." shows.
    const Case cases[] = {
        {"YYYYMMDD", "20240601"},     {"YYYY MM DD", "2024 06 01"},       {"YYYY_MM_DD", "2024_06_01"},
        {"YYYY-MM-DD", "2024-06-01"}, {"YYYY.MM.DD", "2024.06.01"},       {"YYMMDD", "240601"},
        {"YY MM DD", "24 06 01"},     {"YY_MM_DD", "24_06_01"},           {"YY-MM-DD", "24-06-01"},
        {"YY.MM.DD", "24.06.01"},     {"Import DD.MM.", "Import 01.06."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatImportDate(date, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.format;
}
