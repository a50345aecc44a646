// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeywordSearch.h"

#include "AppState.h"
#include "KeywordDatabase.h"
#include "KeywordMessages.h"
#include "Logs.h"
#include "HierarchicalSubject.h"
#include "NameStem.h"
#include "SharedText.h"

#include <sys/stat.h>

namespace lumora {

namespace {

// Converts a column's bytes as UTF-8. The length is passed explicitly because a string_view's data
// need not end in a null byte.
QString fromDb(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Maps only 'a' to 'z' onto 'A' to 'Z' and passes every other code unit through as a char.
// samePrefix calls it only when both characters are at most 0x7f, so the narrowing never cuts off
// bits there.
char upperAscii(QChar c)
{
    const char16_t u = c.unicode();
    return static_cast<char>(u >= u'a' && u <= u'z' ? u - (u'a' - u'A') : u);
}

// True when the first length characters of both strings match. Equal code units match, and ASCII
// characters match when they differ only in letter case; characters above 0x7f must be identical.
// A string shorter than length gives false. Example: "sommer" and "Sonne" match at length 2
// ('s'/'S', 'o'/'o') but not at 3 ('m' against 'n').
bool samePrefix(const QString& a, const QString& b, qsizetype length)
{
    if (a.size() < length || b.size() < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar x = a[i];
        const QChar y = b[i];
        // Short-circuit order: an unequal pair fails at once when either side is non-ASCII, and
        // upperAscii runs only for two ASCII characters.
        if (x != y && (x.unicode() > 0x7f || y.unicode() > 0x7f || upperAscii(x) != upperAscii(y)))
            return false;
    }
    return true;
}

}  // namespace

std::optional<QString> buildSearchList(AppState& app, KeywordDatabase& database, PhotoGrid& grid,
                                       const SearchInput& input)
{
    WriteLog(QStringLiteral("Keywordsuche  : ") + input.Keyword1);
    const auto statement = BuildSearch(input);
    // With no input filled, nothing below runs: the grid, the read-ahead and suchliste stay as
    // they were.
    if (!statement)
        return std::nullopt;
    // The grid shrinks to one row before the connection is tried, so this also happens when the
    // session then fails.
    grid.setRowCount(1);
    KeywordSession session = database.session();
    // session() has already shown the connection message and called closeWindow; the shown
    // statement is still returned and suchliste is not touched.
    if (!session.isOpen())
        return statement->shown;
    // The read-ahead is stopped and its images freed before the list it works on is cleared and
    // refilled below.
    app.readAhead().StopThread();
    app.readAhead().FreeAllImages();
    TPhotoList& list = app.suchliste;
    try {
        // Each typed value is bound by name to the parameter that BuildSearch put into the
        // statement, as UTF-8 bytes.
        DbStatement query(session.connection(), statement->sql);
        for (const auto& [name, value] : statement->values)
            query.bindText(name, value.toStdString());
        query.open();
        // Column indexes are looked up once, before the row loop, and then reused for every row.
        const int path = query.column("QuellPfadFileName");
        const int fileName = query.column("Filename");
        const int date = query.column("AufnahmedatumZeit");
        const int make = query.column("Make");
        const int model = query.column("Model");
        const int orientationDesc = query.column("OrientationDesc");
        const int exposure = query.column("Exposure");
        const int fstops = query.column("Fstops");
        const int aperture = query.column("Aperture");
        const int maxAperture = query.column("MaxAperture");
        const int flashDesc = query.column("FlashDesc");
        const int lens = query.column("Lens");
        const int shutterSpeed = query.column("ShutterSpeed");
        const int width = query.column("PixelXDimension");
        const int height = query.column("PixelYDimension");
        const int iso = query.column("ISO");
        const int focalLength = query.column("FocalLength");
        const int orientation = query.column("Orientation");
        const int keywords = query.column("Keywords");
        const int keyword = query.column("Keyword");
        const int hierarchy = query.column("HierarchicalSubject");
        const int rating = query.column("Rating");
        // With no rows the message names the statement as shown, and the list still ends up empty
        // and bound.
        bool any = query.next();
        if (!any)
            app.dialogs.showMsg(keyworddb::kKeineTreffer + statement->shown);
        // The list is cleared only after the statement has opened. A failure before this point
        // leaves suchliste as it was; a failure inside the loop leaves the rows appended until
        // then.
        list.clear();
        list.reserve(static_cast<int>(query.rowCount()));
        // Camera, lens and keywords repeat from row to row: one text each.
        SharedText makeText, modelText, orientationText, exposureText, fstopsText, apertureText,
            maxApertureText, flashText, lensText, shutterText, keywordsText, keywordText, ratingText;
        // One buffer reused for every row's path, so the stat call needs no new allocation per
        // row.
        std::string storedPath;
        for (; any; any = query.next()) {
            TBildrecord& record = list.append();
            record.Path = fromDb(query.text(path));
            record.FileName = fromDb(query.text(fileName));
            record.AufnahmedatumZeit = fromDb(query.text(date));
            record.Make = makeText(query.text(make));
            record.Model = modelText(query.text(model));
            record.OrientationDesc = orientationText(query.text(orientationDesc));
            record.Exposure = exposureText(query.text(exposure));
            record.Fstops = fstopsText(query.text(fstops));
            record.Aperture = apertureText(query.text(aperture));
            record.MaxAperture = maxApertureText(query.text(maxAperture));
            record.FlashDesc = flashText(query.text(flashDesc));
            record.Lens = lensText(query.text(lens));
            record.ShutterSpeed = shutterText(query.text(shutterSpeed));
            record.PixelXDimension = query.integer(width);
            record.PixelYDimension = query.integer(height);
            record.ISO = query.integer(iso);
            record.FocalLength = query.integer(focalLength);
            record.Orientation = query.integer(orientation);
            record.Keywords = keywordsText(query.text(keywords));
            record.Keyword = keywordText(query.text(keyword));
            record.HierarchicalSubject = FormatHierarchicalSubject(fromDb(query.text(hierarchy)));
            record.Rating = ratingText(query.text(rating));
            // Every search row is marked as a JPEG; the name stem comes from the file name read
            // just above.
            record.NameStem = NameStem(record.FileName);
            record.Kind = FileKind::Jpg;
            // Tested with the stored bytes, without a round trip through QString.
            storedPath.assign(query.text(path));
            struct stat status {};
            // A path that stat cannot reach marks the row Missing; otherwise the mark stays as the
            // new record has it.
            if (::stat(storedPath.c_str(), &status) != 0)
                record.Mark = PhotoMark::Missing;
        }
    } catch (const DbError& error) {
        // A condition the server refuses, a lost connection, a damaged table.
        app.dialogs.showMsg(database.explain(error));
    } catch (const std::exception& error) {
        app.dialogs.showMsg(QString::fromUtf8(error.what()));
    }
    // Reached after success and after either catch alike, so the grid always shows whatever
    // suchliste holds.
    app.bindActive(list, &grid);

    grid.setRowCount(list.count());
    grid.refreshAll();
    app.readAhead().resetRange();
    WriteLog(QStringLiteral("suchliste_to_Stringrid - Free All"));
    WriteLog(
        QStringLiteral("suchliste to stringrid: vor  FileListPointer := suchliste  L: %1").arg(list.count()));
    WriteLog(QStringLiteral("suchliste to stringrid: FileListPointer   L: %1").arg(app.activeList().count()));
    return statement->shown;
}

// Each column has a title, a width, an alignment and a function from record and row number to the
// cell text. Only the Row column uses the row number.
std::vector<GridColumn> SearchColumns()
{
    const auto centred = Qt::AlignHCenter | Qt::AlignVCenter;
    return {
        {QStringLiteral("Row"), 32, Qt::AlignRight | Qt::AlignVCenter,
         [](const TBildrecord&, int row) { return QString::number(row); }},
        {QStringLiteral("Filename"), 100, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& r, int) { return r.FileName; }},
        {QStringLiteral("Keyword"), 64, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& r, int) { return r.Keyword; }},
        {QStringLiteral("Aufnahmedatum"), 120, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& r, int) { return r.AufnahmedatumZeit; }},
        {QStringLiteral("Rating"), 64, centred,
         [](const TBildrecord& r, int) { return FormatRating(r.Rating); }},
        {QStringLiteral("Mark"), 36, centred, [](const TBildrecord& r, int) { return markText(r.Mark); }},
        {QStringLiteral("Quellpfad"), 239, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& r, int) { return r.Path; }},
        {QStringLiteral("Hierarchie"), 64, Qt::AlignLeft | Qt::AlignVCenter,
         [](const TBildrecord& r, int) { return r.HierarchicalSubject; }},
    };
}

// Example: "3" gives "***". "0", "6", "10" and "" give an empty text.
QString FormatRating(const QString& rating)
{
    if (rating.size() == 1 && rating[0] >= QLatin1Char('1') && rating[0] <= QLatin1Char('5'))
        return QString(rating[0].unicode() - u'0', QLatin1Char('*'));
    return {};
}

// An unopened session returns an empty list; session() has already shown why.
std::vector<std::pair<QString, QString>> loadKeywordChoices(KeywordDatabase& database, UserDialogs& dialogs)
{
    std::vector<std::pair<QString, QString>> rows;
    KeywordSession session = database.session();
    if (!session.isOpen())
        return rows;
    try {
        DbStatement query(session.connection(), statements::kKeywordCounts);
        query.open();
        const int keyword = query.column("Keyword");
        const int count = query.column("Count(*)");
        while (query.next()) {
            QString text = fromDb(query.text(keyword));
            // An empty stored keyword is listed as kLeer, which BuildSearch turns back into an
            // empty value when that entry is searched. The count stays text.
            rows.emplace_back(text.isEmpty() ? keyworddb::kLeer : text, fromDb(query.text(count)));
        }
    } catch (const DbError& error) {
        dialogs.showMsg(database.explain(error));
    } catch (const std::exception& error) {
        dialogs.showMsg(QString::fromUtf8(error.what()));
    }
    return rows;
}

// Tries the full typed length first and shortens it by one each round, scanning every keyword at
// each length. The first hit therefore has the longest shared prefix and the lowest index among
// equals. Example: "Som" against ["Sonne", "sommer"] fails at length 3 for "Sonne" and matches
// "sommer", giving 1. An empty typed text runs no round and gives -1.
int findKeywordByPrefix(const QStringList& keywords, const QString& typed)
{
    for (qsizetype length = typed.size(); length >= 1; --length)
        for (qsizetype i = 0; i < keywords.size(); ++i)
            if (samePrefix(typed, keywords[i], length))
                return static_cast<int>(i);
    return -1;
}

// Example: "Urlaub" becomes "/Urlaub". "/Urlaub" and "" are returned as they are.
QString Suchordner(const QString& typed)
{
    if (typed.isEmpty() || typed.startsWith(QLatin1Char('/')))
        return typed;
    return QStringLiteral("/") + typed;
}

}  // namespace lumora
