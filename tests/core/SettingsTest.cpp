// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseKind.h"
#include "Helpers.h"
#include "Settings.h"
#include "SettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace lumora;

namespace {

// What settings files of earlier versions hold, from their first start.
const QString kEarlierRawExtension = QStringLiteral("raw,crw,cr2,erf,raf,3fr,fff,nef,nrw,rw2");
// The list the first start writes, 27 extensions; the first-start tests expect exactly this text
// under RawExtension.
const QString kDefaultRawExtension = QStringLiteral(
    "raw,crw,cr2,cr3,nef,nrw,arw,srf,sr2,dng,orf,pef,ptx,rw2,raf,srw,3fr,fff,erf,iiq,rwl,x3f,mrw,kdc,dcr,"
    "mos,mef");

// Pairs the inode with the bytes; the defaulted == lets a test show a file was neither rewritten
// nor replaced, since a rename into place changes the inode even when the bytes match.
struct FileState {
    ino_t inode = 0;
    QByteArray bytes;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& path)
{
    // Zero-initialised, so a failed stat gives inode 0; EXPECT rather than ASSERT is used because
    // the helper returns a value.
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return {info.st_ino, file.readAll()};
}

// The German report of a value that is not a plain text names the value.
QString unreadableText(const QString& name)
{
    // Must equal the store's message exactly; %1 gets the name as the caller spelled it, e.g.
    // "rawextension", not the spelling stored in the file.
    return QStringLiteral(
               "Der Einstellungswert \"%1\" kann nicht gelesen werden: Er ist kein einfacher Text "
               "(etwa wegen eines Kommas ohne Anführungszeichen).")
        .arg(name);
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so a folder compares equal to 0700.
    return info.st_mode & 07777;
}

QStringList entriesOf(const QString& folder)
{
    // Hidden entries are included and "." and ".." left out, so any leftover temporary or key file
    // is counted.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Each test gets its own settings file in a fresh folder that does not exist yet.
class SettingsFixture : public ::testing::Test {
protected:
    QString folder() const { return dir.path() + QStringLiteral("/config/Lumora"); }
    QString iniPath() const { return folder() + QStringLiteral("/Lumora.ini"); }
    QString keyPath() const { return folder() + QStringLiteral("/Lumora.key"); }

    // Writes the file as a user with a text editor would.
    void writeIni(const QByteArray& text)
    {
        // Made with the default mode, unlike the folders the store creates itself, as a user's
        // editor would leave them.
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The "[General]" header puts the lines in QSettings' general section, where they read as
        // top-level keys such as "RawExtension".
        file.write("[General]\n" + text);
        // The settings cache takes a file of the same size and time for the
        // one it read: each text written gets a time of its own.
        static int written = 0;
        // Flushed first so no buffered bytes are written after setFileTime, which would reset the
        // modification time on close.
        file.flush();
        // The counter is shared by all calls: the first writes now+1 s, the third now+3 s, so two
        // same-sized texts written within one second still differ in time.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(++written),
                                     QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir;
    // Declared after dir, so dir exists when iniPath() builds the store's path; swapping the two
    // members would read an unconstructed dir.
    SettingsStore store{iniPath()};
};

using ASettingsStore = SettingsFixture;

TEST_F(ASettingsStore, livesInTheUsersConfigFolder)
{
    // The expected path follows XDG_CONFIG_HOME with "/Lumora/Lumora.ini" appended.
    EXPECT_EQ(SettingsStore::defaultPath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Lumora/Lumora.ini"));
}

TEST_F(ASettingsStore, readsEmptyTextsAndCreatesNothingWhileTheKeyIsMissing)
{
    // A fresh store reports no key, reads a missing value as a null string, and creates not even
    // the config folder.
    EXPECT_FALSE(store.keyExists());
    EXPECT_EQ(store.read(QStringLiteral("Quellpfad")), QString());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/config")));
}

TEST_F(ASettingsStore, createsTheKeyInAPrivateFolderOnTheFirstWrite)
{
    // With umask 0 the modes checked below come from the store's own permissions alone; the old
    // mask is restored right after the write.
    const mode_t oldMask = ::umask(0);
    store.write(QStringLiteral("Quellpfad"), QStringLiteral("/media/karte"));
    ::umask(oldMask);

    EXPECT_TRUE(store.keyExists());
    EXPECT_EQ(modeOf(folder()), 0700u);
    // The parent "config" folder created on the way also gets 0700, not only the Lumora folder.
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/config")), 0700u);
    EXPECT_EQ(store.read(QStringLiteral("Quellpfad")), QStringLiteral("/media/karte"));
    EXPECT_EQ(store.read(QStringLiteral("Zielpfad")), QString());
}

TEST_F(ASettingsStore, matchesNamesWithoutRegardToCaseAndKeepsTheStoredSpelling)
{
    writeIni("NaechsteNummer=7\nErsteSchritte=N\n");

    EXPECT_EQ(store.read(QStringLiteral("naechsteNummer")), QStringLiteral("7"));
    EXPECT_EQ(store.read(QStringLiteral("Ersteschritte")), QStringLiteral("N"));

    // Written in capitals, the value replaces the existing "NaechsteNummer" entry: the file still
    // holds two keys in their stored spelling.
    store.write(QStringLiteral("NAECHSTENUMMER"), QStringLiteral("8"));
    const QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.allKeys(),
              (QStringList{QStringLiteral("ErsteSchritte"), QStringLiteral("NaechsteNummer")}));
    EXPECT_EQ(raw.value(QStringLiteral("NaechsteNummer")).toString(), QStringLiteral("8"));
}

TEST_F(ASettingsStore, keepsEveryTextAsAPlainString)
{
    // Each text would tempt an INI parser differently: commas make lists, "@Variant(" marks a
    // typed value, quotes, backslashes and newlines need escaping, and the null string must stay
    // empty.
    const QStringList texts{
        kEarlierRawExtension,
        QStringLiteral("raw, crw ,cr2"),
        QStringLiteral(" führende und folgende Leerzeichen "),
        QStringLiteral("/home/jörg/Bilder/Urlaub 2023"),
        QStringLiteral("@Variant(kein Typ)"),
        QStringLiteral("a;b=c\"d\\e"),
        QStringLiteral("zwei\nZeilen"),
        QString(),
    };
    for (const QString& text : texts) {
        store.write(QStringLiteral("Prefix"), text);
        EXPECT_EQ(store.read(QStringLiteral("Prefix")), text);
        const QSettings raw(iniPath(), QSettings::IniFormat);
        // QSettings reading the written value back as a QString shows the store escaped it rather
        // than letting it parse as a list or variant.
        EXPECT_EQ(raw.value(QStringLiteral("Prefix")).typeId(), QMetaType::QString) << text.toStdString();
    }
}

TEST_F(ASettingsStore, refusesValuesThatAreNotPlainStrings)
{
    // Hand-written lines that QSettings parses into a list, bytes, a number, a rectangle or an
    // invalid value; each read must throw instead of returning text.
    const struct {
        QByteArray line;
        const char* why;
    } cases[] = {
        {"RawExtension=raw, crw", "unquoted commas make a list"},
        {"RawExtension=@ByteArray(raw)", "bytes"},
        {"RawExtension=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)", "a number"},
        {"RawExtension=@Rect(1 2 3 4)", "a rectangle"},
        {"RawExtension=@Invalid()", "no value at all"},
    };
    for (const auto& c : cases) {
        // writeIni gives each case a new file time, so the store rereads the file rather than
        // serving the previous case from its cache.
        writeIni(c.line + '\n');
        try {
            store.read(QStringLiteral("rawextension"));
            ADD_FAILURE() << "no error for " << c.why;
        } catch (const RegistryDataTypeError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), unreadableText(QStringLiteral("rawextension")))
                << c.why;
        }
    }
}

TEST_F(ASettingsStore, replacesTheFileAtomicallyAndLeavesNothingElseBehind)
{
    store.write(QStringLiteral("Quellpfad"), QStringLiteral("/a"));
    const FileState first = stateOf(iniPath());
    store.write(QStringLiteral("Zielpfad"), QStringLiteral("/b"));

    // A new file renamed into place, never the old one written over.
    EXPECT_NE(stateOf(iniPath()).inode, first.inode);
    // No temporary file remains, and no key file exists because no password was written.
    EXPECT_EQ(entriesOf(folder()), QStringList{QStringLiteral("Lumora.ini")});
}

TEST_F(ASettingsStore, reportsAFileItCannotWrite)
{
    // A folder in place of the file stops every writer, even root.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    EXPECT_THROW(store.write(QStringLiteral("Quellpfad"), QStringLiteral("/a")), SettingsWriteError);

    // This path needs "Lumora.inix" as a folder, but the file opened below already takes that
    // name, so creating the folders fails.
    SettingsStore underAFile(iniPath() + QStringLiteral("x/Lumora/Lumora.ini"));
    QFile blocker(iniPath() + QStringLiteral("x"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    try {
        underAFile.write(QStringLiteral("Quellpfad"), QStringLiteral("/a"));
        ADD_FAILURE() << "no error";
    } catch (const SettingsWriteError& error) {
        // The failure is reported as the folder that could not be made, not as the settings file.
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Der Ordner \"")))
            << error.what();
    }
}

using ADatabasePassword = SettingsFixture;

TEST_F(ADatabasePassword, isNeverStoredAsPlainTextAndReadsBackUnchanged)
{
    // The comma would make an unquoted value a list; the ampersand and umlaut check the text
    // survives sealing unchanged.
    const QString password = QStringLiteral("Geheim, mit Komma & Ümlaut");
    const mode_t oldMask = ::umask(0);
    store.write(QStringLiteral("DBPassword"), password);
    ::umask(oldMask);

    EXPECT_FALSE(stateOf(iniPath()).bytes.contains(password.toUtf8()));
    // Not even a part of the password may appear in the file's bytes.
    EXPECT_FALSE(stateOf(iniPath()).bytes.contains("Geheim"));
    EXPECT_EQ(store.read(QStringLiteral("dbpassword")), password);
    // The key file gets 0600 even with umask 0, and it lies next to the ini file in the same
    // folder.
    EXPECT_EQ(modeOf(keyPath()), 0600u);
    EXPECT_EQ(entriesOf(folder()), (QStringList{QStringLiteral("Lumora.ini"), QStringLiteral("Lumora.key")}));
}

TEST_F(ADatabasePassword, isSealedDifferentlyOnEveryWriteWithTheSameKey)
{
    store.write(QStringLiteral("DBPassword"), QStringLiteral("geheim"));
    const QByteArray key = stateOf(keyPath()).bytes;
    const QByteArray first = stateOf(iniPath()).bytes;
    // The second write uses another spelling of the name and must still replace the one stored
    // value.
    store.write(QStringLiteral("dbPASSWORD"), QStringLiteral("geheim"));

    // The same password under the same key gives different file bytes on each write, while the key
    // file stays unchanged.
    EXPECT_NE(stateOf(iniPath()).bytes, first);
    EXPECT_EQ(stateOf(keyPath()).bytes, key);
    EXPECT_EQ(store.read(QStringLiteral("DBPassword")), QStringLiteral("geheim"));
}

TEST_F(ADatabasePassword, acceptsAPlainStoredValueWithoutMakingAKey)
{
    // A plain stored password is read as it stands; only reading never creates a key file.
    writeIni("DBPassword=klartext\n");
    EXPECT_EQ(store.read(QStringLiteral("DBPassword")), QStringLiteral("klartext"));
    EXPECT_FALSE(QFileInfo::exists(keyPath()));
}

TEST_F(ADatabasePassword, readsAsEmptyWhenItCannotBeOpened)
{
    store.write(QStringLiteral("DBPassword"), QStringLiteral("geheim"));
    const QString sealed =
        QSettings(iniPath(), QSettings::IniFormat).value(QStringLiteral("DBPassword")).toString();
    // The sealed text carries a prefix up to its first colon; prefixLength includes the colon, and
    // a missing colon gives -1 + 1 = 0, which ASSERT_GT stops.
    const qsizetype prefixLength = sealed.indexOf(u':') + 1;
    ASSERT_GT(prefixLength, 0);
    const QString prefix = sealed.left(prefixLength);
    QString flipped = sealed;
    // A character well inside the text: near the end it might only carry
    // padding bits, and the decoded bytes would not change.
    const qsizetype inside = prefixLength + 10;
    // Swapping in 'A', or 'B' where an 'A' stood, is sure to change the character.
    flipped[inside] = flipped[inside] == u'A' ? u'B' : u'A';

    const struct {
        QString stored;
        const char* why;
    } cases[] = {
        {flipped, "one character changed"},
        {sealed.left(prefixLength + 20), "cut short"},
        {prefix + QStringLiteral("kein*base64!"), "not base64"},
        {prefix, "nothing after the prefix"},
    };
    for (const auto& c : cases) {
        // Each damaged value reads as an empty string; none of them throws.
        writeIni("DBPassword=" + c.stored.toUtf8() + '\n');
        EXPECT_EQ(store.read(QStringLiteral("DBPassword")), QString()) << c.why;
    }

    // The intact value is restored first to show the key still opens it, so the next empty result
    // is due to the key alone.
    writeIni("DBPassword=" + sealed.toUtf8() + '\n');
    ASSERT_EQ(store.read(QStringLiteral("DBPassword")), QStringLiteral("geheim"));
    QFile key(keyPath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A key of the right length, 32 bytes, but not the one that sealed the value.
    key.write(QByteArray(32, 'k'));
    key.close();
    EXPECT_EQ(store.read(QStringLiteral("DBPassword")), QString()) << "another key";
    ASSERT_TRUE(QFile::remove(keyPath()));
    EXPECT_EQ(store.read(QStringLiteral("DBPassword")), QString()) << "no key";
}

TEST_F(ADatabasePassword, getsANewKeyWhenTheOldOneIsDamaged)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile key(keyPath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    // A seven-byte key; the write below replaces it with a 32-byte key and the password then reads
    // back.
    key.write("zu kurz");
    key.close();

    store.write(QStringLiteral("DBPassword"), QStringLiteral("geheim"));
    EXPECT_EQ(store.read(QStringLiteral("DBPassword")), QStringLiteral("geheim"));
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);
}

class AFirstStart : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The pictures folder has a localised name on a German desktop.
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        // A user-dirs.dirs naming "$HOME/Bilder" makes the pictures location, and so the
        // first-start Zielpfad, the localised folder.
        ASSERT_TRUE(QDir().mkpath(configHome));
        QFile userDirs(configHome + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        userDirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    }
    void TearDown() override
    {
        // Removed again because the config home is shared by all tests, unlike each fixture's
        // temporary folder.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
    }

    SettingsValues values;
};

TEST_F(AFirstStart, writesTheFirstStartValuesOnceAndLoadsNothing)
{
    firstrun(store, values, QStringLiteral("4.0.2"));

    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("Quellpfad"), QStringLiteral("nicht definiert")},
        {QStringLiteral("Zielpfad"), QDir::homePath() + QStringLiteral("/Bilder")},
        {QStringLiteral("Prefix"), QString()},
        {QStringLiteral("Fileformat"), QStringLiteral("Importdatum-Prefix-Nummer")},
        {QStringLiteral("Ordnerformat"), QStringLiteral("Importdatum-Prefix")},
        {QStringLiteral("Datumformat"), QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("Nummerformat"), QStringLiteral("0000")},
        {QStringLiteral("Nummerierung"), QStringLiteral("manuell")},
        {QStringLiteral("NaechsteNummer"), QStringLiteral("1")},
        {QStringLiteral("Trennzeichen"), QStringLiteral("-")},
        {QStringLiteral("Extensionformat"), QStringLiteral("gross")},
        {QStringLiteral("RawOrdner"), QStringLiteral("raw")},
        {QStringLiteral("JpgOrdner"), QStringLiteral("jpg")},
        {QStringLiteral("RawExtension"), kDefaultRawExtension},
        {QStringLiteral("AnzahlBilderVorlesen"), QStringLiteral("60")},
        {QStringLiteral("Hintergrundfarbe"), QStringLiteral("#DDDDDD")},
        {QStringLiteral("Navigation"), QStringLiteral("anzeigen")},
        {QStringLiteral("QuelleLoeschen"), QStringLiteral("0")},
        {QStringLiteral("VorschauAnzeigen"), QStringLiteral("0")},
        {QStringLiteral("ExifAnzeigen"), QStringLiteral("1")},
        {QStringLiteral("MarkierteImportieren"), QStringLiteral("0")},
        {QStringLiteral("RAWimVollbild"), QStringLiteral("1")},
        {QStringLiteral("ImportPruefen"), QStringLiteral("1")},
        {QStringLiteral("Sicherungspfad"), QString()},
        {QStringLiteral("BereitsImportierteUeberspringen"), QStringLiteral("1")},
        {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
        {QStringLiteral("Unterordner2"), QStringLiteral("1")},
        {QStringLiteral("DBArt"), QStringLiteral("intern")},
        {QStringLiteral("Version"), QStringLiteral("4.0.2")},
    };
    const QSettings raw(iniPath(), QSettings::IniFormat);
    // The equal count together with the check of every name proves the file holds exactly these 29
    // keys, neither ErsteSchritte nor a password among them.
    EXPECT_EQ(raw.allKeys().size(), expected.size());
    for (const auto& [name, value] : expected) {
        EXPECT_TRUE(raw.contains(name)) << name.toStdString();
        EXPECT_EQ(raw.value(name).toString(), value) << name.toStdString();
    }
    // On a first start nothing is loaded from the file: Version stays empty and the first steps
    // are shown.
    EXPECT_EQ(values.Version, QString());
    EXPECT_TRUE(values.ShowFirstSteps);
}

// The RAW files of today's cameras and phones: a format missing from a new
// user's list is neither listed nor imported, and stays on the card.
TEST_F(AFirstStart, takesTheRawFilesOfEveryFormatWhosePreviewTheProgramShows)
{
    firstrun(store, values, QStringLiteral("4.0.2"));
    MainWindowSettings window;
    QStringList unreadable;
    // True because firstrun created the key file; the reader returns false without it.
    ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));
    // Must follow reading RawExtension, since IsRawExtension consults the built list rather than
    // the text.
    BuildRawExtensionList(values);

    // Mixed case on purpose: the comparison ignores case.
    for (const char* extension :
         {".cr2", ".CR3", ".crw", ".NEF", ".nrw", ".ARW", ".srf", ".sr2", ".DNG", ".ORF", ".PEF",
          ".RW2", ".RAF", ".SRW", ".3FR", ".fff", ".ERF", ".IIQ", ".RWL", ".X3F", ".MRW", ".KDC"})
        EXPECT_TRUE(IsRawExtension(values, QString::fromUtf8(extension))) << extension;
    for (const char* extension : {".MOV", ".MP4", ".XMP", ".THM", ".WAV", ".txt"})
        EXPECT_FALSE(IsRawExtension(values, QString::fromUtf8(extension))) << extension;
}

// An earlier version's file keeps what its first start wrote: no list, no
// kind of import and no subfolder flag is added to it.
TEST_F(AFirstStart, leavesAnEarlierFilesListKindAndSubfolderFlagAsTheyWere)
{
    // Quoted, so the commas stay within one string instead of making a list.
    writeIni("Version=3.9.0\nRawExtension=\"" + kEarlierRawExtension.toUtf8() + "\"\n");
    const FileState before = stateOf(iniPath());

    firstrun(store, values, QStringLiteral("4.0.2"));
    MainWindowSettings window;
    QStringList unreadable;
    ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));

    // Equal inode and bytes: firstrun neither rewrote nor replaced an earlier file.
    EXPECT_EQ(stateOf(iniPath()), before);
    EXPECT_EQ(values.RawExtension, kEarlierRawExtension);
    // None because the file has no ImportFormat; any missing or unknown choice text reads as None.
    EXPECT_EQ(window.ImportFormat, ImportFormatChoice::None);
    EXPECT_EQ(store.read(QStringLiteral("Unterordner2")), QString());
}

TEST_F(AFirstStart, findsTheKeyOnTheNextStartAndWritesNothing)
{
    firstrun(store, values, QStringLiteral("4.0.2"));
    store.write(QStringLiteral("ErsteSchritte"), QStringLiteral("N"));
    const FileState before = stateOf(iniPath());

    // The second start finds the key and writes nothing, but loads the values: Version, and
    // ErsteSchritte=N turns the first steps off.
    firstrun(store, values, QStringLiteral("4.0.2"));

    EXPECT_EQ(stateOf(iniPath()), before);
    EXPECT_EQ(values.Version, QStringLiteral("4.0.2"));
    EXPECT_FALSE(values.ShowFirstSteps);
}

TEST_F(AFirstStart, leavesTheVersionOfAnEarlierProgramForTheNotice)
{
    writeIni("Version=3.9.0\n");
    firstrun(store, values, QStringLiteral("4.0.2"));

    EXPECT_EQ(values.Version, QStringLiteral("3.9.0"));
    // An existing file gets none of the first-start values added.
    EXPECT_EQ(store.read(QStringLiteral("Quellpfad")), QString());
}

// A user who set up a server before the choice existed keeps it: the file is
// not touched, and reads as a server.
TEST_F(AFirstStart, leavesTheDatabaseOfAnOlderFileAsItWas)
{
    writeIni("Version=3.9.0\nDBHostname=fotoserver\nDBName=fotos\n");
    const FileState before = stateOf(iniPath());

    firstrun(store, values, QStringLiteral("4.0.2"));

    EXPECT_EQ(stateOf(iniPath()), before);
    // With DBHostname present and no DBArt key, the database kind reads as a server.
    EXPECT_EQ(readDatabaseKind(store), DatabaseKind::Server);
}

TEST_F(AFirstStart, takesAnUnreadableValueAsEmptyAndStillLoadsTheOther)
{
    // The unquoted comma makes "N,N" a list; it is reported under the caller's spelling and read
    // as empty, so ShowFirstSteps becomes true despite the preset false.
    writeIni("ErsteSchritte=N,N\nVersion=3.9.0\n");
    values.ShowFirstSteps = false;

    EXPECT_EQ(firstrun(store, values, QStringLiteral("4.0.2")),
              QStringList{unreadableText(QStringLiteral("Ersteschritte"))});
    EXPECT_TRUE(values.ShowFirstSteps);
    EXPECT_EQ(values.Version, QStringLiteral("3.9.0"));
}

class TheSettingsReader : public SettingsFixture {
protected:
    SettingsValues values;
    MainWindowSettings window;
    QStringList unreadable;
};

TEST_F(TheSettingsReader, readsNothingWhenTheKeyIsMissing)
{
    values.Fileformat = QStringLiteral("vorher");
    values.StoredNextNumber = 42;
    window.EditQuellpfad = QStringLiteral("vorher");

    // Without a key the reader returns false and leaves every preset value untouched.
    EXPECT_FALSE(readMainWindowSettings(store, values, window, unreadable));
    EXPECT_EQ(values.Fileformat, QStringLiteral("vorher"));
    EXPECT_EQ(values.StoredNextNumber, 42);
    EXPECT_EQ(window.EditQuellpfad, QStringLiteral("vorher"));
}

TEST_F(TheSettingsReader, takesTheFirstStartValues)
{
    firstrun(store, values, QStringLiteral("4.0.2"));
    ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));

    EXPECT_EQ(window.EditQuellpfad, QStringLiteral("nicht definiert"));
    // The target root mirrors the text shown in the Zielpfad field.
    EXPECT_EQ(values.TargetRoot, window.EditZielpfad);
    EXPECT_EQ(window.EditPrefix, QString());
    EXPECT_EQ(window.ComboNummerierung, QStringLiteral("manuell"));
    EXPECT_EQ(values.Fileformat, QStringLiteral("Importdatum-Prefix-Nummer"));
    EXPECT_EQ(values.Separator, QStringLiteral("-"));
    EXPECT_EQ(values.Extensionformat, ExtensionCase::Upper);
    EXPECT_EQ(values.RawExtension, kDefaultRawExtension);
    EXPECT_EQ(values.StoredNextNumber, 1);
    EXPECT_EQ(values.AnzahlBilderVorlesen, 60);
    EXPECT_EQ(values.Hintergrundfarbe, QColor(0xDD, 0xDD, 0xDD));
    EXPECT_TRUE(values.ShowNavigation);
    EXPECT_FALSE(window.CheckVorschauAnzeigen);
    EXPECT_TRUE(window.CheckExifAnzeigen);
    EXPECT_FALSE(window.CheckMarkierte);
    // False although first start writes Unterordner2=1: the box follows "Unterordner", which first
    // start does not write.
    EXPECT_FALSE(window.CheckUnterordner);
    EXPECT_EQ(window.ImportFormat, ImportFormatChoice::All);
    EXPECT_TRUE(values.ImportPruefen);
    EXPECT_EQ(window.EditSicherungspfad, QString());
}

// A file from before the second archive names none, and the import writes
// to one archive as it always did.
TEST_F(TheSettingsReader, readsTheSecondArchiveWhereOneIsNamed)
{
    for (const auto& [ini, root] :
         {std::pair{QByteArray("Zielpfad=/fotos\n"), QString()},
          std::pair{QByteArray("Sicherungspfad=/media/sicherung\n"), QStringLiteral("/media/sicherung")}}) {
        writeIni(ini);
        // A fresh MainWindowSettings per case, so an empty result cannot be left over from the
        // previous read.
        MainWindowSettings read;
        ASSERT_TRUE(readMainWindowSettings(store, values, read, unreadable));
        EXPECT_EQ(read.EditSicherungspfad, root) << ini.constData();
    }
}

TEST_F(TheSettingsReader, substitutesForUnusableNumbersFlagsAndColours)
{
    const struct {
        QByteArray ini;
        std::int32_t nextNumber;
        std::int32_t readAhead;
        bool subfolders;
        bool exifDatumAendern;
        QColor background;
        // An older file has no "ImportPruefen": its imports are checked too.
        bool importPruefen = true;
        // Nor "BereitsImportierteUeberspringen": a photo imported before is left out, as for a new user.
        bool skipImported = true;
    } cases[] = {
        {"NaechsteNummer=abc\nAnzahlBilderVorlesen=\n", 1, 0, false, false, Qt::black},
        {"NaechsteNummer=-12\nAnzahlBilderVorlesen=2147483648\nUnterordner=ja\nExifDatumAendern=ja\n", -12, 0,
         false, false, Qt::black},
        {"naechstenummer=0815\nanzahlbildervorlesen=30\nunterordner=1\nhintergrundfarbe=#0000FF\n"
         "exifdatumaendern=1\nimportpruefen=1\n",
         815, 30, true, true, QColor(255, 0, 0)},
        {"ExifDatumAendern=0\nImportPruefen=0\nBereitsImportierteUeberspringen=0\n", 1, 0, false, false,
         Qt::black, false, false},
        {"ImportPruefen=\nbereitsimportierteueberspringen=1\n", 1, 0, false, false, Qt::black, true, true},
    };
    for (const auto& c : cases) {
        writeIni(c.ini);
        ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));
        EXPECT_EQ(values.StoredNextNumber, c.nextNumber) << c.ini.constData();
        EXPECT_EQ(values.AnzahlBilderVorlesen, c.readAhead) << c.ini.constData();
        EXPECT_EQ(window.CheckUnterordner, c.subfolders) << c.ini.constData();
        EXPECT_EQ(values.ExifDatumAendern, c.exifDatumAendern) << c.ini.constData();
        EXPECT_EQ(values.Hintergrundfarbe, c.background) << c.ini.constData();
        EXPECT_EQ(values.ImportPruefen, c.importPruefen) << c.ini.constData();
        EXPECT_EQ(window.CheckBereitsImportierte, c.skipImported) << c.ini.constData();
    }
    // None of these substitutions is reported as unreadable.
    EXPECT_EQ(unreadable, QStringList());
}

TEST_F(TheSettingsReader, showsRawFilesInTheViewerUnlessSwitchedOff)
{
    // A file from before the setting lacks it and gets what a new user gets.
    const std::pair<QByteArray, bool> cases[] = {
        {"ExifDatumAendern=0\n", true}, {"RAWimVollbild=1\n", true}, {"RAWimVollbild=0\n", false}};
    for (const auto& [ini, shown] : cases) {
        writeIni(ini);
        ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));
        EXPECT_EQ(values.RAWimVollbild, shown) << ini.constData();
    }
}

TEST_F(TheSettingsReader, turnsTheChoiceTextsIntoTheirValuesAndAnyOtherTextIntoTheDefault)
{
    const struct {
        QByteArray ini;
        ImportFormatChoice importFormat;
        bool navigation;
        ExtensionCase extension;
        QString separator;
    } cases[] = {
        {"ImportFormat=RAW\nNavigation=anzeigen\nExtensionformat=klein\nTrennzeichen=Leerschlag\n",
         ImportFormatChoice::Raw, true, ExtensionCase::Lower, " "},
        {"ImportFormat=ALLE\nNavigation=nicht anzeigen\nExtensionformat=gross\nTrennzeichen=kein\n",
         ImportFormatChoice::All, false, ExtensionCase::Upper, ""},
        // The texts are compared exactly, case included.
        {"ImportFormat=jpg\nNavigation=Anzeigen\nExtensionformat=GROSS\nTrennzeichen=leerschlag\n",
         ImportFormatChoice::None, false, ExtensionCase::AsFound, "leerschlag"},
        {"Quellpfad=x\n", ImportFormatChoice::None, false, ExtensionCase::AsFound, ""},
    };
    for (const auto& c : cases) {
        writeIni(c.ini);
        ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));
        EXPECT_EQ(window.ImportFormat, c.importFormat) << c.ini.constData();
        EXPECT_EQ(values.ShowNavigation, c.navigation) << c.ini.constData();
        EXPECT_EQ(values.Extensionformat, c.extension) << c.ini.constData();
        EXPECT_EQ(values.Separator, c.separator) << c.ini.constData();
    }
}

TEST_F(TheSettingsReader, takesAnUnreadableValueAsMissingAndStillReadsTheOthers)
{
    // Written by hand: an unquoted comma makes a list, and "#blau" is no colour.
    writeIni(
        "Fileformat=Nummer\nRawExtension=cr2,nef\nAnzahlBilderVorlesen=5\nHintergrundfarbe=#blau\n"
        "ImportFormat=JPG\n");
    // Presets show the colour is replaced by black rather than left as it was.
    values.RawExtension = QStringLiteral("vorher");
    values.Hintergrundfarbe = Qt::white;

    ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));
    EXPECT_EQ(values.Fileformat, QStringLiteral("Nummer"));
    EXPECT_EQ(values.AnzahlBilderVorlesen, 5);
    EXPECT_EQ(values.Hintergrundfarbe, QColor(Qt::black));
    // "JPG" maps to Jpg, while lowercase "jpg" gives None.
    EXPECT_EQ(window.ImportFormat, ImportFormatChoice::Jpg);
    // Reports come in reading order; the RawExtension report goes on past the standard text to
    // name the list used instead.
    ASSERT_EQ(unreadable.size(), 2);
    EXPECT_TRUE(unreadable[0].startsWith(unreadableText(QStringLiteral("RawExtension"))))
        << unreadable[0].toStdString();
    EXPECT_EQ(unreadable[1], QStringLiteral("Hintergrundfarbe: \"$00blau\" is an invalid integer"));
}

// Only an empty list means "every file that is no JPG is a RAW"; a list that
// cannot be read must not make text files and sidecars photos to import.
TEST_F(TheSettingsReader, takesTheFirstStartExtensionsWhenRawExtensionCannotBeRead)
{
    const struct {
        QByteArray ini;
        bool otherFilesAreRaw;
        qsizetype errors;
    } cases[] = {
        {"RawExtension=cr2,nef\n", false, 1},
        {"RawExtension=\n", true, 0},
    };
    for (const auto& c : cases) {
        writeIni(c.ini);
        // The reader appends to unreadable, so it is cleared for each case's count.
        unreadable.clear();
        ASSERT_TRUE(readMainWindowSettings(store, values, window, unreadable));
        BuildRawExtensionList(values);
        for (const char* extension : {".txt", ".xmp"})
            EXPECT_EQ(IsRawExtension(values, QString::fromUtf8(extension)), c.otherFilesAreRaw)
                << extension << " with " << c.ini.constData();
        EXPECT_TRUE(IsRawExtension(values, QStringLiteral(".NEF"))) << c.ini.constData();
        ASSERT_EQ(unreadable.size(), c.errors) << c.ini.constData();
        if (c.errors > 0) {
            // The report names the value and says which list applies instead.
            EXPECT_TRUE(unreadable[0].contains(u"\"RawExtension\"")) << unreadable[0].toStdString();
            EXPECT_TRUE(unreadable[0].contains(kDefaultRawExtension)) << unreadable[0].toStdString();
        }
    }
}

TEST_F(ASettingsStore, storesTheNextNumberAndCreatesTheKeyForIt)
{
    // The number is written even before any key exists; a negative number is stored as given.
    SaveNextNumber(store, 1234);
    EXPECT_EQ(store.read(QStringLiteral("naechsteNummer")), QStringLiteral("1234"));
    SaveNextNumber(store, -1);
    EXPECT_EQ(store.read(QStringLiteral("NaechsteNummer")), QStringLiteral("-1"));
}

TEST(IsInteger, takesDecimalDigitsWithAnOptionalSignThatFitIn32Bits)
{
    for (const char* text : {"0", "42", "-7", "+7", "007", "2147483647", "-2147483648"})
        EXPECT_TRUE(IsInteger(QString::fromUtf8(text))) << text;
    // Rejected: blanks, '$' and hex forms, decimals, exponents, doubled signs, values beyond 32
    // bits, and digits outside ASCII such as Arabic-Indic or full-width ones.
    for (const char* text : {"", "+", "-", " 1", "1 ", "$10", "0x10", "1.0", "1e3", "abc", "--1",
                             "2147483648", "-2147483649", "99999999999999999999", "\u0663", "\uff11"})
        EXPECT_FALSE(IsInteger(QString::fromUtf8(text))) << text;
}

TEST(RawExtensionList, isBuiltFromTheExtensionTextWithEveryOddity)
{
    // After the first comma the remainder is 254 'b's plus ",cd", 257 characters; cut to 255 it
    // keeps the b's and the comma, giving an empty last entry ".".
    const QString longTail(254, u'b');
    const struct {
        QString text;
        QStringList list;
        QString mask;
    } cases[] = {
        {kEarlierRawExtension,
         {".raw", ".crw", ".cr2", ".erf", ".raf", ".3fr", ".fff", ".nef", ".nrw", ".rw2"},
         "*.raw;*.crw;*.cr2;*.erf;*.raf;*.3fr;*.fff;*.nef;*.nrw;*.rw2"},
        {"", {}, "*.undefined"},
        {"CR2,NEF", {".cr2", ".nef"}, "*.cr2;*.nef"},
        {"cr2, nef ", {".cr2", ". nef "}, "*.cr2;*. nef "},
        {"cr2,,nef", {".cr2", ".", ".nef"}, "*.cr2;*.;*.nef"},
        {"cr2,", {".cr2", "."}, "*.cr2;*."},
        // The remainder after a comma is cut to 255 characters, so "cd" is lost.
        {"x," + longTail + ",cd", {".x", "." + longTail, "."}, "*.x;*." + longTail + ";*."},
    };
    for (const auto& c : cases) {
        SettingsValues values;
        values.RawExtension = c.text;
        BuildRawExtensionList(values);
        EXPECT_EQ(values.RawExtensionList, c.list) << c.text.toStdString();
        // The mask puts "*" before each entry and joins them with ';'; an empty list gives
        // "*.undefined".
        EXPECT_EQ(RawFileMask(values), c.mask) << c.text.toStdString();
    }
}

TEST(IsRawExtension, comparesWithoutRegardToCase)
{
    SettingsValues values;
    values.RawExtension = QStringLiteral("CR2,NEF, arw");
    BuildRawExtensionList(values);
    EXPECT_TRUE(IsRawExtension(values, QStringLiteral(".Cr2")));
    EXPECT_TRUE(IsRawExtension(values, QStringLiteral(".nef")));
    // The entry is ". arw" with its blank, so ".arw" does not match.
    EXPECT_FALSE(IsRawExtension(values, QStringLiteral(".arw"))) << "the blank stays in the entry";
    EXPECT_FALSE(IsRawExtension(values, QStringLiteral(".jpg")));
    // Without the leading dot nothing matches.
    EXPECT_FALSE(IsRawExtension(values, QStringLiteral("cr2")));
}

TEST(IsRawExtension, takesEveryExtensionWhenNoneIsSet)
{
    SettingsValues values;
    // Empty RawExtension gives an empty list, under which every extension, even an empty one,
    // counts as RAW.
    BuildRawExtensionList(values);
    EXPECT_TRUE(IsRawExtension(values, QStringLiteral(".jpg")));
    EXPECT_TRUE(IsRawExtension(values, QString()));
}

}  // namespace
