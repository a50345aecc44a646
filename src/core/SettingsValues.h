// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumora {

// "Extensionformat": the case a found file extension is written in.
enum class ExtensionCase { Upper, Lower, AsFound };

// "Ordnerformat": the parts of an import folder's name.
enum class FolderScheme { Unknown, ImportdatumPrefix, PrefixImportdatum, Importdatum, Prefix };

// "Fileformat": the parts of a target file's name.
enum class FileScheme {
    Unknown,
    ImportdatumPrefixNummer,
    PrefixImportdatumNummer,
    NummerImportdatumPrefix,
    PrefixNummer,
    ImportdatumNummer,
    Nummer,
    AufnahmedatumPrefixNummer,
    PrefixAufnahmedatumNummer,
    NummerAufnahmedatumPrefix,
    AufnahmedatumNummer,
};

// "Nummerierung": whether the numbers of an import go on from the last one
// ("fortlaufend") or start where the user says ("manuell", and any other text).
enum class NumberingMode { Manuell, Fortlaufend };
NumberingMode numberingModeOf(const QString& text);

// The kind of scheme a stored text names; Unknown for any other text. The
// second argument only chooses the kind of scheme.
FolderScheme schemeOf(const QString& text, FolderScheme);
FileScheme schemeOf(const QString& text, FileScheme);

// A scheme as the settings file stores it ("Importdatum-Prefix"), read into
// its kind once, when the text is taken, instead of compared as text for
// every photo. The text stays for the messages that quote it.
template <typename Scheme>
class StoredScheme {
public:
    StoredScheme() = default;
    // Implicit: a scheme is taken wherever its text is.
    StoredScheme(const QString& text)  // NOLINT(google-explicit-constructor)
        : text_(text), kind_(schemeOf(text, Scheme::Unknown))
    {
    }

    const QString& text() const { return text_; }
    Scheme kind() const { return kind_; }
    friend bool operator==(const StoredScheme& scheme, const QString& text) { return scheme.text_ == text; }

private:
    QString text_;
    Scheme kind_ = Scheme::Unknown;
};

// The program-wide values that the main window's settings reader fills and
// that the naming, the scan, the read-ahead and the viewer use.
struct SettingsValues {
    QString TargetRoot;  // "Zielpfad"
    StoredScheme<FileScheme> Fileformat;
    StoredScheme<FolderScheme> Ordnerformat;
    QString Datumformat;
    QString Nummerformat;
    std::int32_t StoredNextNumber = 1;  // "NaechsteNummer"
    QString Separator;                  // the text "Trennzeichen" stands for
    ExtensionCase Extensionformat = ExtensionCase::AsFound;
    QString RawOrdner;
    QString JpgOrdner;
    QString RawExtension;
    QStringList RawExtensionList;           // built from RawExtension
    std::int32_t AnzahlBilderVorlesen = 0;  // read-ahead count N
    QColor Hintergrundfarbe{Qt::black};
    bool ShowNavigation = false;    // "Navigation" is "anzeigen"
    bool ExifDatumAendern = false;  // "1": the sync copy gets the new capture date
    bool RAWimVollbild = true;      // not "0": the viewer shows RAW files without a JPG
    // "ImportPruefen": every import copy is read back from the disk and
    // compared with its source by content. On unless "0": a settings file
    // of an older version, without the value, gets the check too.
    bool ImportPruefen = true;
    // Loaded by the first-start routine.
    bool ShowFirstSteps = true;  // "Ersteschritte" is not "N"
    QString Version;
};

}  // namespace lumora
