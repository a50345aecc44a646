// SPDX-License-Identifier: GPL-3.0-or-later
#include "Naming.h"

#include "CoreTexts.h"
#include "Settings.h"

#include <QStringList>

#include <limits>

namespace lumora {

namespace {
const QString kFilenameNichtDefiniert =
    QStringLiteral("filename ist nicht definiert. Bitte prüfen Sie die Voreinstellungen.");
const QString kNummerUngueltig = QStringLiteral("Die nächste Nummer ist keine ganze Zahl: \"%1\"");
}  // namespace

bool StartNamingRun(NamingInput& input, const SettingsValues& settings, NamingState& state,
                    UserDialogs& dialogs)
{
    if (input.Zielpfad.endsWith(u'/'))
        input.Zielpfad.chop(1);
    // The edit takes digits only, but it can be left empty; a run without a
    // first number names nothing instead of numbering from a guess.
    if (!IsInteger(input.NaechsteNummer)) {
        dialogs.showMsg(kNummerUngueltig.arg(input.NaechsteNummer));
        return false;
    }
    state.NextNumber = input.NaechsteNummer.toInt();
    state.jpgNumbers.clear();
    state.ImportFolder = BuildFolderName(settings, input.Importdatum, input.Prefix);
    if (state.ImportFolder.isEmpty()) {
        dialogs.showMsg(core::kOrdnerformatNichtDefiniert);
        return false;
    }
    return true;
}

void zielBestimmen(TPhotoList& list, int i, const NamingInput& input, const SettingsValues& settings,
                   NamingState& state, UserDialogs& dialogs)
{
    TBildrecord& e = list[i];
    const bool raw = e.Kind == FileKind::Raw;
    // The RAW takes the number of its own JPG so both keep one name. The
    // folder and the capture text belong to the pairing: a second camera's
    // shot of the same stem and second, or a RAW whose JPG does not stand
    // right before it, must not take another photo's number.
    ShotKey shot{e.Folder, e.NameStem, e.AufnahmedatumZeit};
    const auto own = raw ? state.jpgNumbers.find(shot) : state.jpgNumbers.end();
    const std::int64_t number = own != state.jpgNumbers.end() ? own->second : state.NextNumber++;
    if (!raw)
        state.jpgNumbers.insert_or_assign(std::move(shot), number);

    const QString name =
        BuildFileName(settings, e.AufnahmedatumZeit, input.Importdatum, input.Prefix, number);
    if (name.isEmpty())
        dialogs.showMsg(kFilenameNichtDefiniert);

    const QString sub = u'/' + (raw ? settings.RawOrdner : settings.JpgOrdner);
    e.TargetFolder = input.Zielpfad + u'/' + state.ImportFolder + sub;
    e.TargetName = name + e.Extension;
}

bool NameAll(TPhotoList& list, NamingInput& input, const SettingsValues& settings, NamingState& state,
             UserDialogs& dialogs)
{
    if (!StartNamingRun(input, settings, state, dialogs))
        return false;
    for (int i = 1; i <= list.lastIndex(); ++i)
        zielBestimmen(list, i, input, settings, state, dialogs);
    return true;
}

NummerierungView numberingView(NumberingMode nummerierung, std::int32_t storedNextNumber)
{
    // Continuous numbering always goes on where the last import stopped, so
    // the user cannot type over it.
    if (nummerierung == NumberingMode::Fortlaufend)
        return {QString::number(storedNextNumber), false};
    return {QStringLiteral("1"), true};
}

QString ContinueNumbering(const NamingState& state, NumberingMode nummerierung, SettingsStore& store)
{
    const bool fits = state.NextNumber >= std::numeric_limits<std::int32_t>::min() &&
                      state.NextNumber <= std::numeric_limits<std::int32_t>::max();
    if (nummerierung == NumberingMode::Fortlaufend && fits)
        SaveNextNumber(store, static_cast<std::int32_t>(state.NextNumber));
    return QString::number(state.NextNumber);
}

}  // namespace lumora
