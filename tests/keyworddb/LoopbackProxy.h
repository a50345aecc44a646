// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <thread>
#include <vector>

namespace lumora {

// A stand-in, on 127.0.0.1, for the network between the program and the
// test server, to fail as a real server or network does at a moment the
// test chooses.
class LoopbackProxy {
public:
    enum class Fault {
        // Takes every connection and never answers: a server whose machine
        // hangs.
        Silent,
        // Passes everything on to the test server until a client sends its
        // cutAt-th COMMIT (counted over all connections); that one reaches
        // the server, and once the server has answered, both connections
        // end without the answer: the server went away after the commit.
        CutAfterCommit,
        // The same, but the connections stay and nothing more passes: the
        // server's machine hung after the commit.
        HangAfterCommit,
    };

    explicit LoopbackProxy(Fault fault, int cutAt = 1);
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    int port() const { return port_; }

private:
    struct Pair {
        int client;
        int server;
        bool cutting;
    };
    void run();
    void accept();
    // False when the pair ended.
    bool relay(Pair& pair, bool fromClient);

    Fault fault_;
    int cutAt_;
    int commits_ = 0;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::vector<Pair> pairs_;
    std::vector<int> held_;  // the silent connections
    std::thread thread_;
};

}  // namespace lumora
