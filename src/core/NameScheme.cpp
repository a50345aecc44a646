// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameScheme.h"

#include <QStringList>

namespace lumora {

namespace {
// Pads with a leading zero to at least two digits; larger values keep all their digits.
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
    // The magnitude is taken in unsigned arithmetic, so even the smallest int64 value converts
    // without overflow.
    QString digits = QString::number(magnitude);

    QString result;
    int firstPosition = -1;
    // Walks the format right to left; each "0" takes the last digit left or a padding zero, and
    // each literal after a digit position raises firstPosition. With "N-000" and 12345, the
    // positions take 5, 4 and 3, firstPosition ends at 2, and "12" goes in at 2, giving "N-12345".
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
    // The sign goes in front of everything, literals included: "N-000" with -5 gives "-N-005". A
    // format without any "0" leaves firstPosition at -1, so all digits go first: "abc" with 7
    // gives "7abc".
    if (number < 0)
        result.prepend(u'-');
    return result;
}

QString FormatImportDate(const QDate& date, const QString& datumformat)
{
    QString result;
    for (qsizetype i = 0; i < datumformat.size();) {
        const QStringView rest = QStringView(datumformat).mid(i);
        // YYYY is tested before YY so four Y are not read as two years; only upper-case tokens
        // count, and a single Y stays literal. With 2024-05-30, "YYMMDD" gives "240530".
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
    // A text shorter than ten characters is taken whole; an empty capture text gives an empty
    // part, which still keeps its separators in the file name.
    return captureText.left(10).replace(u':', u'-');
}

QString BuildFolderName(const SettingsValues& settings, const QString& importDate, const QString& prefix)
{
    const QString& s = settings.Separator;
    // An Unknown scheme falls out of the switch and gives an empty name.
    switch (settings.Ordnerformat.kind()) {
        case FolderScheme::ImportdatumPrefix:
            return QStringList{importDate, prefix}.join(s);
        case FolderScheme::PrefixImportdatum:
            return QStringList{prefix, importDate}.join(s);
        case FolderScheme::Importdatum:
            return importDate;
        case FolderScheme::Prefix:
            return prefix;
        case FolderScheme::Unknown:
            break;
    }
    return {};
}

QString BuildFileName(const SettingsValues& settings, const QString& captureText, const QString& importDate,
                      const QString& prefix, std::int64_t number)
{
    const FileScheme scheme = settings.Fileformat.kind();
    // An unknown scheme returns before any part is formatted.
    if (scheme == FileScheme::Unknown)
        return {};
    const QString n = FormatNumber(number, settings.Nummerformat);
    const QString c = CaptureDatePart(captureText);
    const QString& s = settings.Separator;
    const QString& i = importDate;
    const QString& p = prefix;
    // Empty parts keep their separators, so names of one scheme line up.
    switch (scheme) {
        case FileScheme::ImportdatumPrefixNummer:
            return QStringList{i, p, n}.join(s);
        case FileScheme::PrefixImportdatumNummer:
            return QStringList{p, i, n}.join(s);
        case FileScheme::NummerImportdatumPrefix:
            return QStringList{n, i, p}.join(s);
        case FileScheme::PrefixNummer:
            return QStringList{p, n}.join(s);
        case FileScheme::ImportdatumNummer:
            return QStringList{i, n}.join(s);
        case FileScheme::Nummer:
            return n;
        // The Aufnahmedatum schemes use the capture date part c where the others use the import
        // date i.
        case FileScheme::AufnahmedatumPrefixNummer:
            return QStringList{c, p, n}.join(s);
        case FileScheme::PrefixAufnahmedatumNummer:
            return QStringList{p, c, n}.join(s);
        case FileScheme::NummerAufnahmedatumPrefix:
            return QStringList{n, c, p}.join(s);
        case FileScheme::AufnahmedatumNummer:
            return QStringList{c, n}.join(s);
        case FileScheme::Unknown:
            break;
    }
    return {};
}

}  // namespace lumora
