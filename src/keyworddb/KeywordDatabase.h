// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DbClient.h"
#include "PrivateServer.h"

#include <QString>

#include <chrono>
#include <functional>

namespace lumora {

class HostEcho;
class KeywordDatabase;
class SettingsStore;
class UserDialogs;

// How long the database host has to answer the echo.
constexpr int kEchoTimeoutMs = 2000;

// Whether a check may use the private server. What runs at the program's
// start leaves it to the first real use of the database, so that a program
// started for other work neither waits for it nor keeps it running, and
// nothing at the start waits for a server that another Lumora is stopping,
// before there is a window to show that wait in.
enum class ServerStart { Now, AtFirstUse };

// The five controls of the keyword window that the settings fill.
struct KeywordWindowSettings {
    QString EditAusgabeOrdner;
    QString EditBilderordner;
    QString EditOrdner;
    bool CheckUnterordner2 = false;
    bool CheckDuplikateVermeiden = false;
};

// One use of the connection: opened where it begins, closed where it ends,
// however its scope is left (a return, an exception). A session begun while
// another one holds the connection shares it and leaves the closing to that
// one. No connection is kept between uses: new settings take effect at the
// next session, and a server restarted meanwhile is simply reached anew.
class KeywordSession {
public:
    ~KeywordSession();
    KeywordSession(KeywordSession&& other) noexcept;
    KeywordSession(const KeywordSession&) = delete;
    KeywordSession& operator=(const KeywordSession&) = delete;
    KeywordSession& operator=(KeywordSession&&) = delete;

    // False when the connection did not open.
    bool isOpen() const { return connection_ != nullptr; }
    DbConnection& connection() { return *connection_; }
    // Why a checked session did not open, for the caller to show; empty
    // when it is open or when the message was shown already.
    const QString& problem() const { return problem_; }
    // Not open because the check was asked not to start the private server
    // and it does not run yet: nothing failed, it waits for its first use.
    bool postponed() const { return postponed_; }

private:
    friend class KeywordDatabase;
    KeywordSession(DbConnection* connection, bool closes, QString problem = {});
    static KeywordSession postponedSession();

    DbConnection* connection_;
    bool closes_;
    QString problem_;
    bool postponed_ = false;
};

// The keyword database: its settings and the one connection to it, which
// the keyword window and the filter dialog share. The program makes one.
// It is either a server named in the settings or the user's private server,
// which it starts when needed; the statements do not tell them apart.
class KeywordDatabase : private DbWaitObserver {
public:
    KeywordDatabase(SettingsStore& store, UserDialogs& dialogs, HostEcho& echo,
                    PrivateServerPlaces privatePlaces = DefaultPrivateServerPlaces(),
                    PrivateServerPrograms privatePrograms = {});

    // Reads the five control values and the four connection texts. When the
    // settings key does not exist nothing changes.
    void ReadRegistry();
    const KeywordWindowSettings& windowSettings() const { return window_; }

    // Reads the settings, checks that a database is defined and that its
    // host answers the echo (the private server: that it runs, else starts
    // it), and connects. Not open: problem() says why.
    [[nodiscard]] KeywordSession check(ServerStart start = ServerStart::Now);
    // Connects with the texts of the last ReadRegistry. On failure shows the
    // connection message and calls closeWindow; the session is then not open.
    [[nodiscard]] KeywordSession session();

    bool isOpen() const { return connection_.isOpen(); }
    // After a wait for the user: whether the session still reaches the
    // server, else it connects anew once. False, with the connection
    // message shown as by session(), when it cannot.
    [[nodiscard]] bool renew(KeywordSession& session);
    // The own database, which the program made and may make anew.
    bool ownDatabase() const { return privateServer_; }
    // A failure's German text, with what the user can do about a damaged table.
    QString explain(const DbError& error) const;
    // How long a statement may wait for the server; from the next session on.
    void setAnswerTimeout(std::chrono::seconds timeout) { connection_.setAnswerTimeout(timeout); }

    // Hides the keyword window after a failed session().
    std::function<void()> closeWindow;
    // The flag that the progress window's "Abbruch" sets; without it a
    // wait for the server cannot be given up.
    bool* progressCancelled = nullptr;
    // For an operation with a progress window of its own: shows the wait
    // there and says whether to go on waiting. Empty: the notice of its own.
    void setWaitNotice(std::function<bool()> stillWaiting) { waitNotice_ = std::move(stillWaiting); }

private:
    // Starts the private server when it does not run, with a notice while
    // that takes long. Empty on success, else why not.
    QString startPrivateServer();
    // Opens the connection; throws DbError.
    void openConnection();
    // Opens it, or shows why not and closes the window.
    bool reopen();
    // A call waits for the server: the progress window says so, and its
    // "Abbruch" gives the wait up.
    bool stillWaiting() override;
    void waitOver() override;

    SettingsStore& store_;
    UserDialogs& dialogs_;
    HostEcho& echo_;
    KeywordWindowSettings window_;
    std::function<bool()> waitNotice_;
    bool waitShown_ = false;
    // "DBHostname" as typed, and whether it names a host and port at all.
    QString hostText_;
    bool addressValid_ = true;
    bool privateServer_ = true;
    DbLogin login_;
    DbConnection connection_;
    PrivateServer server_;
};

}  // namespace lumora
