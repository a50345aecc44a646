// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterCondition.h"

#include <mysql.h>

#include <QStringList>

namespace lumora {

namespace {

QString invalidInteger(const QString& text)
{
    return QStringLiteral("\"%1\" is an invalid integer").arg(text);
}

// The exposure time in seconds, written in the user's number format; an
// error text when it is no fraction of whole numbers.
std::optional<QString> exposureSeconds(const QString& text, const QLocale& locale, QString& error)
{
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString numeratorText = slash < 0 ? text : text.left(slash);
    bool ok = false;
    const int numerator = numeratorText.toInt(&ok);
    if (!ok || slash < 0) {
        error = invalidInteger(slash < 0 ? text : numeratorText);
        return std::nullopt;
    }
    const QString denominatorText = text.mid(slash + 1);
    const int denominator = denominatorText.toInt(&ok);
    if (!ok) {
        error = invalidInteger(denominatorText);
        return std::nullopt;
    }
    if (denominator == 0) {
        error = QStringLiteral("Division by zero");
        return std::nullopt;
    }
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<double>(numerator) / denominator, 'g', QLocale::FloatingPointShortest);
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

FilterResult BuildFilter(const std::vector<FilterInput>& inputs, const QLocale& locale)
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
        if (input.kind == FilterInput::Kind::Whole)
            input.text.toInt(&ok);
        else if (input.kind == FilterInput::Kind::Decimal)
            locale.toDouble(input.text, &ok);
        if (!ok)
            return stop(kWertNichtNumerisch);
        if (!input.op)
            return stop(kVergleichWaehlen);
        QString value = input.text;
        if (input.kind == FilterInput::Kind::Exposure) {
            QString error;
            const auto seconds = exposureSeconds(input.text, locale, error);
            if (!seconds)
                return stop(error);
            value = *seconds;
        }
        parts << input.column + u' ' + *input.op + QStringLiteral(" \"") + EscapeForLiteral(value) + u'"';
    }
    if (!parts.isEmpty())
        result.condition = u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    return result;
}

}  // namespace lumora
