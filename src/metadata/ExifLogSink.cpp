// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExifLogSink.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace lumora {

namespace {

// Example of the flush threshold of 65,536 bytes: with 65,530 bytes pending, a 10-byte line makes
// 65,540, and all of it goes to the file in one fwrite.
constexpr std::size_t kPendingLimit = std::size_t{64} * 1024;

[[noreturn]] void throwIo(const std::string& what, const std::string& path)
{
    // A C call that failed without setting errno still gives a nonzero code (EIO); this is why
    // callers zero errno before each call.
    throw std::system_error(errno ? errno : EIO, std::generic_category(), what + " " + path);
}

}  // namespace

FileLogSink::~FileLogSink()
{
    if (!file_)
        return;
    std::fwrite(pending_.data(), 1, pending_.size(), file_);
    std::fclose(file_);
}

void FileLogSink::open(const std::string& path)
{
    // Any text pending for a file that is already open is written out first, and this may throw
    // before the new path is tried.
    close();
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        throwIo("Log-Datei kann nicht angelegt werden:", path);
    path_ = path;
    pending_.clear();
    pending_.reserve(kPendingLimit);
}

void FileLogSink::write(std::string_view text)
{
    if (!file_ || text.empty())
        return;
    pending_.append(text);
    if (pending_.size() >= kPendingLimit)
        writePending();
}

void FileLogSink::writePending()
{
    errno = 0;
    const bool written = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size();
    // The buffer is emptied even when the write fails, so a failed write drops that text and it is
    // not sent again.
    pending_.clear();
    if (!written)
        throwIo("Log-Datei kann nicht geschrieben werden:", path_);
}

void FileLogSink::truncate()
{
    if (!file_)
        return;
    // Reopening in "wb" empties the file in place; the path stays the same.
    pending_.clear();
    errno = 0;
    // If freopen fails, file_ becomes null, so later calls return early.
    file_ = std::freopen(path_.c_str(), "wb", file_);
    if (!file_)
        throwIo("Log-Datei kann nicht geleert werden:", path_);
}

void FileLogSink::flush()
{
    if (!file_)
        return;
    writePending();
    errno = 0;
    if (std::fflush(file_) != 0)
        throwIo("Log-Datei kann nicht geschrieben werden:", path_);
}

void FileLogSink::close()
{
    if (!file_)
        return;
    // file_ is already null when fclose fails or the throw happens, so the destructor never closes
    // the stream a second time.
    std::FILE* file = std::exchange(file_, nullptr);
    errno = 0;
    const bool written = std::fwrite(pending_.data(), 1, pending_.size(), file) == pending_.size();
    pending_.clear();
    if (std::fclose(file) != 0 || !written)
        throwIo("Log-Datei kann nicht geschlossen werden:", path_);
}

}  // namespace lumora
