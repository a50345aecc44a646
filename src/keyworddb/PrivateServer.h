// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DbClient.h"

#include <QString>

#include <functional>

namespace lumora {

// Where the private server keeps its files. The data folder holds my.cnf,
// the server's data (daten/) and its error log (server.log); the runtime
// folder its socket and the two lock files.
struct PrivateServerPlaces {
    QString folder;
    QString runtimeFolder;
};

// $XDG_DATA_HOME/Lumora/datenbank and $XDG_RUNTIME_DIR/lumora (without
// XDG_RUNTIME_DIR: /tmp/lumora-UID).
PrivateServerPlaces DefaultPrivateServerPlaces();

// The programs of Debian's mariadb-server package; looked up in PATH and in
// the sbin folders, which a user's PATH often lacks.
struct PrivateServerPrograms {
    QString server = QStringLiteral("mariadbd");
    QString install = QStringLiteral("mariadb-install-db");
};

// The keyword database of a user who names no server: a MariaDB server of
// the user's own, reached only through a Unix socket with the account's own
// login, so there is no port and no password. One server serves every Lumora
// of the user; it stops when the last of them has ended.
// What the server waits for while it keeps a caller waiting.
enum class ServerWait {
    OtherLumora,  // another Lumora starts, stops or moves the server: may be given up
    SetUp,        // the set-up or the start of the server: runs to its end
};

class PrivateServer {
public:
    explicit PrivateServer(PrivateServerPlaces places, PrivateServerPrograms programs = {});
    // Gives up this process's claim on the server.
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Makes sure the server runs and answers: on first use it creates the
    // data folder, the database and the table; a server that died meanwhile
    // is started again. `waiting` is called about every 50 ms once this takes
    // longer than half a second, told whether the wait may be given up now;
    // it returns false when the user gives it up. Only the wait for another
    // Lumora that starts, stops or moves the server may be given up: a
    // set-up or start left half-way would leave the next one a server that
    // is still coming up. Empty on success, else a German message that names
    // the cause ("Vorgang abgebrochen." when given up).
    QString ensureRunning(const std::function<bool(ServerWait)>& waiting = {});

    // Gives up this process's claim on the server, which stops once no
    // other process holds one; the next ensureRunning claims it again.
    void release();

    // Whether a server answers on the user's own socket, whoever of the
    // user's processes started it.
    bool answers() const;

    // The login through the socket.
    DbLogin login() const;

    const PrivateServerPlaces& places() const { return places_; }
    QString socketPath() const;
    QString errorLog() const;

private:
    class Wait;
    QString preparePlaces();
    QString takeLock(int& descriptor, const QString& file, bool exclusive, Wait& wait);
    QString install(Wait& wait);
    QString start(Wait& wait);
    QString createTable();
    bool serverAlive() const;

    PrivateServerPlaces places_;
    PrivateServerPrograms programs_;
    // Held from the first use on: the shared lock that keeps the server up.
    int usersLock_ = -1;
    bool tableChecked_ = false;
};

}  // namespace lumora
