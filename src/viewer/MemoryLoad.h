// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>

namespace lumora {

// The percentage (0 to 100) of physical memory in use, as the read-ahead
// thread sees it: 100 - MemAvailable * 100 / MemTotal from /proc/meminfo.
// 0 when the figures cannot be read, so that a missing /proc never narrows
// the read-ahead.
std::int32_t MemoryLoad();

// The same figure from the text of a meminfo file.
std::int32_t MemoryLoadFrom(const QByteArray& meminfo);

// The size of physical memory in bytes (MemTotal); 0 when it cannot be read.
qint64 PhysicalMemory();
qint64 PhysicalMemoryFrom(const QByteArray& meminfo);

}  // namespace lumora
