// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackProxy.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumora {

namespace {

// Port 0 lets bind choose a free port; both fields are converted to network byte order.
sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Connects to the test server on loopback, on MYSQL_TCP_PORT when set or 3306, and returns the
// socket or -1.
int testServer()
{
    const char* port = std::getenv("MYSQL_TCP_PORT");
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port == nullptr ? 3306 : std::atoi(port));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// send may take only part of the data, so this loops; MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE.
bool sendAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

}  // namespace

// The port is read back with getsockname because the listener was bound to port 0; any failing
// step throws before the thread exists.
LoopbackProxy::LoopbackProxy(Fault fault, int cutAt) : fault_(fault), cutAt_(cutAt)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stop_, O_CLOEXEC) != 0)
        throw std::runtime_error("no loopback listener");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

// A byte on the stop pipe wakes poll in run(), and the join comes before any close so the thread
// no longer uses these descriptors; abort because a failed write would leave the join waiting
// forever.
LoopbackProxy::~LoopbackProxy()
{
    const char stop = 0;
    if (::write(stop_[1], &stop, 1) != 1)
        std::abort();
    thread_.join();
    for (const Pair& pair : pairs_) {
        ::close(pair.client);
        ::close(pair.server);
    }
    for (const int fd : held_)
        ::close(fd);
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
}

void LoopbackProxy::run()
{
    for (;;) {
        // Rebuilt every round: stop pipe at 0, listener at 1, pair i's client at 2 + 2i and its
        // server at 3 + 2i.
        std::vector<pollfd> watched{{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair& pair : pairs_) {
            watched.push_back({pair.client, POLLIN, 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        // A failed poll, for example one interrupted by a signal, is simply retried.
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents != 0)
            return;
        // A pair accepted now is watched from the next round on.
        const std::size_t watchedPairs = pairs_.size();
        if (watched[1].revents != 0)
            accept();
        // Back to front, so that ending a pair leaves the others' places.
        for (std::size_t i = watchedPairs; i-- > 0;) {
            const bool fromClient = watched[2 + 2 * i].revents != 0;
            const bool fromServer = watched[3 + 2 * i].revents != 0;
            // If the client side ends the pair, the server side is not relayed in this round.
            if ((fromClient && !relay(pairs_[i], true)) || (fromServer && !relay(pairs_[i], false))) {
                ::close(pairs_[i].client);
                ::close(pairs_[i].server);
                pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
}

void LoopbackProxy::accept()
{
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // Silent keeps the connection open and never reads it, so the client waits for an answer that
    // never comes.
    if (fault_ == Fault::Silent) {
        held_.push_back(client);
        return;
    }
    const int server = testServer();
    if (server < 0) {
        ::close(client);
        return;
    }
    pairs_.push_back({client, server, false});
}

// Reads up to 64 KiB; an empty read or an error ends the pair.
bool LoopbackProxy::relay(Pair& pair, bool fromClient)
{
    char buffer[65536];
    const ssize_t got = ::recv(fromClient ? pair.client : pair.server, buffer, sizeof buffer, 0);
    if (got <= 0)
        return false;
    // The server's answer to the commit is the last it says.
    if (pair.cutting)
        return fault_ == Fault::HangAfterCommit;
    // COM_QUERY (3) with the text of the library's mysql_commit().
    constexpr std::string_view commit(
        "\x03"
        "COMMIT");
    // The COMMIT may sit anywhere in a chunk, and commits_ counts over all pairs; with cutAt 2 the
    // second COMMIT still passes, marks its pair, and the server's next answer is dropped.
    if (fromClient && fault_ != Fault::Silent &&
        std::string_view(buffer, static_cast<std::size_t>(got)).find(commit) != std::string_view::npos &&
        ++commits_ == cutAt_)
        pair.cutting = true;
    return sendAll(fromClient ? pair.server : pair.client, buffer, got);
}

}  // namespace lumora
