// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DbClient.h"
#include "HostEcho.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace lumora {

class SettingsStore;

// The private server that scripts/test-db starts; nothing when the tests run
// without it (then the database tests skip).
std::optional<DbLogin> TestServerLogin();
inline constexpr const char* kNoTestServer =
    "no private database server: run the tests through scripts/test-db (scripts/test does)";

// A database of its own for one test on the private server, with the table
// of sql/fotos.sql; dropped again at the end. Tests running in parallel do
// not see each other's rows.
class TestDatabase {
public:
    explicit TestDatabase(const DbLogin& server);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const DbLogin& login() const { return login_; }
    // Puts the four connection settings into the store.
    void writeSettings(SettingsStore& store) const;

    void execute(const std::string& sql);
    // Every row of a query, each column as text (NULL as "NULL").
    std::vector<std::vector<std::string>> rows(const std::string& sql);

private:
    DbLogin login_;
    DbConnection admin_;
};

// Every row of a query, each column as text (NULL as "NULL").
std::vector<std::vector<std::string>> QueryRows(DbConnection& connection, const std::string& sql);

// A small real JPEG at path with the metadata the exiftool arguments write.
void WritePhoto(const QString& path, const std::vector<std::string>& exiftoolArgs);

// A host that always answers the echo: the tests talk to the private server
// on loopback and need no network test.
class AnsweringEcho : public HostEcho {
public:
    bool answers(const QString&, int) override { return true; }
};

// The own server's start lock, held as another Lumora's watchdog holds it
// while it stops the server; the runtime folder is made (0700) if missing.
class HeldStartLock {
public:
    explicit HeldStartLock(const QString& runtimeFolder);
    ~HeldStartLock();
    HeldStartLock(const HeldStartLock&) = delete;
    HeldStartLock& operator=(const HeldStartLock&) = delete;
    bool held() const { return held_; }

private:
    int descriptor_ = -1;
    bool held_ = false;
};

}  // namespace lumora
