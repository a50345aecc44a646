// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the metadata reader over a generated camera corpus, against
// libexiv2 reading the same fields and against the I/O floor, all measured in
// the same run on the same files. Prints files per second and ratios; the
// machines here are shared, so only the ratios mean something.
//
//   bench_metadata [--jpeg N] [--raw N] [--rounds N]
#include "BenchOptions.h"
#include "Corpus.h"
#include "Exiv2Reader.h"
#include "exifvelden.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace lumora {

using bench::intOption;
using bench::median;

namespace {

using Clock = std::chrono::steady_clock;

// What each contender saw, so that a reader that skipped its work stands out.
struct Seen {
    int dates = 0;
    int thumbnails = 0;
    int keywordFiles = 0;
    int errors = 0;
};

struct Contender {
    const char* name;
    std::function<void(const std::string&, Seen&)> read;
    std::vector<double> seconds;
    Seen seen;
};

// The floor: what any reader pays at least to look at a file's metadata area.
void readFloor(const std::string& path, Seen& seen)
{
    static std::vector<char> buffer(64 * 1024);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ++seen.errors;
        return;
    }
    if (read(fd, buffer.data(), buffer.size()) <= 0)
        ++seen.errors;
    close(fd);
}

void readOurs(TExif& reader, ExifMode mode, const std::string& path, Seen& seen)
{
    try {
        ReadExifFile(reader, path, mode);
        seen.dates += !reader.DateTimeOriginal.empty();
        seen.thumbnails += reader.ThumbValid;
        seen.keywordFiles += !reader.Keywords.empty() && !reader.Keyword.empty();
    } catch (const ExifError&) {
        ++seen.errors;
    }
}

void readExiv2(const std::string& path, Seen& seen)
{
    try {
        const Exiv2Fields fields = readWithExiv2(path);
        seen.dates += !fields.dateTimeOriginal.empty();
        seen.thumbnails += fields.thumbnailBytes > 0;
        seen.keywordFiles += !fields.keywords.empty() && !fields.subjects.empty();
    } catch (const std::exception&) {
        ++seen.errors;
    }
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    const int jpegCount = intOption(argc, argv, "--jpeg", 400);
    const int rawCount = intOption(argc, argv, "--raw", 40);
    const int rounds = intOption(argc, argv, "--rounds", 7);

    std::printf("Generating %d JPEG and %d RAW files ...\n", jpegCount, rawCount);
    std::fflush(stdout);
    const Corpus corpus(jpegCount, rawCount);
    const auto& files = corpus.files();
    initExiv2();

    // The program writes the log to a real file during every read.
    FileLogSink log;
    log.open((corpus.folder() / "Exif.log").string());
    TExif reader;
    reader.SetLogSink(&log);
    // Without a log, to show what the trace costs.
    TExif quietReader;

    std::vector<Contender> contenders = {
        {"I/O floor (open, 64 KiB, close)", readFloor, {}, {}},
        {"Lumora readmin",
         [&](const std::string& p, Seen& s) { readOurs(reader, ExifMode::ReadMin, p, s); },
         {},
         {}},
        {"Lumora readall",
         [&](const std::string& p, Seen& s) { readOurs(reader, ExifMode::ReadAll, p, s); },
         {},
         {}},
        {"libexiv2 (same fields + thumbnail)", readExiv2, {}, {}},
        {"Lumora readmin, no log",
         [&](const std::string& p, Seen& s) { readOurs(quietReader, ExifMode::ReadMin, p, s); },
         {},
         {}},
    };

    // One untimed round warms the page cache for everyone alike; then the
    // contenders take turns in a rotating order, so drift hits all of them.
    for (auto& c : contenders)
        for (const auto& file : files)
            c.read(file, c.seen);
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < contenders.size(); ++k) {
            Contender& c = contenders[(k + round) % contenders.size()];
            Seen seen;
            log.truncate();
            const auto start = Clock::now();
            for (const auto& file : files)
                c.read(file, seen);
            c.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    log.close();

    const double n = static_cast<double>(files.size());
    std::printf("\n%zu files (%d JPEG, %zu RAW), median of %d rounds\n\n", files.size(), corpus.jpegCount(),
                files.size() - corpus.jpegCount(), rounds);
    std::printf("%-36s %12s %12s   %s\n", "reader", "files/s", "us/file", "dates thumbs keywords errors");
    for (const auto& c : contenders) {
        const double t = median(c.seconds);
        std::printf("%-36s %12.0f %12.1f   %5d %6d %8d %6d\n", c.name, n / t, t / n * 1e6, c.seen.dates,
                    c.seen.thumbnails, c.seen.keywordFiles, c.seen.errors);
    }

    const double floor = median(contenders[0].seconds);
    const double readmin = median(contenders[1].seconds);
    const double readall = median(contenders[2].seconds);
    const double exiv2 = median(contenders[3].seconds);
    std::printf("\nreadmin speed / libexiv2  %6.2f x   (target >= 5)\n", exiv2 / readmin);
    std::printf("readmin cost  / I/O floor %6.2f x   (target <= 3)\n", readmin / floor);
    std::printf("readall speed / libexiv2  %6.2f x   (target >= 3)\n", exiv2 / readall);
    return 0;
}
