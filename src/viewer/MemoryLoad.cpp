// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryLoad.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace lumora {

namespace {
// The value in kB of a line such as "MemTotal:       24683620 kB"; -1 when absent.
qint64 field(const QByteArray& meminfo, const QByteArray& name)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(name.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        return ok ? value : -1;
    }
    return -1;
}
}  // namespace

std::int32_t MemoryLoadFrom(const QByteArray& meminfo)
{
    const qint64 total = field(meminfo, "MemTotal");
    const qint64 available = field(meminfo, "MemAvailable");
    if (total <= 0 || available < 0)
        return 0;
    return static_cast<std::int32_t>(std::clamp<qint64>(100 - available * 100 / total, 0, 100));
}

namespace {
QByteArray meminfo()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // /proc files report size 0, so read until the end rather than by size.
    return file.readAll();
}
}  // namespace

std::int32_t MemoryLoad()
{
    return MemoryLoadFrom(meminfo());
}

qint64 PhysicalMemoryFrom(const QByteArray& text)
{
    const qint64 total = field(text, "MemTotal");
    return total > 0 ? total * 1024 : 0;
}

qint64 PhysicalMemory()
{
    return PhysicalMemoryFrom(meminfo());
}

}  // namespace lumora
