// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportRecord.h"

#include "ContentHash.h"
#include "CopyFailureText.h"
#include "Folders.h"
#include "UserDialogs.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cerrno>

namespace lumora {

namespace {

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
// purpose, stay one row; it starts with the name, which the scan looks up.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS imported ("
    " name TEXT NOT NULL, size INTEGER NOT NULL, captured TEXT NOT NULL,"
    " quick_hash INTEGER NOT NULL, content_hash INTEGER NOT NULL,"
    " UNIQUE (name, size, captured, content_hash))");

// SQLite binds at most 999 values in older versions; the scan's names go in
// pieces well below that.
constexpr int kNamesPerQuery = 500;

qint64 asColumn(std::uint64_t hash)
{
    return static_cast<qint64>(hash);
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
    ContentHash hash;
    if (!e.Thumbnail.empty()) {
        hash.add(e.Thumbnail.data(), e.Thumbnail.size());
        return hash.value();
    }
    QFile file(e.Path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(qint64{64} * 1024);
    if (head.isEmpty() && file.error() != QFileDevice::NoError)
        return std::nullopt;
    hash.add(head.constData(), static_cast<std::size_t>(head.size()));
    return hash.value();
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
    bool movedAside = false;
    for (;;) {
        db_.setDatabaseName(path_);
        std::optional<QSqlError> error;
        if (!db_.open())
            error = db_.lastError();
        // The write-ahead log keeps the record whole through a crash; a
        // full sync at each commit costs one per import run. Another
        // Lumora writing at the same moment is waited for.
        for (const QString& statement :
             {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
              QStringLiteral("PRAGMA busy_timeout=5000"), kCreate}) {
            if (!error)
                error = run(db_, statement);
        }
        if (!error)
            break;
        if (!damaged(*error) || movedAside) {
            giveUp(kNichtBenutzbar.arg(path_, reasonOf(*error)));
            return false;
        }
        // Dropped before the move, so that no handle keeps the old file.
        db_.close();
        const std::optional<QString> aside = moveAside();
        if (!aside) {
            const int errorNumber = errno;
            giveUp(kNichtBenutzbar.arg(path_, kNichtVerschoben.arg(SystemFailureReason(errorNumber, path_))));
            return false;
        }
        movedAside = true;
        dialogs_.showMsg(kBeschaedigt.arg(*aside));
    }
    return true;
}

void ImportRecord::markImported(TPhotoList& list)
{
    for (int i = 1; i <= list.lastIndex(); ++i)
        list[i].AlreadyImported = false;
    if (list.isEmpty() || !ready())
        return;

    QMultiHash<QString, int> photosByName;
    photosByName.reserve(list.lastIndex());
    for (int i = 1; i <= list.lastIndex(); ++i)
        photosByName.insert(list[i].FileName, i);
    const QStringList names = photosByName.uniqueKeys();

    std::vector<std::optional<std::uint64_t>> quickHashes(static_cast<std::size_t>(list.count()));
    const auto quickHashOf = [&](int i) {
        std::optional<std::uint64_t>& hash = quickHashes[static_cast<std::size_t>(i)];
        if (!hash)
            hash = QuickHash(list[i]);
        return hash;
    };

    QSqlQuery query(db_);
    query.setForwardOnly(true);
    for (qsizetype from = 0; from < names.size(); from += kNamesPerQuery) {
        const qsizetype count = std::min<qsizetype>(kNamesPerQuery, names.size() - from);
        QString statement =
            QStringLiteral("SELECT name, size, captured, quick_hash FROM imported WHERE name IN (?");
        statement += QStringLiteral(",?").repeated(count - 1) + u')';
        if (!query.prepare(statement)) {
            giveUp(kNichtBenutzbar.arg(path_, reasonOf(query.lastError())));
            return;
        }
        for (qsizetype k = 0; k < count; ++k)
            query.addBindValue(names[from + k]);
        if (!query.exec()) {
            giveUp(kNichtBenutzbar.arg(path_, reasonOf(query.lastError())));
            return;
        }
        while (query.next()) {
            const QString name = query.value(0).toString();
            const qint64 size = query.value(1).toLongLong();
            const QString captured = query.value(2).toString();
            const auto quick = static_cast<std::uint64_t>(query.value(3).toLongLong());
            for (auto it = photosByName.constFind(name); it != photosByName.cend() && it.key() == name;
                 ++it) {
                TBildrecord& e = list[it.value()];
                if (e.AlreadyImported || e.FileSize != size || CaptureKey(e) != captured)
                    continue;
                e.AlreadyImported = quickHashOf(it.value()) == quick;
            }
        }
    }
}

void ImportRecord::add(const std::vector<ImportedPhoto>& photos)
{
    if (photos.empty() || !ready())
        return;
    const auto failed = [&](const QSqlError& error) {
        db_.rollback();
        giveUp(kNichtEingetragen.arg(path_, reasonOf(error)));
    };
    if (!db_.transaction()) {
        failed(db_.lastError());
        return;
    }
    QSqlQuery insert(db_);
    if (!insert.prepare(QStringLiteral("INSERT OR IGNORE INTO imported (name, size, captured, quick_hash, "
                                       "content_hash) VALUES (?, ?, ?, ?, ?)"))) {
        failed(insert.lastError());
        return;
    }
    for (const ImportedPhoto& photo : photos) {
        insert.addBindValue(photo.name);
        insert.addBindValue(qint64{photo.size});
        insert.addBindValue(photo.captured);
        insert.addBindValue(asColumn(photo.quickHash));
        insert.addBindValue(asColumn(photo.contentHash));
        if (!insert.exec()) {
            failed(insert.lastError());
            return;
        }
    }
    if (!db_.commit())
        failed(db_.lastError());
}

}  // namespace lumora
