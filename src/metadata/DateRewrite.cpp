// SPDX-License-Identifier: GPL-3.0-or-later
// Mode Write: a byte copy of the source in which the capture date is
// replaced, written beside the target and renamed into place.
#include "ByteCursor.h"
#include "LogFormat.h"
#include "exifvelden.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <filesystem>
#include <random>

namespace lumora {

namespace {

constexpr std::size_t kDateLength = 19;   // "yyyy:mm:dd hh:nn:ss"
constexpr std::uint32_t kDateCount = 20;  // the date and its zero byte
constexpr std::size_t kCopyChunk = std::size_t{1024} * 1024;

// An owned output file that is removed again unless it was committed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target)
    {
        std::random_device random;
        const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
            std::string name = ".";
            name.append(target.filename().string()).append(".").append(hex(random(), 8));
            name.append(".tmp");
            path_ = folder / name;
            errno = 0;
            // "x": never open a file that is already there.
            file_ = std::fopen(path_.c_str(), "wbx");
            if (!file_ && errno != EEXIST)
                break;
        }
        if (!file_)
            fail();
    }
    ~TemporaryFile()
    {
        if (file_)
            std::fclose(file_);
        if (!committed_) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(const std::uint8_t* data, std::size_t n)
    {
        errno = 0;
        if (std::fwrite(data, 1, n, file_) != n)
            fail();
    }

    void commitAs(const std::filesystem::path& target)
    {
        errno = 0;
        const bool flushed = std::fflush(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed || !closed)
            fail();
        std::error_code ec;
        std::filesystem::rename(path_, target, ec);
        if (ec)
            throw ExifError(ExifError::Kind::Write, "Die Zieldatei " + target.string() +
                                                        " kann nicht angelegt werden: " + ec.message());
        committed_ = true;
    }

private:
    [[noreturn]] void fail() const
    {
        throw ExifError(ExifError::Kind::Write, "Die Datei " + path_.string() +
                                                    " kann nicht geschrieben werden: " +
                                                    std::generic_category().message(errno ? errno : EIO));
    }

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace

// The date is replaced only where that keeps every other byte in place: an
// entry of count 20 whose value lies wholly inside the file, and a new value
// of exactly 19 characters. Anything else leaves the copy unchanged.
void TExif::planDateReplacement(const Entry& entry)
{
    const auto name = std::find(WriteNames.begin(), WriteNames.end(), "DateTimeOriginal");
    const auto index = static_cast<std::size_t>(name - WriteNames.begin());
    if (name == WriteNames.end() || index >= WriteValues.size())
        return;
    const std::string& value = WriteValues[index];
    const std::int64_t position = static_cast<std::int64_t>(TiffBase) + entry.value;
    const bool fits =
        entry.count == kDateCount && position >= 0 && position <= in_->size() - std::int64_t{kDateCount};
    if (!fits || value.size() != kDateLength) {
        if (tracing())
            trace({"DateTimeOriginal nicht ersetzt: Count ", entry.count, "  Position ", position,
                   "  neuer Wert: ", value});
        return;
    }
    patches_.push_back({position, value + '\0'});
}

void TExif::writeOutput()
{
    if (sink_) {
        copyPatched(*sink_);
        return;
    }
    TemporaryFile output{std::filesystem::path(OutFileName)};
    copyPatched([&](const std::uint8_t* data, std::size_t n) { output.write(data, n); });
    output.commitAs(OutFileName);
}

void TExif::copyPatched(const ByteSink& out)
{
    const std::int64_t size = in_->size();
    for (std::int64_t at = 0; at < size;) {
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(kCopyChunk), size - at));
        const auto source = in_->view(at, n);
        std::vector<std::uint8_t> chunk(source.begin(), source.end());
        for (const Patch& patch : patches_) {
            const std::int64_t from = std::max(at, patch.position);
            const std::int64_t to =
                std::min<std::int64_t>(at + static_cast<std::int64_t>(n),
                                       patch.position + static_cast<std::int64_t>(patch.bytes.size()));
            for (std::int64_t i = from; i < to; ++i)
                chunk[static_cast<std::size_t>(i - at)] =
                    static_cast<std::uint8_t>(patch.bytes[static_cast<std::size_t>(i - patch.position)]);
        }
        out(chunk.data(), chunk.size());
        at += static_cast<std::int64_t>(n);
    }
}

}  // namespace lumora
