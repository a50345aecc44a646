// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include "DatabaseKind.h"
#include "ErrorReport.h"
#include "Helpers.h"

#include <QStandardPaths>

namespace lumora {

namespace {

// Every RAW format whose embedded preview the program can show: a card's
// RAW file missing here would be neither listed nor imported, and with
// "Quelle nach Import löschen" it would stay on a card the photographer
// believes emptied.
const QString kDefaultRawExtension = QStringLiteral(
    "raw,crw,cr2,cr3,nef,nrw,arw,srf,sr2,dng,orf,pef,ptx,rw2,raf,srw,3fr,fff,erf,iiq,rwl,x3f,mrw,kdc,dcr,"
    "mos,mef");

QList<QPair<QString, QString>> firstStartValues(const QString& versionText)
{
    // The archive starts in the user's pictures folder (its localised name
    // comes from the desktop's user-dirs settings).
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return {
        {QStringLiteral("Quellpfad"), QStringLiteral("nicht definiert")},
        {QStringLiteral("Zielpfad"), pictures},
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
        // No second archive until the user names one.
        {QStringLiteral("Sicherungspfad"), QString()},
        {QStringLiteral("BereitsImportierteUeberspringen"), QStringLiteral("1")},
        // Without a kind chosen every row of a new user's list would read
        // "wird nicht importiert".
        {QStringLiteral("ImportFormat"), QStringLiteral("ALLE")},
        // An archive keeps its photos in subfolders: without them the first
        // database update of a new user finds none.
        {QStringLiteral("Unterordner2"), QStringLiteral("1")},
        // A new user gets the keyword search without setting up a server.
        {QStringLiteral("DBArt"), databaseKindText(DatabaseKind::Intern)},
        {QStringLiteral("Version"), versionText},
    };
}

bool isOn(const QString& flag)
{
    return flag == u"1";
}

// Reads one value after the other; a value that is not a string reads as
// missing (or as the fallback given for it), and its error is kept for the
// report.
class TolerantReader {
public:
    TolerantReader(const SettingsStore& store, QStringList& unreadable)
        : store_(store), unreadable_(unreadable)
    {
    }

    QString operator()(const char16_t* name, const QString& fallback = {}) const
    {
        try {
            return store_.read(QString::fromUtf16(name));
        } catch (const RegistryDataTypeError& error) {
            QString report = QString::fromUtf8(error.what());
            if (!fallback.isEmpty())
                report += QStringLiteral(" Es gilt stattdessen \"%1\".").arg(fallback);
            unreadable_.append(report);
            return fallback;
        }
    }

private:
    const SettingsStore& store_;
    QStringList& unreadable_;
};

// An empty text is black; so is a text that is no colour, whose error is kept.
QColor backgroundColour(const QString& text, QStringList& unreadable)
{
    if (text.isEmpty())
        return Qt::black;
    try {
        return HexToColor(text);
    } catch (const ConversionError& error) {
        unreadable.append(QStringLiteral("Hintergrundfarbe: ") + QString::fromUtf8(error.what()));
        return Qt::black;
    }
}

ImportFormatChoice importFormatChoice(const QString& text)
{
    if (text == u"RAW")
        return ImportFormatChoice::Raw;
    if (text == u"JPG")
        return ImportFormatChoice::Jpg;
    if (text == u"ALLE")
        return ImportFormatChoice::All;
    return ImportFormatChoice::None;
}

}  // namespace

QStringList firstrun(SettingsStore& store, SettingsValues& values, const QString& versionText)
{
    QStringList unreadable;
    if (store.keyExists()) {
        const TolerantReader read(store, unreadable);
        values.ShowFirstSteps = read(u"Ersteschritte") != u"N";
        values.Version = read(u"Version");
        return unreadable;
    }
    // One replacement of the file: a start that breaks off half way must not
    // leave a key that the next start takes for complete.
    store.write(firstStartValues(versionText));
    return unreadable;
}

bool readMainWindowSettings(const SettingsStore& store, SettingsValues& values, MainWindowSettings& window,
                            QStringList& unreadable)
{
    if (!store.keyExists())
        return false;
    const TolerantReader read(store, unreadable);

    window.EditQuellpfad = read(u"Quellpfad");
    window.EditZielpfad = read(u"Zielpfad");
    values.TargetRoot = window.EditZielpfad;
    // A file from before the second archive has none.
    window.EditSicherungspfad = read(u"Sicherungspfad");
    window.EditPrefix = read(u"Prefix");

    values.Fileformat = read(u"Fileformat");
    values.Ordnerformat = read(u"Ordnerformat");
    values.Datumformat = read(u"Datumformat");
    values.Nummerformat = read(u"Nummerformat");
    window.ComboNummerierung = read(u"Nummerierung");

    const QString nextNumber = read(u"naechsteNummer");
    values.StoredNextNumber = IsInteger(nextNumber) ? nextNumber.toInt() : 1;

    values.Separator = SeparatorFor(read(u"Trennzeichen"));
    values.Extensionformat = ParseExtensionformat(read(u"Extensionformat"));
    values.RawOrdner = read(u"RawOrdner");
    values.JpgOrdner = read(u"JpgOrdner");
    // An empty list makes every file that is no JPG a RAW; a list the user
    // wrote wrongly must not turn text files and sidecars into photos to
    // import (and, with "Quelle löschen", to delete from the card).
    values.RawExtension = read(u"RawExtension", kDefaultRawExtension);
    const QString readAhead = read(u"AnzahlBilderVorlesen");
    values.AnzahlBilderVorlesen = IsInteger(readAhead) ? readAhead.toInt() : 0;

    window.CheckVorschauAnzeigen = isOn(read(u"VorschauAnzeigen"));
    window.CheckExifAnzeigen = isOn(read(u"ExifAnzeigen"));
    window.CheckMarkierte = isOn(read(u"MarkierteImportieren"));
    window.CheckUnterordner = isOn(read(u"Unterordner"));

    values.Hintergrundfarbe = backgroundColour(read(u"Hintergrundfarbe"), unreadable);
    values.ShowNavigation = read(u"Navigation") == u"anzeigen";
    values.ExifDatumAendern = isOn(read(u"ExifDatumAendern"));
    // Settings from before the viewer showed RAW files lack the value: they
    // get what a new user gets.
    values.RAWimVollbild = read(u"RAWimVollbild") != u"0";
    values.ImportPruefen = read(u"ImportPruefen", QStringLiteral("1")) != u"0";

    // As for a new user also for settings from before the record of imports.
    window.CheckBereitsImportierte = read(u"BereitsImportierteUeberspringen", QStringLiteral("1")) != u"0";

    window.ImportFormat = importFormatChoice(read(u"ImportFormat"));
    return true;
}

void ReportUnreadableSettings(UserDialogs& dialogs, const SettingsStore& store, const QStringList& unreadable,
                              QStringList& reported)
{
    QStringList fresh;
    for (const QString& error : unreadable)
        if (!reported.contains(error))
            fresh << error;
    if (fresh.isEmpty())
        return;
    reported << fresh;
    ReportError(dialogs,
                QStringLiteral("Nicht alle Einstellungen in \"%1\" konnten gelesen werden. Diese Werte "
                               "gelten als nicht gesetzt, wo nichts anderes steht; alle übrigen wurden "
                               "gelesen:\n")
                        .arg(store.path()) +
                    fresh.join(u'\n'));
}

QString SeparatorFor(const QString& trennzeichen)
{
    if (trennzeichen == u"Leerschlag")
        return QStringLiteral(" ");
    if (trennzeichen == u"kein")
        return {};
    // "-", "." and "_" are themselves, and so is any other text.
    return trennzeichen;
}

ExtensionCase ParseExtensionformat(QStringView text)
{
    if (text == u"gross")
        return ExtensionCase::Upper;
    if (text == u"klein")
        return ExtensionCase::Lower;
    return ExtensionCase::AsFound;
}

void SaveNextNumber(SettingsStore& store, std::int32_t NextNumber)
{
    store.write(QStringLiteral("NaechsteNummer"), QString::number(NextNumber));
}

bool IsInteger(const QString& text)
{
    // QString::toInt alone would also take blanks around the digits.
    const qsizetype digitsFrom = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    if (text.size() == digitsFrom)
        return false;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

void BuildRawExtensionList(SettingsValues& values)
{
    values.RawExtensionList.clear();
    if (values.RawExtension.isEmpty())
        return;
    QString rest = values.RawExtension.toLower();
    for (qsizetype comma = rest.indexOf(u','); comma >= 0; comma = rest.indexOf(u',')) {
        values.RawExtensionList.append(u'.' + rest.left(comma));
        // Each remainder is cut to 255 characters, as it always was: entries
        // beyond that are lost.
        rest = rest.mid(comma + 1, 255);
    }
    values.RawExtensionList.append(u'.' + rest);
}

bool IsRawExtension(const SettingsValues& values, QStringView extension)
{
    if (values.RawExtension.isEmpty())
        return true;
    // Compared without regard to case in place: the scan asks for every file.
    for (const QString& entry : values.RawExtensionList) {
        if (entry.compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RawFileMask(const SettingsValues& values)
{
    QString mask;
    if (!values.RawExtension.isEmpty() && !values.RawExtensionList.isEmpty())
        mask = u'*' + values.RawExtensionList.join(QStringLiteral(";*"));
    return mask.isEmpty() ? QStringLiteral("*.undefined") : mask;
}

}  // namespace lumora
