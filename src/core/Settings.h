// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsStore.h"
#include "SettingsValues.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumora {

class UserDialogs;

// First start: when the key does not exist yet, writes the first-start values
// and the version text; when it exists, loads "Ersteschritte" and "Version".
// On the first start both stay as they were. A value that cannot be read is
// taken as empty; the errors of such values are returned.
QStringList firstrun(SettingsStore& store, SettingsValues& values, const QString& versionText);

// "ImportFormat": which of the main window's radio buttons is selected.
enum class ImportFormatChoice { None, Raw, Jpg, All };

// What the settings reader puts into the main window's controls. The window
// applies it; "Prefix" replaces the edit's text only when it is not empty,
// and an "ImportFormat" other than "RAW", "JPG" or "ALLE" selects no radio
// button.
struct MainWindowSettings {
    QString EditQuellpfad;
    QString EditZielpfad;
    QString EditSicherungspfad;  // the second archive's root; empty: none
    QString EditPrefix;
    QString ComboNummerierung;
    bool CheckVorschauAnzeigen = false;
    bool CheckExifAnzeigen = false;
    bool CheckMarkierte = false;
    bool CheckUnterordner = false;
    bool CheckBereitsImportierte = true;  // "BereitsImportierteUeberspringen" not "0"
    ImportFormatChoice ImportFormat = ImportFormatChoice::None;
};

// Reads every value the main window uses into values and window, in the
// order of the settings table. False, with nothing read, when the key does
// not exist. A value that cannot be read (one that is not a string, or a
// colour that is none) counts as missing, with the substitutions for a
// missing value (an unreadable "RawExtension" takes the first-start list,
// only a truly empty one means every extension), and its error is added to
// unreadable: one value written wrongly by hand must not keep the others
// from being read.
bool readMainWindowSettings(const SettingsStore& store, SettingsValues& values, MainWindowSettings& window,
                            QStringList& unreadable);

// Tells the user which values could not be read, leaving out those already
// in reported, and adds them there; nothing when all could. The settings are
// read again after every "Speichern", which keeps an unreadable value as it
// was: the user hears of it once.
void ReportUnreadableSettings(UserDialogs& dialogs, const SettingsStore& store, const QStringList& unreadable,
                              QStringList& reported);

// The text placed between the parts of a name, from "Trennzeichen".
QString SeparatorFor(const QString& trennzeichen);

// "gross" is upper case, "klein" lower case, any other text leaves the
// extension as it was found.
ExtensionCase ParseExtensionformat(QStringView text);

// Stores the next running number for the next import.
void SaveNextNumber(SettingsStore& store, std::int32_t NextNumber);

// True for decimal digits with an optional sign that fit into 32 bits;
// blanks, hexadecimal and other digit systems are refused.
bool IsInteger(const QString& text);

// RawExtensionList from RawExtension: lower case, each entry a dot and the
// text between two commas, blanks kept.
void BuildRawExtensionList(SettingsValues& values);
// With no RAW extension text every extension counts as RAW.
bool IsRawExtension(const SettingsValues& values, QStringView extension);
// "*.raw;*.crw;…" for the file listing; "*.undefined" when there is none.
QString RawFileMask(const SettingsValues& values);

}  // namespace lumora
