// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterCondition.h"

#include "DbClient.h"
#include "KeywordMessages.h"

#include <mysql.h>

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace lumora {

namespace {

// Turns the filter dialog's typed inputs into one condition text for the searches, checking each
// filled input by the kind of its field. BuildFilter walks the inputs in order: it checks numbers
// and the chosen comparison, turns exposure fractions into seconds and decimals into point
// notation, escapes each value through the MySQL client and gathers the FilterTerm entries into
// one FilterCondition. The first input that fails stops the build and reports its index and a
// message. StoredValues reads a field's values from the server, and ExposureBeingTyped lets a
// half-typed fraction pass while the user is still typing.
QString noFraction(const QString& text)
{
    return QStringLiteral("Die Belichtungsdauer muss ein Bruch aus ganzen Zahlen sein (z. B. 1/250): \"%1\"")
        .arg(text);
}

// Shortest text that reads back as the same number, with a decimal point.
QString sqlNumber(double value)
{
    // QString::number ignores the locale, so the text always has a point: 1/250 gives "0.004" and
    // 1/3 gives "0.3333333333333333", which reads back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The exposure time in seconds; an error text when it is no fraction of
// whole numbers.
std::optional<QString> exposureSeconds(const QString& text, QString& error)
{
    // The last slash splits the text, so "1/250" gives 1 and 250; without a slash the parse still
    // runs, but the check below rejects the text whatever toInt made of it.
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    bool numeratorOk = false;
    bool denominatorOk = false;
    const int numerator = text.left(slash).toInt(&numeratorOk);
    const int denominator = text.mid(slash + 1).toInt(&denominatorOk);
    if (slash < 0 || !numeratorOk || !denominatorOk) {
        error = noFraction(text);
        return std::nullopt;
    }
    // A zero denominator has its own message: "1/0" parses cleanly as two whole numbers and is
    // only caught here.
    if (denominator == 0) {
        error = QStringLiteral("Die Belichtungsdauer %1 teilt durch null.").arg(text);
        return std::nullopt;
    }
    // For "1/250": 1.0 / 250 = 0.004, returned as "0.004".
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

// Make, Model, Lens, FlashDesc and CaptureDate break out of the switch and end up as Text, the
// same as the final return.
FilterKind KindOf(FilterField field)
{
    switch (field) {
        case FilterField::Width:
        case FilterField::Height:
        case FilterField::FocalLength:
        case FilterField::Iso:
        case FilterField::Rating:
            return FilterKind::Whole;
        case FilterField::Aperture:
            return FilterKind::Decimal;
        case FilterField::Exposure:
            return FilterKind::Exposure;
        case FilterField::Make:
        case FilterField::Model:
        case FilterField::Lens:
        case FilterField::FlashDesc:
        case FilterField::CaptureDate:
            break;
    }
    return FilterKind::Text;
}

QString EscapeForLiteral(const QString& text)
{
    // The client escapes by the character set of a handle; an unconnected
    // one serves, since no UTF-8 sequence holds a byte that needs escaping
    // inside another character. Made once, for the program's lifetime.
    static MYSQL* const handle = mysql_init(nullptr);
    const QByteArray bytes = text.toUtf8();
    // Each byte may double when escaped, and one more byte holds the terminator, so 2n+1 bytes are
    // enough for any input.
    QByteArray escaped(bytes.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(handle, escaped.data(), bytes.constData(),
                                                          static_cast<unsigned long>(bytes.size()));
    // The returned length drops the unused zero bytes left in the buffer.
    escaped.truncate(static_cast<qsizetype>(length));
    return QString::fromUtf8(escaped);
}

FilterResult BuildFilter(const std::vector<FilterInput>& inputs)
{
    using keyworddb::kVergleichWaehlen;
    using keyworddb::kWertNichtNumerisch;
    FilterResult result;
    QStringList terms;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const FilterInput& input = inputs[i];
        // Empty inputs are skipped but still counted, so failed is an index into the whole inputs
        // vector, not into the filled ones.
        if (input.text.isEmpty())
            continue;
        // Each stop leaves condition empty and failed at i; the caller gets the first failing
        // input only.
        const auto stop = [&](const QString& message) {
            result.failed = static_cast<int>(i);
            result.message = message;
            return result;
        };
        const FilterKind kind = KindOf(input.field);
        bool ok = true;
        std::optional<double> decimal;
        // For whole numbers toInt only checks the text; the value stays as typed, e.g. "200", and
        // "-5" passes too.
        if (kind == FilterKind::Whole) {
            input.text.toInt(&ok);
        } else if (kind == FilterKind::Decimal) {
            decimal = decimalValue(input.text);
            ok = decimal.has_value();
        }
        // The number check comes before the comparison check, so a non-number with no comparison
        // chosen reports the number.
        if (!ok)
            return stop(kWertNichtNumerisch);
        if (!input.op)
            return stop(kVergleichWaehlen);
        QString value = input.text;
        if (kind == FilterKind::Exposure) {
            QString error;
            const auto seconds = exposureSeconds(input.text, error);
            if (!seconds)
                return stop(error);
            value = *seconds;
        } else if (decimal) {
            value = sqlNumber(*decimal);
        }
        // The last argument is true only for decimal fields; exposure seconds are also written
        // with a point but pass false.
        terms << FilterTerm(input.field, *input.op, EscapeForLiteral(value), decimal.has_value());
    }
    // This is reached only when no input stopped the build, so failed stays -1.
    result.condition = FilterCondition(terms);
    return result;
}

QStringList StoredValues(DbConnection& connection, FilterField field)
{
    const ValueListQuery list = ValueListOf(field);
    DbStatement query(connection, list.sql);
    // The DbError that the header declares can come from open or from the reads.
    query.open();
    const int column = query.column(list.column);
    QStringList values;
    while (query.next()) {
        const std::string_view value = query.text(column);
        // Empty values are skipped, so a field stored blank on some rows adds nothing to the list.
        if (!value.empty())
            values << QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    }
    return values;
}

// "1" and "1/" match, "1/2" and the empty text do not, so a complete fraction goes through the
// full check.
bool ExposureBeingTyped(const QString& text)
{
    static const QRegularExpression begun(QStringLiteral("^[0-9]+/?$"));
    return begun.match(text).hasMatch();
}

}  // namespace lumora
