// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lumora {

// Where the metadata reader writes its trace ("Exif.log"). The reader hands
// over each line complete with its "\r\n" ending, so a sink writes the bytes
// exactly as given. Failures are thrown as std::system_error.
class ExifLogSink {
public:
    virtual ~ExifLogSink() = default;
    virtual void write(std::string_view text) = 0;
};

// Swallows everything; for tools and tests that want no log. Passing nullptr
// as the reader's sink has the same effect and skips building the lines.
class NullLogSink final : public ExifLogSink {
public:
    void write(std::string_view) override {}
};

// A buffered log file. open() creates or truncates the file, truncate() empties
// it while it stays open (the program does that at every new scan). The reader
// writes dozens of short lines per file; they are gathered here and handed to
// the file in large pieces.
class FileLogSink final : public ExifLogSink {
public:
    FileLogSink() = default;
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    void open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void write(std::string_view text) override;
    void truncate();
    void flush();
    void close();

private:
    void writePending();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string pending_;
};

}  // namespace lumora
