// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace lumora {

// What the watchdog starts and what it watches.
struct WatchedServer {
    // The server program and its arguments (argv[0] first).
    std::string program;
    std::vector<std::string> arguments;
    // The file on which every process that uses the server holds a shared
    // lock; the server stops once the watchdog can lock it exclusively.
    std::string usersLock;
};

// Starts a detached watchdog process, which starts the server as its child
// and stays with it: it stops the server (SIGTERM, SIGKILL after half a
// minute) when no user holds the lock any more, also when the users ended by
// kill -9, and ends when the server ends. The server itself ends when the
// watchdog is killed (parent-death signal), so no server outlives both.
// The returned descriptor reaches end of file when the watchdog has ended;
// the caller closes it. -1 with errno set when no process could be started.
int StartWatchedServer(const WatchedServer& server);

}  // namespace lumora
