// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace lumora {

// Where the database server listens, as "DBHostname" names it: a host alone
// ("fotoserver", "192.168.1.5", "fe80::1"), or with its port as
// "fotoserver:3307" or "[fe80::1]:3307". Port 0 leaves the choice to the
// client library (3306, or MYSQL_TCP_PORT when that is set).
struct ServerAddress {
    QString host;
    unsigned port = 0;
};

// Empty when the text names a port that is no whole number from 1 to 65535,
// brackets that do not close, or a port without a host (":3307"): such a
// text must not silently reach another server. An empty text names no
// server at all, which its callers tell the user in their own words.
std::optional<ServerAddress> ParseServerAddress(const QString& text);

// Why a "DBHostname" that ParseServerAddress refuses cannot be used, with
// what to write instead.
QString InvalidServerAddressMessage(const QString& text);

}  // namespace lumora
