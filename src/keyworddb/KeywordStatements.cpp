// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeywordStatements.h"

#include "KeywordMessages.h"

#include <QFile>

namespace lumora {

namespace statements {

// Adjacent literals are joined by the compiler, so the splits that fall inside parameter names
// (":" followed by "Exposure,") still form ":Exposure,". Each column has a named parameter of the
// same name, and the caller must bind every one.
const std::string_view kInsertRow =
    "insert into fotos (QuellPfadFileName,Filename,Erfasst_Datum_Zeit,AufnahmedatumZeit,Make,Model,"
    "OrientationDesc,Exposure,ExposureDez,Fstops,Aperture,MaxAperture,PixelXDimension,PixelYDimension,"
    "FlashDesc,"
    "ISO,FocalLength,Lens,ShutterSpeed,Orientation,Keywords,Keyword,HierarchicalSubject,Rating) values ("
    ":QuellPfadFileName,:Filename,:Erfasst_Datum_Zeit,:AufnahmedatumZeit,:Make,:Model,:OrientationDesc,:"
    "Exposure,"
    ":ExposureDez,:Fstops,:Aperture,:MaxAperture,:PixelXDimension,:PixelYDimension,:FlashDesc,:ISO,:"
    "FocalLength,"
    ":Lens,:ShutterSpeed,:Orientation,:Keywords,:Keyword,:HierarchicalSubject,:Rating)";
const std::string_view kDeleteByPath = "DELETE FROM fotos WHERE QuellPfadFilename = :QuellPfadFilename";
const std::string_view kDeleteByName = "DELETE FROM fotos WHERE Filename = :Filename";
const std::string_view kKeywordCounts = "SELECT Keyword,count(*) FROM `fotos` Group by Keyword";
const std::string_view kEmptyTable = "Truncate Table fotos";
const std::string_view kDropTable = "DROP TABLE IF EXISTS fotos";
// Creates the private server's database with utf8mb4 text, unless it already exists, so running it
// again is harmless.
const std::string_view kCreateOwnDatabase =
    "CREATE DATABASE IF NOT EXISTS lumora CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci";
const std::string_view kUseOwnDatabase = "USE lumora";

// Reads the table definition from the Qt resource built into the program. When the resource cannot
// be opened the result is an empty string.
std::string CreateTable()
{
    QFile file(QStringLiteral(":/sql/fotos.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

}  // namespace statements

namespace {

// DateDescending breaks out to the shared return at the end, which also serves any value outside
// the enum. Both rating orders break ties by date, oldest first.
QString orderBy(SortOrder order)
{
    switch (order) {
        case SortOrder::DateAscending:
            return QStringLiteral("order by AufnahmeDatumZeit ASC");
        case SortOrder::DateDescending:
            break;
        case SortOrder::RatingAscending:
            return QStringLiteral("order by Rating ASC, AufnahmeDatumZeit ASC");
        case SortOrder::RatingDescending:
            return QStringLiteral("order by Rating DESC, AufnahmeDatumZeit ASC");
    }
    return QStringLiteral("order by AufnahmeDatumZeit DESC");
}

// Aperture compares the Fstops column, and Rating together with any unlisted value falls to the
// Rating column at the end. MySQL column names ignore case, so the lower-case spellings name the
// same columns.
QString column(FilterField field)
{
    switch (field) {
        case FilterField::Make:
            return QStringLiteral("make");
        case FilterField::Model:
            return QStringLiteral("model");
        case FilterField::Lens:
            return QStringLiteral("lens");
        case FilterField::FlashDesc:
            return QStringLiteral("flashDesc");
        case FilterField::Width:
            return QStringLiteral("pixelXdimension");
        case FilterField::Height:
            return QStringLiteral("pixelYdimension");
        case FilterField::FocalLength:
            return QStringLiteral("FocalLength");
        case FilterField::Aperture:
            return QStringLiteral("Fstops");
        case FilterField::Iso:
            return QStringLiteral("ISO");
        case FilterField::Exposure:
            return QStringLiteral("ExposureDez");
        case FilterField::CaptureDate:
            return QStringLiteral("AufnahmedatumZeit");
        case FilterField::Rating:
            break;
    }
    return QStringLiteral("Rating");
}

// Equal, and any value outside the enum, give "=".
QString symbol(FilterOperator op)
{
    switch (op) {
        case FilterOperator::Less:
            return QStringLiteral("<");
        case FilterOperator::Equal:
            break;
        case FilterOperator::Greater:
            return QStringLiteral(">");
    }
    return QStringLiteral("=");
}

}  // namespace

std::optional<SearchStatement> BuildSearch(const SearchInput& input)
{
    SearchStatement statement;
    std::vector<QString> conditions;
    std::vector<QString> shownConditions;
    // Adds one bound condition: the value under its parameter name, the SQL text with ":name", and
    // the shown text with the value in double quotes. Example: KeywordTeil "Berg" gives
    // "LOCATE(:Teil, Keyword) > 0" and shows "LOCATE("Berg", Keyword) > 0".
    auto bound = [&](const char* name, const QString& condition, const QString& value) {
        statement.values.emplace_back(name, value);
        conditions.push_back(QString(condition).arg(QStringLiteral(":") + QLatin1String(name)));
        shownConditions.push_back(
            QString(condition).arg(QStringLiteral("\"") + value + QStringLiteral("\"")));
    };
    if (!input.Keyword1.isEmpty())
        bound("Keyword", QStringLiteral("Keyword = %1"),
              input.Keyword1 == keyworddb::kLeer ? QString() : input.Keyword1);
    if (!input.KeywordTeil.isEmpty())
        bound("Teil", QStringLiteral("LOCATE(%1, Keyword) > 0"), input.KeywordTeil);
    // The path column compares byte for byte (a deletion by path must not
    // take another file's rows); a folder and a text in the path are found
    // whatever their letter case, as keywords are.
    if (!input.Suchordner.isEmpty())
        bound("Ordner", QStringLiteral("LOCATE(LOWER(%1), LOWER(QuellpfadFilename)) > 0"), input.Suchordner);
    if (!input.Suchstring.isEmpty())
        bound("Suchstring", QStringLiteral("LOCATE(LOWER(%1), LOWER(QuellpfadFilename)) > 0"),
              input.Suchstring);
    // A filter of only whitespace counts as empty; otherwise it is used untrimmed.
    if (!input.Filter.trimmed().isEmpty()) {
        // Bracketed, so that an OR typed into the condition cannot undo the
        // conditions before it.
        const QString filter = QStringLiteral("(") + input.Filter + QStringLiteral(")");
        conditions.push_back(filter);
        shownConditions.push_back(filter);
    }
    if (conditions.empty())
        return std::nullopt;

    QString ending;
    // A keyword search uses the chosen order. A search by path or filter alone groups by path, so
    // a photo stored as several rows (one per keyword) is listed once, newest first.
    if (!input.Keyword1.isEmpty() || !input.KeywordTeil.isEmpty())
        ending = QStringLiteral(" ") + orderBy(input.Sortierung);
    else
        ending = QStringLiteral(" group by QuellpfadFilename order by AufnahmeDatumZeit DESC");
    const QString head = QStringLiteral("select * from fotos where ");
    const QString separator = QStringLiteral(" AND ");
    statement.sql =
        (head + QStringList(conditions.begin(), conditions.end()).join(separator) + ending).toStdString();
    QString shown =
        head + QStringList(shownConditions.begin(), shownConditions.end()).join(separator) + ending;
    // Only the shown text puts a multi-line filter on one line; the SQL keeps its line breaks.
    shown.remove(QLatin1Char('\r'));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    statement.shown = shown;
    return statement;
}

QString FilterTerm(FilterField field, FilterOperator op, const QString& value, bool asNumber)
{
    // Fstops is stored as text ("2.8", empty when the photo has none): as
    // text, f/10 and f/11 would sort before f/5.6.
    const QString compared =
        asNumber ? QStringLiteral("CAST(%1 AS DOUBLE)").arg(column(field)) : column(field);
    // The value is quoted, not bound. Example: Aperture, Less, "5.6", asNumber gives CAST(Fstops
    // AS DOUBLE) < "5.6".
    return compared + u' ' + symbol(op) + QStringLiteral(" \"") + value + u'"';
}

QString FilterCondition(const QStringList& terms)
{
    if (terms.isEmpty())
        return {};
    // Example: ["a", "b"] gives "(a AND b)"; BuildSearch wraps this in one more pair of brackets.
    return u'(' + terms.join(QStringLiteral(" AND ")) + u')';
}

ValueListQuery ValueListOf(FilterField field)
{
    switch (field) {
        case FilterField::Model:
            return {"select Model FROM fotos group by Model", "Model"};
        case FilterField::Lens:
            return {"select Lens FROM fotos group by Lens", "Lens"};
        case FilterField::FlashDesc:
            return {"select FlashDesc FROM fotos group by FlashDesc", "FlashDesc"};
        case FilterField::Exposure:
            // Exposure lists one row per ExposureDez but reads the Exposure text for display.
            return {"select Exposure,ExposureDez FROM fotos group by ExposureDez", "Exposure"};
        default:
            // Make, and every field not listed above, gets the list of makes.
            return {"select make FROM fotos group by make", "Make"};
    }
}

}  // namespace lumora
