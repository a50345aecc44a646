// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterCondition.h"

#include <mysql.h>

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace lumora {

namespace {

QString noFraction(const QString& text)
{
    return QStringLiteral("Die Belichtungsdauer muss ein Bruch aus ganzen Zahlen sein (z. B. 1/250): \"%1\"")
        .arg(text);
}

// Shortest text that reads back as the same number, with a decimal point.
QString sqlNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The exposure time in seconds; an error text when it is no fraction of
// whole numbers.
std::optional<QString> exposureSeconds(const QString& text, QString& error)
{
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    bool numeratorOk = false;
    bool denominatorOk = false;
    const int numerator = text.left(slash).toInt(&numeratorOk);
    const int denominator = text.mid(slash + 1).toInt(&denominatorOk);
    if (slash < 0 || !numeratorOk || !denominatorOk) {
        error = noFraction(text);
        return std::nullopt;
    }
    if (denominator == 0) {
        error = QStringLiteral("Die Belichtungsdauer %1 teilt durch null.").arg(text);
        return std::nullopt;
    }
    return sqlNumber(static_cast<double>(numerator) / denominator);
}

// A decimal number as the user may type it on any system: "3,6" or "3.6".
std::optional<double> decimalValue(QString text)
{
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

QString EscapeForLiteral(const QString& text)
{
    // The client escapes by the character set of a handle; an unconnected
    // one serves, since no UTF-8 sequence holds a byte that needs escaping
    // inside another character. Made once, for the program's lifetime.
    static MYSQL* const handle = mysql_init(nullptr);
    const QByteArray bytes = text.toUtf8();
    QByteArray escaped(bytes.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(handle, escaped.data(), bytes.constData(),
                                                          static_cast<unsigned long>(bytes.size()));
    escaped.truncate(static_cast<qsizetype>(length));
    return QString::fromUtf8(escaped);
}

FilterResult BuildFilter(const std::vector<FilterInput>& inputs)
{
    FilterResult result;
    QStringList parts;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const FilterInput& input = inputs[i];
        if (input.text.isEmpty())
            continue;
        const auto stop = [&](const QString& message) {
            result.failed = static_cast<int>(i);
            result.message = message;
            return result;
        };
        bool ok = true;
        std::optional<double> decimal;
        if (input.kind == FilterInput::Kind::Whole) {
            input.text.toInt(&ok);
        } else if (input.kind == FilterInput::Kind::Decimal) {
            decimal = decimalValue(input.text);
            ok = decimal.has_value();
        }
        if (!ok)
            return stop(kWertNichtNumerisch);
        if (!input.op)
            return stop(kVergleichWaehlen);
        QString column = input.column;
        QString value = input.text;
        if (input.kind == FilterInput::Kind::Exposure) {
            QString error;
            const auto seconds = exposureSeconds(input.text, error);
            if (!seconds)
                return stop(error);
            value = *seconds;
        } else if (decimal) {
            // Fstops is stored as text ("2.8", empty when the photo has
            // none): as text, f/10 and f/11 would sort before f/5.6.
            column = QStringLiteral("CAST(%1 AS DOUBLE)").arg(input.column);
            value = sqlNumber(*decimal);
        }
        parts << column + u' ' + *input.op + QStringLiteral(" \"") + EscapeForLiteral(value) + u'"';
    }
    if (!parts.isEmpty())
        result.condition = u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    return result;
}

bool ExposureBeingTyped(const QString& text)
{
    static const QRegularExpression begun(QStringLiteral("^[0-9]+/?$"));
    return begun.match(text).hasMatch();
}

}  // namespace lumora
