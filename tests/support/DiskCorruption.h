// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

// Turns every bit of the first block of the file open in fd on the disk,
// written directly through a second descriptor, so that the page cache
// still holds the good bytes: what a copy read back through the cache
// would never notice.
inline void corruptFirstBlockOnDisk(int fd)
{
    constexpr std::size_t kBlock = 4096;
    std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::aligned_alloc(kBlock, kBlock)),
                                                      &std::free);
    EXPECT_EQ(::pread(fd, block.get(), kBlock, 0), ssize_t(kBlock));
    for (std::size_t i = 0; i < kBlock; ++i)
        block.get()[i] = char(~block.get()[i]);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const int direct = ::open(self.constData(), O_WRONLY | O_DIRECT | O_CLOEXEC);
    EXPECT_GE(direct, 0) << std::generic_category().message(errno);
    EXPECT_EQ(::pwrite(direct, block.get(), kBlock, 0), ssize_t(kBlock))
        << std::generic_category().message(errno);
    EXPECT_EQ(::fdatasync(direct), 0);
    ::close(direct);
}
