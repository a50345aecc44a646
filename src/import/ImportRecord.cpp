// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportRecord.h"

#include "ContentHash.h"
#include "CopyFailureText.h"
#include "Folders.h"
#include "UserDialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace lumora {

namespace {

// The bytes of a thumbnail's end that stand for it in the quick hash.
constexpr std::size_t kThumbnailTail = 1024;

const QString kNichtBenutzbar = QStringLiteral(
    "Die Liste der bereits importierten Fotos \"%1\" kann nicht benutzt werden: %2\n"
    "Lumora arbeitet ohne sie weiter: Fotos werden nicht als bereits importiert erkannt und nicht in "
    "die Liste eingetragen.");
const QString kNichtEingetragen = QStringLiteral(
    "Die importierten Fotos konnten nicht in die Liste der bereits importierten Fotos \"%1\" "
    "eingetragen werden: %2\n"
    "Der Import selbst ist davon nicht betroffen. Beim nächsten Einlesen werden diese Fotos nicht als "
    "bereits importiert erkannt.");
const QString kBeschaedigt = QStringLiteral(
    "Die Liste der bereits importierten Fotos war beschädigt. Sie wurde als \"%1\" aufbewahrt und neu "
    "angelegt: Fotos früherer Importe werden nicht mehr als bereits importiert erkannt.");
const QString kNichtVerschoben =
    QStringLiteral("die Datei ist beschädigt und konnte nicht beiseitegelegt werden (%1)");

// SQLite's primary result codes (sqlite3.h) that the driver passes on as
// the native error code.
enum SqliteCode {
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoError = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADatabase = 26,
};

int primaryCode(const QSqlError& error)
{
    return error.nativeErrorCode().toInt() & 0xFF;
}

bool damaged(const QSqlError& error)
{
    const int code = primaryCode(error);
    return code == kCorrupt || code == kNotADatabase;
}

QString reasonOf(const QSqlError& error)
{
    QString reason;
    switch (primaryCode(error)) {
        case kPerm:
        case kReadOnly:
            reason = QStringLiteral("keine Schreibberechtigung");
            break;
        case kBusy:
        case kLocked:
            reason = QStringLiteral("sie ist von einem anderen Programm gesperrt");
            break;
        case kIoError:
            reason = QStringLiteral("Lese- oder Schreibfehler des Datenträgers");
            break;
        case kFull:
            reason = QStringLiteral("der Datenträger ist voll");
            break;
        case kCantOpen:
            reason = QStringLiteral("die Datei lässt sich nicht öffnen");
            break;
        case kCorrupt:
        case kNotADatabase:
            reason = QStringLiteral("die Datei ist beschädigt");
            break;
        default:
            reason = QStringLiteral("unerwarteter Fehler");
            break;
    }
    const QString library = error.text().trimmed();
    return library.isEmpty() ? reason : reason + QStringLiteral(" (") + library + u')';
}

QString nextConnectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("lumora-importrecord-%1").arg(next++);
}

// Runs one statement without results; the error when it failed.
std::optional<QSqlError> run(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return std::nullopt;
    return query.lastError();
}

// The one table. The unique key lets the same photo, imported again on
// purpose, stay one row. key_hash stands for name, size and capture date
// (KeyHash below): the scan looks photos up by it in memory.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS imported ("
    " name TEXT NOT NULL, size INTEGER NOT NULL, captured TEXT NOT NULL,"
    " quick_hash INTEGER NOT NULL, content_hash INTEGER NOT NULL, key_hash INTEGER NOT NULL,"
    " UNIQUE (name, size, captured, content_hash))");

qint64 asColumn(std::uint64_t hash)
{
    return static_cast<qint64>(hash);
}

void append(QVarLengthArray<char16_t, 256>& key, QStringView text)
{
    key.append(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

// One number for name, size and capture date. captured may come in two
// pieces (the date, then ".fraction"), so that a photo's key needs no text
// put together.
std::uint64_t KeyHash(QStringView name, std::int64_t size, QStringView date, QStringView subSeconds = {})
{
    QVarLengthArray<char16_t, 256> key;
    append(key, name);
    key.append(u'/');  // no file name holds it
    char16_t sizeUnits[sizeof size / sizeof(char16_t)];
    std::memcpy(sizeUnits, &size, sizeof size);
    key.append(sizeUnits, std::size(sizeUnits));
    append(key, date);
    if (!subSeconds.isEmpty()) {
        key.append(u'.');
        append(key, subSeconds);
    }
    return ContentHash::of(key.constData(), static_cast<std::size_t>(key.size()) * sizeof(char16_t));
}

}  // namespace

QString CaptureKey(const TBildrecord& e)
{
    if (e.SubSecTimeOriginal.isEmpty())
        return e.AufnahmedatumZeit;
    return e.AufnahmedatumZeit + u'.' + e.SubSecTimeOriginal;
}

std::optional<std::uint64_t> QuickHash(const TBildrecord& e)
{
    if (!e.Thumbnail.empty()) {
        // The tail of a JPEG thumbnail is its compressed picture, which
        // differs from shot to shot; its head holds the tables every shot of
        // a camera shares. Hashing the tail alone with the length halves the
        // cost of the lookup, most of which was fetching whole thumbnails.
        const std::uint64_t length = e.Thumbnail.size();
        const std::size_t tail = std::min<std::size_t>(length, kThumbnailTail);
        std::array<char, sizeof length + kThumbnailTail> hashed{};
        std::memcpy(hashed.data(), &length, sizeof length);
        std::memcpy(hashed.data() + sizeof length, e.Thumbnail.data() + (length - tail), tail);
        return ContentHash::of(hashed.data(), sizeof length + tail);
    }
    QFile file(e.Path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(qint64{64} * 1024);
    if (head.isEmpty() && file.error() != QFileDevice::NoError)
        return std::nullopt;
    return ContentHash::of(head.constData(), static_cast<std::size_t>(head.size()));
}

ImportRecord::ImportRecord(UserDialogs& dialogs, QString path)
    : dialogs_(dialogs), path_(std::move(path)), connection_(nextConnectionName())
{
}

ImportRecord::~ImportRecord()
{
    drop();
}

QString ImportRecord::defaultPath()
{
    return UserDataFolder() + QStringLiteral("/Lumora/importiert.sqlite");
}

void ImportRecord::drop()
{
    if (!db_.isValid())
        return;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

void ImportRecord::giveUp(const QString& message)
{
    drop();
    state_ = State::Off;
    dialogs_.showMsg(message);
}

bool ImportRecord::ready()
{
    if (state_ == State::Closed) {
        if (open())
            state_ = State::Open;
    }
    return state_ == State::Open;
}

std::optional<QString> ImportRecord::moveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path_ + QStringLiteral(".beschaedigt-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path_ + QStringLiteral(".beschaedigt-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path_, aside))
        return std::nullopt;
    // The journal belongs to the damaged file; left here, SQLite could take
    // it for the new record's.
    for (const char* journal : {"-wal", "-shm"}) {
        const QString name = path_ + QLatin1String(journal);
        if (QFileInfo::exists(name))
            QFile::rename(name, aside + QLatin1String(journal));
    }
    return aside;
}

bool ImportRecord::open()
{
    // The record names the user's photos: its folder is the user's alone, as
    // the settings' folder is.
    const QString folder = QFileInfo(path_).path();
    const bool folderExisted = QFileInfo(folder).isDir();
    if (!MakeFolder(folder, FolderParents::Create)) {
        const int errorNumber = errno;
        giveUp(kNichtBenutzbar.arg(path_, SystemFailureReason(errorNumber, folder)));
        return false;
    }
    if (!folderExisted)
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db_.isValid()) {
        giveUp(kNichtBenutzbar.arg(path_, QStringLiteral("der SQLite-Treiber von Qt fehlt (Paket "
                                                         "libqt6sql6-sqlite)")));
        return false;
    }
    const std::optional<QSqlError> error = openFile();
    return !error || startedAfresh(*error, kNichtBenutzbar);
}

std::optional<QSqlError> ImportRecord::openFile()
{
    db_.setDatabaseName(path_);
    std::optional<QSqlError> error;
    if (!db_.open())
        error = db_.lastError();
    // The write-ahead log keeps the record whole through a crash; a full
    // sync at each commit costs one per import run. Another Lumora writing
    // at the same moment is waited for.
    for (const QString& statement :
         {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
          QStringLiteral("PRAGMA busy_timeout=5000"), kCreate}) {
        if (!error)
            error = run(db_, statement);
    }
    return error;
}

bool ImportRecord::startedAfresh(const QSqlError& error, const QString& message)
{
    // A file damaged inside its rows opens well and fails only where a
    // damaged page is read; kept, it would fail at every start again and
    // nothing could be noted any more. Only one new record per program run:
    // one that is damaged at once points at the disk, not the file.
    if (!damaged(error) || movedAside_) {
        giveUp(message.arg(path_, reasonOf(error)));
        return false;
    }
    movedAside_ = true;
    // Dropped before the move, so that no handle keeps the old file.
    db_.close();
    const std::optional<QString> aside = moveAside();
    if (!aside) {
        const int errorNumber = errno;
        giveUp(kNichtBenutzbar.arg(path_, kNichtVerschoben.arg(SystemFailureReason(errorNumber, path_))));
        return false;
    }
    dialogs_.showMsg(kBeschaedigt.arg(*aside));
    known_.clear();
    knownVersion_ = -1;
    if (const std::optional<QSqlError> fresh = openFile()) {
        giveUp(kNichtBenutzbar.arg(path_, reasonOf(*fresh)));
        return false;
    }
    return true;
}

std::optional<QSqlError> ImportRecord::readKnown()
{
    // Another Lumora may have added photos since the rows were read; this
    // one's own additions are in known_ already.
    QSqlQuery version(db_);
    if (!version.exec(QStringLiteral("PRAGMA data_version")) || !version.next())
        return version.lastError();
    const qint64 current = version.value(0).toLongLong();
    if (current == knownVersion_)
        return std::nullopt;
    QSqlQuery rows(db_);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT key_hash, quick_hash FROM imported")))
        return rows.lastError();
    std::vector<Known> known;
    while (rows.next())
        known.push_back({static_cast<std::uint64_t>(rows.value(0).toLongLong()),
                         static_cast<std::uint64_t>(rows.value(1).toLongLong())});
    // A damaged page ends the walk through the rows like their end does.
    if (rows.lastError().isValid())
        return rows.lastError();
    std::sort(known.begin(), known.end());
    known_ = std::move(known);
    knownVersion_ = current;
    return std::nullopt;
}

bool ImportRecord::loadKnown()
{
    std::optional<QSqlError> error = readKnown();
    if (error && startedAfresh(*error, kNichtBenutzbar))
        error = readKnown();
    if (!error)
        return true;
    if (state_ != State::Off)
        giveUp(kNichtBenutzbar.arg(path_, reasonOf(*error)));
    return false;
}

void ImportRecord::markImported(TPhotoList& list)
{
    for (int i = 1; i <= list.lastIndex(); ++i)
        list[i].AlreadyImported = false;
    if (list.isEmpty() || !ready() || !loadKnown())
        return;
    for (int i = 1; i <= list.lastIndex(); ++i) {
        TBildrecord& e = list[i];
        const std::uint64_t key = KeyHash(e.FileName, e.FileSize, e.AufnahmedatumZeit, e.SubSecTimeOriginal);
        auto it = std::lower_bound(known_.cbegin(), known_.cend(), Known{key, 0});
        if (it == known_.cend() || it->first != key)
            continue;
        const std::optional<std::uint64_t> quick = QuickHash(e);
        for (; it != known_.cend() && it->first == key && !e.AlreadyImported; ++it)
            e.AlreadyImported = quick == it->second;
    }
}

std::optional<QSqlError> ImportRecord::insert(const std::vector<ImportedPhoto>& photos)
{
    const auto failed = [&](const QSqlError& error) {
        db_.rollback();
        return error;
    };
    if (!db_.transaction())
        return db_.lastError();
    // A row that breaks a rule of the table fails the run's transaction
    // aloud; only the same photo noted again is left out.
    QSqlQuery insert(db_);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO imported (name, size, captured, quick_hash, content_hash, "
                           "key_hash) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING")))
        return failed(insert.lastError());
    std::vector<Known> stored;
    for (const ImportedPhoto& photo : photos) {
        const std::uint64_t key = KeyHash(photo.name, photo.size, photo.captured);
        insert.addBindValue(photo.name);
        insert.addBindValue(qint64{photo.size});
        // A photo without capture date has an empty one, which a null text
        // would make a NULL.
        insert.addBindValue(photo.captured.isNull() ? QStringLiteral("") : photo.captured);
        insert.addBindValue(asColumn(photo.quickHash));
        insert.addBindValue(asColumn(photo.contentHash));
        insert.addBindValue(asColumn(key));
        if (!insert.exec())
            return failed(insert.lastError());
        if (insert.numRowsAffected() == 1)
            stored.push_back({key, photo.quickHash});
    }
    if (!db_.commit())
        return failed(db_.lastError());
    // Only what is stored is known: a later start reads nothing else.
    known_.insert(known_.end(), stored.cbegin(), stored.cend());
    std::sort(known_.begin(), known_.end());
    return std::nullopt;
}

void ImportRecord::add(const std::vector<ImportedPhoto>& photos)
{
    if (photos.empty() || !ready())
        return;
    std::optional<QSqlError> error = insert(photos);
    // The run's photos go into the new record that replaced a damaged one.
    if (error && startedAfresh(*error, kNichtEingetragen))
        error = insert(photos);
    if (error && state_ != State::Off)
        giveUp(kNichtEingetragen.arg(path_, reasonOf(*error)));
}

}  // namespace lumora
