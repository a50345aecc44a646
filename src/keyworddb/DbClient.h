// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A thin layer over MariaDB Connector/C: one connection, its transactions and
// prepared statements whose parameters are named in the statement text
// (":Name") and bound by that name. Every value travels as a bound parameter;
// nothing is pasted into a statement.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace lumora {

// A failure reported by the client library or the server. what() is a
// German reason for the user, the library's own text in parentheses behind
// it; it never holds the password.
class DbError : public std::runtime_error {
public:
    DbError(unsigned code, std::string_view libraryText);
    // The table lacks a column that a statement reads.
    static DbError missingColumn(std::string_view name);
    // The user gave up waiting for a server that did not answer.
    static DbError waitGivenUp();

    unsigned code() const { return code_; }
    // The library's or the server's own words, for a message that says the
    // reason in its own German sentence.
    const std::string& libraryText() const { return libraryText_; }
    // The connection to the server is gone (server stopped or not
    // answering, network down): nothing more can be sent on it.
    bool connectionLost() const;
    // No room is left for the rows, for every photo alike.
    bool diskFull() const;
    // The server cannot read or change the table until it is made anew.
    bool tableDamaged() const;
    // The user stopped the wait; the connection counts as lost.
    bool givenUp() const { return givenUp_; }

private:
    DbError(unsigned code, const std::string& text, std::string_view libraryText)
        : std::runtime_error(text), code_(code), libraryText_(libraryText)
    {
    }
    unsigned code_;
    std::string libraryText_;
    bool givenUp_ = false;
};

// Told when a call keeps waiting for the server, so that the program can
// say so and let the user give up instead of seeming to hang.
class DbWaitObserver {
public:
    virtual ~DbWaitObserver() = default;
    // About every 50 ms once a call has waited half a second; false gives
    // the call up.
    virtual bool stillWaiting() = 0;
    // The call that was waited for has ended, however it ended.
    virtual void waitOver() = 0;
};

// The connection texts of the settings. Port 0 is the client library's
// default, which the environment variable MYSQL_TCP_PORT can set; another
// port is always reached over TCP, also on "localhost", which the library
// would otherwise take for its local socket. A socket path, when given, is
// the way to a server on this computer.
struct DbLogin {
    std::string host;
    std::string database;
    std::string user;
    std::string password;
    unsigned port = 0;
    std::string socket{};
};

class DbConnection {
public:
    DbConnection() = default;
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Closes an open connection first. Texts travel as utf8mb4; changes are
    // made only inside transactions, which commit() ends. Throws DbError.
    void open(const DbLogin& login);
    // How long a statement may wait for the server to take or answer it
    // before the connection counts as lost; used by the next open().
    void setAnswerTimeout(std::chrono::seconds timeout) { answerTimeout_ = timeout; }
    void setWaitObserver(DbWaitObserver* observer) { observer_ = observer; }
    void close();
    bool isOpen() const { return mysql_ != nullptr; }
    // Whether the open connection still reaches the server: the server may
    // have been restarted, or have ended a connection left idle too long.
    // Throws DbError only when the user gave up waiting for the answer.
    bool answers();

    void commit();
    void rollback() noexcept;
    // Runs a statement without parameters or result.
    void execute(std::string_view sql);

    st_mysql* handle() const { return mysql_; }
    [[noreturn]] void fail() const;

    // Drives one call of the library's non-blocking interface to its end:
    // start calls its _start function, resume its _cont function with the
    // events that came. While the server keeps it waiting, the observer is
    // told; when it gives up, the connection is shut and DbError::waitGivenUp()
    // thrown.
    void await(st_mysql* mysql, const std::function<int()>& start,
               const std::function<int(int ready)>& resume);
    // A call waits for the server; the events the observer lets run must
    // not start another one on this connection.
    bool busy() const { return inCall_; }

private:
    st_mysql* mysql_ = nullptr;
    DbWaitObserver* observer_ = nullptr;
    bool inCall_ = false;
    // Without a limit a server that stopped, or a network gone in the
    // middle of a statement, keeps the program waiting for minutes. None of
    // the program's statements takes near this long on a working server.
    std::chrono::seconds answerTimeout_{30};
};

// Changes made inside it are committed by commit(); leaving the scope
// without commit() rolls them back.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection& connection) : connection_(connection) {}
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    void commit();

private:
    DbConnection& connection_;
    bool done_ = false;
};

// A prepared statement. Parameters are written ":Name" in the text and bound
// by name, without regard to letter case; a name may occur more than once.
// A bound value stays until it is bound again, so a statement can run for
// many rows with only the changed values bound anew.
class DbStatement {
public:
    DbStatement(DbConnection& connection, std::string_view sql);
    ~DbStatement();
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    void bindText(std::string_view name, std::string_view value);
    void bindInt(std::string_view name, std::int32_t value);
    void bindDouble(std::string_view name, double value);
    // Runs the statement; the number of rows it changed.
    std::uint64_t execute();

    // Runs a statement that returns rows and keeps them all on the client;
    // next() then steps through them. Every column is read as text.
    void open();
    bool next();
    // The number of rows open() received.
    std::uint64_t rowCount() const;
    // The index of a result column, found without regard to letter case.
    // Throws DbError::missingColumn when the result has none of that name
    // (a table of an older layout).
    int column(std::string_view name) const;
    std::string_view text(int column) const;
    std::int32_t integer(int column) const;

private:
    using Value = std::variant<std::monostate, std::string, std::int32_t, double>;
    void bind(std::string_view name, Value value);
    void fail() const;

    DbConnection& connection_;
    st_mysql_stmt* stmt_ = nullptr;
    std::vector<std::string> names_;  // per placeholder, in order
    std::vector<Value> values_;       // per placeholder

    // The result of open(): one buffer per column, as long as its longest value.
    std::vector<std::string> columnNames_;
    std::vector<std::string> buffers_;
    std::vector<unsigned long> lengths_;
    std::vector<char> nulls_;
    bool resultOpen_ = false;
};

}  // namespace lumora
