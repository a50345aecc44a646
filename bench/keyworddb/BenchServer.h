// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DbClient.h"
#include "HostEcho.h"
#include "PrivateServer.h"

#include <QString>

#include <sys/types.h>

#include <memory>
#include <string>

namespace lumora {

class SettingsStore;

namespace bench {

// The benchmark's own servers answer the echo: none is measured.
class AnsweringEcho : public HostEcho {
public:
    bool answers(const QString&, int) override { return true; }
};

// Ends the benchmark with the reason on the standard error output.
[[noreturn]] void die(const std::string& text);

// The server a keyword benchmark runs against: the one of scripts/test-db
// when the environment names it, else a private server of its own whose
// places lie in a temporary folder. Either way it holds an empty table
// fotos as sql/fotos.sql makes it.
class BenchServer {
public:
    // database: the database to use on a scripts/test-db server, made anew
    // (its name begins with "lumora_test"). The private server has its own.
    BenchServer(const QString& temporaryFolder, const std::string& database);
    // Waits until the private server has stopped (every KeywordDatabase on
    // it must have ended before).
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    bool isPrivate() const { return server_ != nullptr; }
    // The places a KeywordDatabase of the benchmark gets.
    const PrivateServerPlaces& places() const { return places_; }
    // The login of the bare client, straight to the database.
    const DbLogin& login() const { return login_; }
    // The settings that make the program use this server.
    void writeSettings(SettingsStore& store) const;
    // Drops the table fotos and makes it again from sql/fotos.sql.
    void recreateTable() const;
    // The resident memory of the server process, in MB; 0 when unknown.
    double residentMegabytes() const;

private:
    pid_t serverPid() const;

    PrivateServerPlaces places_;
    DbLogin login_;
    std::unique_ptr<PrivateServer> server_;
};

}  // namespace bench

}  // namespace lumora
