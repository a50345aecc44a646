// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumora {

// Whether a host answers one ICMP echo request within the time-out. Tests
// inject a host that never answers; they send nothing beyond loopback.
class HostEcho {
public:
    virtual ~HostEcho() = default;
    virtual bool answers(const QString& host, int timeoutMs) = 0;
};

// The real echo: an ICMP datagram socket (allowed to ordinary users by
// net.ipv4.ping_group_range), else a raw socket (root or CAP_NET_RAW), else
// the system's ping, started without a shell.
class IcmpEcho : public HostEcho {
public:
    bool answers(const QString& host, int timeoutMs) override;
};

}  // namespace lumora
