// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostEcho.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <optional>

#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumora {

namespace {

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

std::uint16_t checksum(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (size % 2 != 0)
        sum += static_cast<std::uint32_t>(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// Sends one echo request on socket type (SOCK_DGRAM or SOCK_RAW) and waits
// for its reply; nothing when the system refuses that kind of socket.
std::optional<bool> echoOnSocket(const addrinfo& address, int type, int timeoutMs)
{
    const bool v6 = address.ai_family == AF_INET6;
    Socket socket(
        ::socket(address.ai_family, type | SOCK_CLOEXEC, v6 ? int{IPPROTO_ICMPV6} : int{IPPROTO_ICMP}));
    if (socket.fd() < 0)
        return std::nullopt;

    // A datagram socket's kernel replaces the identifier with its own port
    // and fills in the checksum; a raw socket sends ours as written.
    const auto identifier = static_cast<std::uint16_t>(::getpid());
    constexpr std::uint16_t sequence = 1;
    std::uint8_t request[16] = {};
    request[0] = v6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
    request[4] = static_cast<std::uint8_t>(identifier >> 8);
    request[5] = static_cast<std::uint8_t>(identifier);
    request[7] = sequence;
    std::memcpy(request + 8, "Lumora!!", 8);
    if (!v6) {
        const std::uint16_t sum = checksum(request, sizeof request);
        request[2] = static_cast<std::uint8_t>(sum >> 8);
        request[3] = static_cast<std::uint8_t>(sum);
    }
    if (::sendto(socket.fd(), request, sizeof request, 0, address.ai_addr, address.ai_addrlen) < 0)
        return type == SOCK_RAW ? std::optional<bool>() : std::optional<bool>(false);

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0)
            return false;
        pollfd wait{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&wait, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        std::uint8_t reply[1500];
        const ssize_t got = ::recv(socket.fd(), reply, sizeof reply, 0);
        if (got <= 0)
            continue;
        const std::uint8_t* icmp = reply;
        std::size_t size = static_cast<std::size_t>(got);
        // A raw IPv4 socket hands over the IP header too.
        if (type == SOCK_RAW && !v6) {
            const std::size_t header = static_cast<std::size_t>(reply[0] & 0x0F) * 4;
            if (size < header)
                continue;
            icmp += header;
            size -= header;
        }
        if (size < 8 || icmp[0] != (v6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY) || icmp[7] != sequence)
            continue;
        // A raw socket sees every echo reply of the machine, not just ours.
        if (type == SOCK_RAW && (icmp[4] != request[4] || icmp[5] != request[5]))
            continue;
        return true;
    }
}

bool echoWithPing(const QString& host, int timeoutMs)
{
    QProcess ping;
    const int seconds = std::max(1, timeoutMs / 1000);
    // An argument list, no shell: the host name is never parsed as a command.
    ping.start(QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                                        QString::number(seconds), QStringLiteral("--"), host});
    if (!ping.waitForFinished(timeoutMs + 3000)) {
        ping.kill();
        ping.waitForFinished();
        return false;
    }
    return ping.exitStatus() == QProcess::NormalExit && ping.exitCode() == 0;
}

}  // namespace

bool IcmpEcho::answers(const QString& host, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_RAW;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    std::optional<bool> answer = echoOnSocket(*found, SOCK_DGRAM, timeoutMs);
    if (!answer)
        answer = echoOnSocket(*found, SOCK_RAW, timeoutMs);
    ::freeaddrinfo(found);
    return answer ? *answer : echoWithPing(host, timeoutMs);
}

}  // namespace lumora
