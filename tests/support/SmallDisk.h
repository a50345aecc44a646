// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// A small file system of its own (tmpfs) mounted on folder for one test:
// a disk that runs full, turns read-only, or is simply another disk than
// the one beside it. Nothing is mounted when this machine does not let the
// test mount (mounted() is false); the test then skips.
class SmallDisk {
public:
    SmallDisk(const QString& folder, const char* size)
        : path_(QFile::encodeName(folder)),
          mounted_(
              ::mount("tmpfs", path_.constData(), "tmpfs", 0, (QByteArray("size=") + size).constData()) == 0)
    {
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(path_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    bool makeReadOnly()
    {
        return ::mount(nullptr, path_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray path_;
    bool mounted_;
};
