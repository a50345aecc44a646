// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "NameScheme.h"
#include "SettingsStore.h"
#include "SettingsValues.h"
#include "UserDialogs.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <map>
#include <tuple>

namespace lumora {

// The texts of the main window's naming controls at the moment of a run.
struct NamingInput {
    QString Zielpfad;        // EditZielpfad: target root
    QString Importdatum;     // EditImportdatum: import date text
    QString Prefix;          // EditPrefix
    QString NaechsteNummer;  // EditNaechsteNummer: first number of the run
};

// One shot of one camera: the folder, the name stem and the capture text
// that a JPG and its RAW file share.
using ShotKey = std::tuple<QString, QString, QString>;

// What a naming run leaves behind for the import: the number that the next
// photo needing a new number gets, and the import folder below the root.
// NextNumber is wider than the 32-bit numbers it holds so that counting past
// the largest one cannot overflow. jpgNumbers holds the number each JPG of
// the run took, for the RAW file of the same shot.
struct NamingState {
    std::int64_t NextNumber = 1;
    QString ImportFolder;
    std::map<ShotKey, std::int64_t> jpgNumbers;
};

// Sets up a naming run: drops a trailing "/" from input.Zielpfad (the window
// shows the trimmed text), takes the first number from the next-number text
// and builds the import folder name. False, after a message, when the run
// cannot name anything.
bool StartNamingRun(NamingInput& input, const SettingsValues& settings, NamingState& state,
                    UserDialogs& dialogs);

// Names the photo in row i: sets its TargetFolder and TargetName and moves
// state.NextNumber on when the photo took a new number. A RAW file takes the
// number its own JPG took earlier in the run (same folder, name stem and
// capture text); every other photo takes a new one.
void zielBestimmen(TPhotoList& list, int i, const NamingInput& input, const SettingsValues& settings,
                   NamingState& state, UserDialogs& dialogs);

// A whole naming run over the list; false when it stopped before naming.
bool NameAll(TPhotoList& list, NamingInput& input, const SettingsValues& settings, NamingState& state,
             UserDialogs& dialogs);

// What the next-number edit shows for a numbering mode.
struct NummerierungView {
    QString NaechsteNummer;  // the edit's text
    bool enabled = true;     // whether the user may type a number
};
NummerierungView numberingView(NumberingMode nummerierung, std::int32_t storedNextNumber);

// After an import: returns the text for the next-number edit, where
// numbering goes on, and in mode "fortlaufend" stores the number for the
// next start. A number beyond the 32-bit range is not stored: the stored
// value would not read back.
QString ContinueNumbering(const NamingState& state, NumberingMode nummerierung, SettingsStore& store);

}  // namespace lumora
