// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerAddress.h"

namespace lumora {

namespace {
constexpr unsigned kHighestPort = 65535;

// At most five digits keep the sum below 100000, so it cannot overflow; "0" and "65536" both come
// back empty.
std::optional<unsigned> portOf(QStringView text)
{
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    unsigned port = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + static_cast<unsigned>(c.unicode() - u'0');
    }
    if (port == 0 || port > kHighestPort)
        return std::nullopt;
    return port;
}
}  // namespace

std::optional<ServerAddress> ParseServerAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'[')) {
        // The first "]" ends the host, so "[fe80::1]:3307" gives host "fe80::1"; "[]" gives an
        // empty host and is refused.
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        ServerAddress address{trimmed.mid(1, close - 1), 0};
        if (address.host.isEmpty())
            return std::nullopt;
        const QStringView rest = QStringView(trimmed).mid(close + 1);
        if (rest.isEmpty())
            return address;
        // Text after the bracket must be ":" and a valid port, so "[::1]x" or "[::1]:" is refused.
        if (!rest.startsWith(u':'))
            return std::nullopt;
        const std::optional<unsigned> port = portOf(rest.mid(1));
        if (!port)
            return std::nullopt;
        address.port = *port;
        return address;
    }
    // Two colons or more without brackets: an IPv6 address without a port.
    if (trimmed.count(u':') != 1)
        return ServerAddress{trimmed, 0};
    // Only texts with exactly one colon reach here; with none, the whole text is the host with
    // port 0.
    const qsizetype colon = trimmed.indexOf(u':');
    const std::optional<unsigned> port = portOf(QStringView(trimmed).mid(colon + 1));
    // Colon at index 0 means a port without a host, such as ":3307".
    if (!port || colon == 0)
        return std::nullopt;
    // "fotoserver:3307" has its colon at index 10, giving host "fotoserver" and port 3307.
    return ServerAddress{trimmed.left(colon), *port};
}

QString InvalidServerAddressMessage(const QString& text)
{
    return QStringLiteral(
               "DBHostname \"%1\" ist keine gültige Adresse. Schreiben Sie den Rechner, oder "
               "Rechner:Port, zum Beispiel fotoserver:3307 oder [fe80::1]:3307.")
        .arg(text);
}

}  // namespace lumora
