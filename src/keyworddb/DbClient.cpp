// SPDX-License-Identifier: GPL-3.0-or-later
#include "DbClient.h"

#include <mysql.h>
#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cctype>
#include <chrono>
#include <optional>

#include <poll.h>
#include <sys/socket.h>

namespace lumora {

namespace {

// Long enough for a server that is up but busy, short enough that a user
// waiting for the keyword window is not left without an answer.
constexpr unsigned kConnectTimeoutSeconds = 10;
// A wait shorter than this goes unnoticed; a longer one is shown, with the
// means to give it up, and looked at again after each slice.
constexpr std::chrono::milliseconds kNoticeAfter{500};
// The poll wait of each round in await(): once kNoticeAfter has passed, the observer is asked
// about once per slice, so a user's "give up" takes effect within about this time, and the timeout
// deadline is checked just as often.
constexpr int kSliceMs = 50;

// Equal ignoring letter case. ranges::equal also compares the lengths, so "Lens" and "LensModel"
// differ. The cast to unsigned char keeps tolower defined for bytes above 127.
bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The characters a placeholder name may hold after its ':'. A ':' followed by anything else, as in
// "::" or ": ", stays in the text as it is.
bool nameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The first 'quoted' name in a server text such as
// "Unknown column 'Lens' in 'field list'".
std::string_view quotedName(std::string_view text)
{
    // Traced on "Unknown column 'Lens' in 'field list'": begin is 15 and end is 20, so the result
    // is "Lens". With no quote, or only one, the result is empty; an npos begin passes straight on
    // to end.
    const auto begin = text.find('\'');
    const auto end = begin == std::string_view::npos ? begin : text.find('\'', begin + 1);
    if (end == std::string_view::npos)
        return {};
    return text.substr(begin + 1, end - begin - 1);
}

std::string missingColumnReason(std::string_view name)
{
    // Shared by reason() for the server's ER_BAD_FIELD_ERROR and by DbError::missingColumn, so
    // both failures read the same to the user.
    return "der Tabelle fehlt die Spalte \"" + std::string(name) + '"';
}

// The German reason a user reads for the failures that a user meets; the
// rest are named by their number.
std::string reason(unsigned code, std::string_view libraryText)
{
    switch (code) {
        case CR_SERVER_GONE_ERROR:
        case CR_SERVER_LOST:
        case CR_SERVER_LOST_EXTENDED:
        case ER_CONNECTION_KILLED:
            return "die Verbindung zum Datenbankserver ist abgebrochen";
        case CR_COMMANDS_OUT_OF_SYNC:
            return "die Datenbank ist noch mit einem anderen Vorgang beschäftigt";
        case CR_CONNECTION_ERROR:
        case CR_CONN_HOST_ERROR:
            return "der Datenbankserver ist nicht erreichbar";
        case CR_UNKNOWN_HOST:
            return "der Name des Datenbankservers ist unbekannt";
        case CR_OUT_OF_MEMORY:
            return "der Arbeitsspeicher reicht nicht";
        case ER_CON_COUNT_ERROR:
        case ER_TOO_MANY_USER_CONNECTIONS:
            return "der Datenbankserver nimmt keine weitere Verbindung an";
        case ER_ACCESS_DENIED_ERROR:
            return "Benutzername oder Passwort sind falsch";
        case ER_DBACCESS_DENIED_ERROR:
            return "der Benutzer darf die Datenbank nicht verwenden";
        case ER_TABLEACCESS_DENIED_ERROR:
        case ER_COLUMNACCESS_DENIED_ERROR:
            return "der Benutzer darf das in dieser Tabelle nicht";
        case ER_BAD_DB_ERROR:
            return "die Datenbank gibt es nicht";
        case ER_NO_SUCH_TABLE:
            // Only the private server makes its table; on a server the
            // administrator loads it.
            return "die Tabelle gibt es nicht, legen Sie die Tabelle fotos mit der Datei sql/fotos.sql an";
        // Without a quoted name in the server's text, the general sentence is used instead of
        // naming the column.
        case ER_BAD_FIELD_ERROR: {
            const std::string_view name = quotedName(libraryText);
            return name.empty() ? std::string("der Tabelle fehlt eine Spalte") : missingColumnReason(name);
        }
        case ER_PARSE_ERROR:
            return "der Befehl ist kein gültiges SQL";
        case ER_LOCK_WAIT_TIMEOUT:
        case ER_LOCK_DEADLOCK:
            return "die Tabelle ist von einem anderen Vorgang gesperrt";
        case ER_TRUNCATED_WRONG_VALUE_FOR_FIELD:
            return "ein Text enthält Zeichen, die die Tabelle nicht aufnimmt";
        case ER_DATA_TOO_LONG:
            return "ein Wert ist zu lang für seine Spalte";
        case ER_OPTION_PREVENTS_STATEMENT:
            return "der Datenbankserver nimmt zurzeit keine Änderungen an";
        case ER_SIGNAL_EXCEPTION:
            return "der Datenbankserver lehnt den Befehl ab";
        // InnoDB says "the table is full" when the disk under it has no
        // room left; the table itself has no limit of its own.
        case ER_RECORD_FILE_FULL:
        case ER_DISK_FULL:
            return "der Datenträger ist voll";
        case ER_TABLE_CORRUPT:
        case ER_NOT_KEYFILE:
        case ER_CRASHED_ON_USAGE:
        case ER_CRASHED_ON_REPAIR:
            return "die Tabelle fotos ist beschädigt";
        default:
            return "der Datenbankserver meldet den Fehler " + std::to_string(code);
    }
}

// The reason, then the library's words in parentheses when there are any. For ER_BAD_FIELD_ERROR
// with "Unknown column 'Lens' in 'field list'" this gives: der Tabelle fehlt die Spalte "Lens"
// (Unknown column 'Lens' in 'field list').
std::string describe(unsigned code, std::string_view libraryText)
{
    std::string text = reason(code, libraryText);
    if (!libraryText.empty())
        text.append(" (").append(libraryText).append(")");
    return text;
}

}  // namespace

DbError::DbError(unsigned code, std::string_view libraryText)
    : DbError(code, describe(code, libraryText), libraryText)
{
}

DbError DbError::missingColumn(std::string_view name)
{
    // Empty library text, so what() is the reason alone, without parentheses.
    return DbError(ER_BAD_FIELD_ERROR, missingColumnReason(name), std::string_view());
}

bool DbError::connectionLost() const
{
    // The four "broken off" codes of reason() plus the two "not reachable" ones. CR_SERVER_LOST is
    // among them, so a wait the user gave up counts as a lost connection too.
    switch (code_) {
        case CR_SERVER_GONE_ERROR:
        case CR_SERVER_LOST:
        case CR_CONNECTION_ERROR:
        case CR_CONN_HOST_ERROR:
        case CR_SERVER_LOST_EXTENDED:
        case ER_CONNECTION_KILLED:
            return true;
        default:
            return false;
    }
}

DbError DbError::waitGivenUp()
{
    // Uses CR_SERVER_LOST so that callers testing connectionLost() treat it like a broken
    // connection; givenUp_ tells the two apart.
    DbError error(CR_SERVER_LOST, "der Datenbankserver hat nicht geantwortet, das Warten wurde abgebrochen",
                  std::string_view());
    error.givenUp_ = true;
    return error;
}

bool DbError::diskFull() const
{
    // The same two codes that reason() reports as a full disk.
    return code_ == ER_RECORD_FILE_FULL || code_ == ER_DISK_FULL;
}

bool DbError::tableDamaged() const
{
    // The same four codes that reason() reports as a damaged table.
    switch (code_) {
        case ER_TABLE_CORRUPT:
        case ER_NOT_KEYFILE:
        case ER_CRASHED_ON_USAGE:
        case ER_CRASHED_ON_REPAIR:
            return true;
        default:
            return false;
    }
}

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::open(const DbLogin& login)
{
    // Refused while a call is waiting, for example from an event the observer lets run: close()
    // would free the handle that the waiting call still uses.
    if (inCall_)
        throw DbError(CR_COMMANDS_OUT_OF_SYNC, std::string_view());
    // Closing first frees the handle of a connection that is already open.
    close();
    MYSQL* mysql = mysql_init(nullptr);
    if (mysql == nullptr)
        throw DbError(CR_OUT_OF_MEMORY, "MySQL client out of memory");
    const unsigned timeout = kConnectTimeoutSeconds;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // A statement the server does not take or answer in time ends with
    // CR_SERVER_LOST, as when the server went away.
    const auto answer = static_cast<unsigned>(answerTimeout_.count());
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &answer);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &answer);
    // MariaDB's "utf8" holds three bytes at most: no emoji.
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A connection that broke must not come back silently in the middle of
    // a photo's statements.
    const my_bool reconnect = 0;
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &reconnect);
    // Every call waits in await(), where the user sees a server that does
    // not answer and can stop waiting for it.
    mysql_options(mysql, MYSQL_OPT_NONBLOCK, nullptr);
    // A nonzero port forces TCP, also for "localhost".
    if (login.port != 0) {
        const unsigned tcp = MYSQL_PROTOCOL_TCP;
        mysql_options(mysql, MYSQL_OPT_PROTOCOL, &tcp);
    }
    try {
        // Port 0: the library's default, MYSQL_TCP_PORT when that is set.
        MYSQL* connected = nullptr;
        await(
            mysql,
            [&] {
                return mysql_real_connect_start(&connected, mysql, login.host.c_str(), login.user.c_str(),
                                                login.password.c_str(), login.database.c_str(), login.port,
                                                login.socket.empty() ? nullptr : login.socket.c_str(), 0);
            },
            [&](int ready) { return mysql_real_connect_cont(&connected, mysql, ready); });
        // A null handle means the connect failed; its error is read here, while the handle is
        // still alive, before the catch closes it.
        if (connected == nullptr)
            throw DbError(mysql_errno(mysql), mysql_error(mysql));
        // Autocommit off: every change waits for commit(), which DbTransaction relies on.
        my_bool failed = 0;
        await(
            mysql, [&] { return mysql_autocommit_start(&failed, mysql, 0); },
            [&](int ready) { return mysql_autocommit_cont(&failed, mysql, ready); });
        if (failed != 0)
            throw DbError(mysql_errno(mysql), mysql_error(mysql));
    } catch (const DbError&) {
        mysql_close(mysql);
        throw;
    }
    // mysql_ is set only after both calls succeed, so after a failed open isOpen() is false,
    // because close() already cleared it.
    mysql_ = mysql;
}

void DbConnection::await(MYSQL* mysql, const std::function<int()>& start,
                         const std::function<int(int)>& resume)
{
    // One call at a time per connection; a nested call from an observer event is refused with the
    // out-of-sync code.
    if (inCall_)
        throw DbError(CR_COMMANDS_OUT_OF_SYNC, std::string_view());
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    bool told = false;
    bool givenUp = false;
    inCall_ = true;
    // Also when the library or the observer throws.
    struct CallEnds {
        bool& inCall;
        ~CallEnds() { inCall = false; }
    } callEnds{inCall_};
    // A status of 0 means the call finished at once. Otherwise its bits name what the library
    // waits for: read, write, exception or timeout.
    int status = start();
    while (status != 0) {
        // Taken anew for each round, from the timeout the library asks for at that point.
        std::optional<Clock::time_point> deadline;
        if ((status & MYSQL_WAIT_TIMEOUT) != 0)
            deadline = Clock::now() + std::chrono::milliseconds(mysql_get_timeout_value_ms(mysql));
        pollfd socket{mysql_get_socket(mysql), 0, 0};
        if ((status & MYSQL_WAIT_READ) != 0)
            socket.events |= POLLIN;
        if ((status & MYSQL_WAIT_WRITE) != 0)
            socket.events |= POLLOUT;
        if ((status & MYSQL_WAIT_EXCEPT) != 0)
            socket.events |= POLLPRI;
        int ready = 0;
        while (ready == 0) {
            // Short slices, so that the deadline and the observer are looked at while the server
            // is silent.
            const int polled = ::poll(&socket, 1, kSliceMs);
            if (polled > 0) {
                // A hang-up or an error counts as readable and writable, so the library tries its
                // read or write and reports the broken connection itself.
                if ((socket.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    ready |= MYSQL_WAIT_READ;
                if ((socket.revents & (POLLOUT | POLLHUP | POLLERR)) != 0)
                    ready |= MYSQL_WAIT_WRITE;
                if ((socket.revents & POLLPRI) != 0)
                    ready |= MYSQL_WAIT_EXCEPT;
                // Only what was asked for: the library reads nothing else.
                ready &= status;
                if (ready == 0)
                    ready = status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
            } else if (polled < 0 && errno != EINTR) {
                ready = status & (MYSQL_WAIT_READ | MYSQL_WAIT_WRITE);
            } else if (deadline && Clock::now() >= *deadline) {
                ready = MYSQL_WAIT_TIMEOUT;
            } else if (!givenUp && observer_ != nullptr && Clock::now() - begin >= kNoticeAfter) {
                told = true;
                if (!observer_->stillWaiting()) {
                    // The call ends at once on the shut socket, as on a
                    // connection that broke.
                    givenUp = true;
                    ::shutdown(socket.fd, SHUT_RDWR);
                }
            }
        }
        // May return a new status, which starts another round with a fresh deadline and pollfd.
        status = resume(ready);
    }
    // Cleared before waitOver(), so busy() is already false when the observer hears that the wait
    // is over.
    inCall_ = false;
    if (told)
        observer_->waitOver();
    // Thrown whatever the library's own call reported, so the caller's check of its failure flag
    // never runs.
    if (givenUp)
        throw DbError::waitGivenUp();
}

void DbConnection::close()
{
    // Safe to call again: the pointer is cleared after the handle is closed.
    if (mysql_ != nullptr) {
        mysql_close(mysql_);
        mysql_ = nullptr;
    }
}

void DbConnection::fail() const
{
    // Reports the last error recorded on the connection's handle.
    throw DbError(mysql_errno(mysql_), mysql_error(mysql_));
}

bool DbConnection::answers()
{
    if (mysql_ == nullptr)
        return false;
    int failed = 0;
    try {
        await(
            mysql_, [&] { return mysql_ping_start(&failed, mysql_); },
            [&](int ready) { return mysql_ping_cont(&failed, mysql_, ready); });
    } catch (const DbError& error) {
        if (error.givenUp())
            throw;
        return false;
    }
    return failed == 0;
}

void DbConnection::commit()
{
    my_bool failed = 0;
    await(
        mysql_, [&] { return mysql_commit_start(&failed, mysql_); },
        [&](int ready) { return mysql_commit_cont(&failed, mysql_, ready); });
    if (failed != 0)
        fail();
}

void DbConnection::rollback() noexcept
{
    // Does nothing on a closed connection, or when called from an observer event while a call
    // waits.
    if (mysql_ == nullptr || inCall_)
        return;
    my_bool failed = 0;
    try {
        await(
            mysql_, [&] { return mysql_rollback_start(&failed, mysql_); },
            [&](int ready) { return mysql_rollback_cont(&failed, mysql_, ready); });
    } catch (const DbError&) {
        // Given up: the server rolls back what the connection left open.
    }
}

void DbConnection::execute(std::string_view sql)
{
    int failed = 0;
    await(
        mysql_, [&] { return mysql_real_query_start(&failed, mysql_, sql.data(), sql.size()); },
        [&](int ready) { return mysql_real_query_cont(&failed, mysql_, ready); });
    if (failed != 0)
        fail();
    // The result is collected even for statements that return none (it is then null), so that the
    // connection is ready for the next command.
    MYSQL_RES* result = nullptr;
    await(
        mysql_, [&] { return mysql_store_result_start(&result, mysql_); },
        [&](int ready) { return mysql_store_result_cont(&result, mysql_, ready); });
    if (result != nullptr)
        mysql_free_result(result);
}

DbTransaction::~DbTransaction()
{
    // Only a transaction left without a successful commit() is rolled back.
    if (!done_)
        connection_.rollback();
}

void DbTransaction::commit()
{
    connection_.commit();
    // Set only after commit() returns; when commit throws, the destructor still rolls back.
    done_ = true;
}

DbStatement::DbStatement(DbConnection& connection, std::string_view sql) : connection_(connection)
{
    // ":Name" outside quoted texts and names becomes "?".
    std::string text;
    text.reserve(sql.size());
    // Holds the opening quote character while inside a quoted text or name; 0 outside.
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote != 0) {
            text += c;
            // An escaped character is part of the text, a quote included.
            if (c == '\\' && quote != '`' && i + 1 < sql.size())
                text += sql[++i];
            else if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            quote = c;
            text += c;
        } else if (c == ':' && i + 1 < sql.size() && nameChar(sql[i + 1])) {
            std::size_t end = i + 1;
            while (end < sql.size() && nameChar(sql[end]))
                ++end;
            // One entry per placeholder, in text order, so a repeated name gets a slot each time
            // it occurs.
            names_.emplace_back(sql.substr(i + 1, end - i - 1));
            text += '?';
            // The loop's ++i then continues right after the name.
            i = end - 1;
        } else {
            text += c;
        }
    }
    // Each slot starts unbound (monostate); execute() refuses to run while any slot is still
    // unbound.
    values_.resize(names_.size());

    stmt_ = mysql_stmt_init(connection.handle());
    if (stmt_ == nullptr)
        connection.fail();
    int failed = 0;
    try {
        connection.await(
            connection.handle(),
            [&] { return mysql_stmt_prepare_start(&failed, stmt_, text.data(), text.size()); },
            [&](int ready) { return mysql_stmt_prepare_cont(&failed, stmt_, ready); });
        if (failed != 0)
            fail();
    } catch (const DbError&) {
        mysql_stmt_close(stmt_);
        throw;
    }
}

DbStatement::~DbStatement()
{
    // A stored result is freed before the handle is closed.
    if (resultOpen_)
        mysql_stmt_free_result(stmt_);
    mysql_stmt_close(stmt_);
}

void DbStatement::bind(std::string_view name, Value value)
{
    // No early exit: every placeholder with this name gets the value, for example ":Pfad" used
    // twice.
    bool found = false;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (sameName(names_[i], name)) {
            values_[i] = value;
            found = true;
        }
    }
    // An unknown name is a programming error, hence logic_error rather than DbError.
    if (!found)
        throw std::logic_error("no parameter :" + std::string(name));
}

void DbStatement::bindText(std::string_view name, std::string_view value)
{
    bind(name, std::string(value));
}

void DbStatement::bindInt(std::string_view name, std::int32_t value)
{
    bind(name, value);
}

void DbStatement::bindDouble(std::string_view name, double value)
{
    bind(name, value);
}

void DbStatement::fail() const
{
    throw DbError(mysql_stmt_errno(stmt_), mysql_stmt_error(stmt_));
}

std::uint64_t DbStatement::execute()
{
    // Frees the previous result so the statement can run again.
    if (resultOpen_) {
        mysql_stmt_free_result(stmt_);
        resultOpen_ = false;
    }
    // Rebuilt on each run, pointing into values_ and lengths; all of these must stay untouched
    // until the execute call returns. Fields not set below stay zero.
    std::vector<MYSQL_BIND> binds(values_.size());
    std::vector<unsigned long> lengths(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        MYSQL_BIND& bind = binds[i];
        Value& value = values_[i];
        if (std::holds_alternative<std::monostate>(value))
            throw std::logic_error("parameter :" + names_[i] + " not bound");
        if (auto* text = std::get_if<std::string>(&value)) {
            bind.buffer_type = MYSQL_TYPE_STRING;
            bind.buffer = text->data();
            lengths[i] = text->size();
            bind.buffer_length = text->size();
            bind.length = &lengths[i];
        } else if (auto* number = std::get_if<std::int32_t>(&value)) {
            bind.buffer_type = MYSQL_TYPE_LONG;
            bind.buffer = number;
        } else {
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &std::get<double>(value);
        }
    }
    // A statement without placeholders binds nothing.
    if (!binds.empty() && mysql_stmt_bind_param(stmt_, binds.data()) != 0)
        fail();
    int failed = 0;
    connection_.await(
        connection_.handle(), [&] { return mysql_stmt_execute_start(&failed, stmt_); },
        [&](int ready) { return mysql_stmt_execute_cont(&failed, stmt_, ready); });
    if (failed != 0)
        fail();
    return mysql_stmt_affected_rows(stmt_);
}

void DbStatement::open()
{
    // The longest value of each column is known once the rows are on the
    // client, so each column's buffer is made exactly that long.
    const my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    execute();
    int failed = 0;
    connection_.await(
        connection_.handle(), [&] { return mysql_stmt_store_result_start(&failed, stmt_); },
        [&](int ready) { return mysql_stmt_store_result_cont(&failed, stmt_, ready); });
    if (failed != 0)
        fail();
    // Set right after storing, so the destructor frees the result even if a later step here
    // throws.
    resultOpen_ = true;
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_);
    if (meta == nullptr)
        throw std::logic_error("statement returns no rows");
    const unsigned count = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    columnNames_.assign(count, {});
    buffers_.assign(count, {});
    lengths_.assign(count, 0);
    nulls_.assign(count, 0);
    std::vector<MYSQL_BIND> binds(count);
    for (unsigned i = 0; i < count; ++i) {
        columnNames_[i] = fields[i].name;
        // Numbers are written as text by the client; 64 holds any of them.
        buffers_[i].resize(std::max<unsigned long>(fields[i].max_length, 64) + 1);
        binds[i].buffer_type = MYSQL_TYPE_STRING;
        binds[i].buffer = buffers_[i].data();
        binds[i].buffer_length = buffers_[i].size();
        binds[i].length = &lengths_[i];
        binds[i].is_null = reinterpret_cast<my_bool*>(&nulls_[i]);
    }
    mysql_free_result(meta);
    if (count > 0 && mysql_stmt_bind_result(stmt_, binds.data()) != 0)
        fail();
}

bool DbStatement::next()
{
    const int status = mysql_stmt_fetch(stmt_);
    if (status == MYSQL_NO_DATA)
        return false;
    // A status of 1 is a fetch error.
    if (status == 1)
        fail();
    // MYSQL_DATA_TRUNCATED cannot happen: the buffers hold the longest value.
    return true;
}

std::uint64_t DbStatement::rowCount() const
{
    return mysql_stmt_num_rows(stmt_);
}

// Returns the first name that matches.
int DbStatement::column(std::string_view name) const
{
    for (std::size_t i = 0; i < columnNames_.size(); ++i)
        if (sameName(columnNames_[i], name))
            return static_cast<int>(i);
    throw DbError::missingColumn(name);
}

std::string_view DbStatement::text(int column) const
{
    const auto i = static_cast<std::size_t>(column);
    // NULL reads as an empty view, the same as an empty text. The view stays valid until the next
    // fetch or open().
    if (nulls_[i] != 0)
        return {};
    return {buffers_[i].data(), lengths_[i]};
}

std::int32_t DbStatement::integer(int column) const
{
    const std::string_view value = text(column);
    std::int32_t number = 0;
    // The result is ignored: a NULL, an empty or non-numeric text, or an overflow leaves 0.
    // Trailing characters are dropped, so "12.5" gives 12.
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

}  // namespace lumora
