// SPDX-License-Identifier: GPL-3.0-or-later
#include "Naming.h"

#include "Settings.h"

#include <QStringList>

#include <limits>

namespace lumora {

namespace {
const QString kFortlaufend = QStringLiteral("fortlaufend");

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
}  // namespace

QString FormatNumber(std::int64_t number, const QString& nummerformat)
{
    // The magnitude as digits; an unsigned type holds the smallest value too.
    const std::uint64_t magnitude = number < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(number)
                                               : static_cast<std::uint64_t>(number);
    QString digits = QString::number(magnitude);

    QString result;
    int firstPosition = -1;
    for (qsizetype f = nummerformat.size() - 1; f >= 0; --f) {
        const QChar c = nummerformat.at(f);
        if (c == u'0') {
            result.prepend(digits.isEmpty() ? QChar(u'0') : digits.back());
            if (!digits.isEmpty())
                digits.chop(1);
            firstPosition = 0;
        } else {
            result.prepend(c);
            if (firstPosition >= 0)
                ++firstPosition;
        }
    }
    // firstPosition counts the literal characters in front of the first
    // digit position; digits left over go right before that position.
    result.insert(firstPosition < 0 ? 0 : firstPosition, digits);
    if (number < 0)
        result.prepend(u'-');
    return result;
}

QString FormatImportDate(const QDate& date, const QString& datumformat)
{
    QString result;
    for (qsizetype i = 0; i < datumformat.size();) {
        const QStringView rest = QStringView(datumformat).mid(i);
        if (rest.startsWith(u"YYYY")) {
            result += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(u"YY")) {
            result += twoDigits(date.year() % 100);
            i += 2;
        } else if (rest.startsWith(u"MM")) {
            result += twoDigits(date.month());
            i += 2;
        } else if (rest.startsWith(u"DD")) {
            result += twoDigits(date.day());
            i += 2;
        } else {
            result += datumformat.at(i);
            ++i;
        }
    }
    return result;
}

QString CaptureDatePart(const QString& captureText)
{
    return captureText.left(10).replace(u':', u'-');
}

QString BuildFolderName(const SettingsValues& settings, const QString& importDate, const QString& prefix)
{
    const QString& s = settings.Separator;
    const QString& scheme = settings.Ordnerformat;
    if (scheme == u"Importdatum-Prefix")
        return QStringList{importDate, prefix}.join(s);
    if (scheme == u"Prefix-Importdatum")
        return QStringList{prefix, importDate}.join(s);
    if (scheme == u"Importdatum")
        return importDate;
    if (scheme == u"Prefix")
        return prefix;
    return {};
}

QString BuildFileName(const SettingsValues& settings, const QString& captureText, const QString& importDate,
                      const QString& prefix, std::int64_t number)
{
    const QString n = FormatNumber(number, settings.Nummerformat);
    const QString c = CaptureDatePart(captureText);
    const QString& s = settings.Separator;
    const QString& i = importDate;
    const QString& p = prefix;
    const QString& scheme = settings.Fileformat;
    // Empty parts keep their separators, so names of one scheme line up.
    if (scheme == u"Importdatum-Prefix-Nummer")
        return QStringList{i, p, n}.join(s);
    if (scheme == u"Prefix-Importdatum-Nummer")
        return QStringList{p, i, n}.join(s);
    if (scheme == u"Nummer-Importdatum-Prefix")
        return QStringList{n, i, p}.join(s);
    if (scheme == u"Prefix-Nummer")
        return QStringList{p, n}.join(s);
    if (scheme == u"Importdatum-Nummer")
        return QStringList{i, n}.join(s);
    if (scheme == u"Nummer")
        return n;
    if (scheme == u"Aufnahmedatum-Prefix-Nummer")
        return QStringList{c, p, n}.join(s);
    if (scheme == u"Prefix-Aufnahmedatum-Nummer")
        return QStringList{p, c, n}.join(s);
    if (scheme == u"Nummer-Aufnahmedatum-Prefix")
        return QStringList{n, c, p}.join(s);
    if (scheme == u"Aufnahmedatum-Nummer")
        return QStringList{c, n}.join(s);
    return {};
}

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
        dialogs.showMsg(kOrdnerformatNichtDefiniert);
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

NummerierungView numberingView(const QString& nummerierung, std::int32_t storedNextNumber)
{
    // Continuous numbering always goes on where the last import stopped, so
    // the user cannot type over it.
    if (nummerierung == kFortlaufend)
        return {QString::number(storedNextNumber), false};
    return {QStringLiteral("1"), true};
}

QString ContinueNumbering(const NamingState& state, const QString& nummerierung, SettingsStore& store)
{
    const bool fits = state.NextNumber >= std::numeric_limits<std::int32_t>::min() &&
                      state.NextNumber <= std::numeric_limits<std::int32_t>::max();
    if (nummerierung == kFortlaufend && fits)
        SaveNextNumber(store, static_cast<std::int32_t>(state.NextNumber));
    return QString::number(state.NextNumber);
}

}  // namespace lumora
