// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace lumora {

class UserDialogs;

// One photo as the record of imports keeps it. The key is what stays with a
// photo from card to card and computer to computer: its name on the card,
// its size, its capture date from EXIF (never the file time, which a card's
// FAT stores in local time and a change of time zone or daylight saving
// shifts) and its content. A card reformatted and refilled reuses the names,
// but not capture date and size.
struct ImportedPhoto {
    QString name;
    std::int64_t size = 0;
    QString captured;  // CaptureKey
    std::uint64_t quickHash = 0;
    std::uint64_t contentHash = 0;  // ContentHash.h, of the verified copy
};

// "yyyy:mm:dd hh:nn:ss" with ".fraction" where the camera stores one: two
// shots of a burst differ there. Empty for a photo without capture date.
QString CaptureKey(const TBildrecord& e);

// The hash the scan can afford for every photo it finds in the record. The
// whole content would mean reading the whole card again on every scan, and
// even the first 64 KiB of each file, read and hashed, add about 70 % to a
// scan (one more open and read per file, where the scan does one of each;
// bench_importrecord). The embedded thumbnail is in memory already and
// unique to the shot: its length and the last KiB of its compressed picture
// are hashed. Looking the photo up adds about 2 to 4 % to the scan of 1,000
// photos that are all in a record of 101,000 rows. A photo
// without thumbnail falls back to the first 64 KiB of its file. Nothing
// when that cannot be read.
std::optional<std::uint64_t> QuickHash(const TBildrecord& e);

// The record of photos imported before: a small SQLite database in
// $XDG_DATA_HOME/Lumora, opened on first use and kept open. Only the import
// writes to it, one transaction per run and only for copies verified by
// their content; the journal is a write-ahead log, so a crash or a power cut
// leaves the record as it was before the run or after it.
//
// The record never stands in an import's way: when it cannot be opened or
// used, the user is told once, and the program goes on without it (no photo
// is marked, nothing is noted). A file that is no database, or a damaged
// one, is moved aside under a name of its own (never deleted) and a new
// record is started, which the message says.
class ImportRecord {
public:
    explicit ImportRecord(UserDialogs& dialogs, QString path = defaultPath());
    ~ImportRecord();
    ImportRecord(const ImportRecord&) = delete;
    ImportRecord& operator=(const ImportRecord&) = delete;

    // $XDG_DATA_HOME/Lumora/importiert.sqlite
    static QString defaultPath();

    // Sets AlreadyImported of photos 1 .. lastIndex of list: their name,
    // size and capture date are in the record, and their quick hash
    // confirms it.
    void markImported(TPhotoList& list);

    // Notes photos in one transaction: all or none.
    void add(const std::vector<ImportedPhoto>& photos);

private:
    enum class State { Closed, Open, Off };

    bool ready();
    bool open();
    // Opens path_ and makes sure the table is there.
    std::optional<QSqlError> openFile();
    // After error: a damaged file is moved aside, the user told, and a new
    // record opened (true); any other error gives up with message, whose
    // %1 is the path and %2 the reason (false).
    bool startedAfresh(const QSqlError& error, const QString& message);
    // Reads the rows into known_ unless they are there already.
    std::optional<QSqlError> readKnown();
    bool loadKnown();
    // Notes photos in one transaction and knows those it stored.
    std::optional<QSqlError> insert(const std::vector<ImportedPhoto>& photos);
    // Moves the damaged file (and its journal) aside; the name it got, or
    // nothing when it could not be moved.
    std::optional<QString> moveAside();
    void drop();
    void giveUp(const QString& message);

    UserDialogs& dialogs_;
    const QString path_;
    const QString connection_;
    QSqlDatabase db_;
    State state_ = State::Closed;
    bool movedAside_ = false;
    // Key hash and quick hash of every row, sorted: the scan looks a photo
    // up in memory. Queries for the scan's names (with every row of those
    // names) took about 40 % of a scan of 1,000 photos; reading the 101,000
    // rows takes about 55 ms once per program run, and again only when
    // another program has changed the file (PRAGMA data_version).
    using Known = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<Known> known_;
    qint64 knownVersion_ = -1;
};

}  // namespace lumora
