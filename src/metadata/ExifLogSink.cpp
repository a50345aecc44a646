// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExifLogSink.h"

#include <cerrno>
#include <system_error>

namespace {

[[noreturn]] void throwIo(const std::string& what, const std::string& path)
{
    throw std::system_error(errno ? errno : EIO, std::generic_category(), what + " " + path);
}

}  // namespace

FileLogSink::~FileLogSink()
{
    if (file_)
        std::fclose(file_);
}

void FileLogSink::open(const std::string& path)
{
    close();
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        throwIo("Log-Datei kann nicht angelegt werden:", path);
    path_ = path;
}

void FileLogSink::write(std::string_view text)
{
    if (!file_ || text.empty())
        return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throwIo("Log-Datei kann nicht geschrieben werden:", path_);
}

void FileLogSink::truncate()
{
    if (!file_)
        return;
    // Reopening in "wb" empties the file in place; the path stays the same.
    errno = 0;
    file_ = std::freopen(path_.c_str(), "wb", file_);
    if (!file_)
        throwIo("Log-Datei kann nicht geleert werden:", path_);
}

void FileLogSink::flush()
{
    errno = 0;
    if (file_ && std::fflush(file_) != 0)
        throwIo("Log-Datei kann nicht geschrieben werden:", path_);
}

void FileLogSink::close()
{
    if (!file_)
        return;
    std::FILE* file = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(file) != 0)
        throwIo("Log-Datei kann nicht geschlossen werden:", path_);
}
