// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the source scan over a generated card against the bare metadata
// reads of the same files, both measured in the same run with the same reader
// and the same metadata log. The scan adds the folder walk, the records, the
// thumbnails taken over, the two sorts and the filter; only the ratio means
// something on the shared machines here.
//
//   bench_scan [--shots N] [--rounds N] [--raw-kib N]
#include "BenchOptions.h"
#include "ScanBench.h"

#include "SourceScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <exifvelden.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace lumora {

using bench::intOption;
using bench::median;

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    const int shots = intOption(argc, argv, "--shots", 500);
    const int rounds = intOption(argc, argv, "--rounds", 15);
    const int rawKib = intOption(argc, argv, "--raw-kib", 1024);

    std::printf("Generating a card of %d JPG and %d RAW files ...\n", shots, shots);
    std::fflush(stdout);
    const Card card(shots, static_cast<std::size_t>(rawKib) * 1024);
    // The metadata log goes to the benchmark's folder, not the user's cache.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QString::fromStdString((card.root() / "cache").string())));
    QCoreApplication application(argc, argv);

    ScanBench bench(card);
    AppState& app = bench.app;
    const ScanInput& input = bench.input;

    int dated = 0;
    const auto bareReads = [&] {
        app.logs.TruncateExifLog();
        dated = 0;
        for (const std::string& file : card.files()) {
            try {
                if (ReadExifFile(app.ExifReader, file, ExifMode::ReadMin))
                    dated += !app.ExifReader.DateTimeOriginal.empty();
            } catch (const ExifError&) {
            }
        }
    };
    ScanResult result;
    const auto scan = [&] { result = scanSource(app, input); };

    // One untimed round each warms the page cache alike; then the two take
    // turns, so drift on the machine hits both.
    bareReads();
    scan();
    std::vector<double> bareSeconds, scanSeconds;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool scanTurn = (k + round) % 2 == 0;
            const auto start = Clock::now();
            scanTurn ? scan() : bareReads();
            (scanTurn ? scanSeconds : bareSeconds)
                .push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    app.logs.CloseExifLog();

    int thumbnails = 0, scanDated = 0;
    for (int i = 1; i <= app.fileliste.lastIndex(); ++i) {
        thumbnails += app.fileliste[i].ThumbValid;
        scanDated += !app.fileliste[i].AufnahmedatumZeit.isEmpty();
    }
    const double n = static_cast<double>(card.files().size());
    const double bare = median(bareSeconds);
    const double full = median(scanSeconds);
    std::printf("\n%zu files in %d folders, RAW files of %d KiB, median of %d rounds\n\n",
                card.files().size(), (shots + 99) / 100, rawKib, rounds);
    std::printf("%-34s %10s %10s   %s\n", "", "ms", "us/file", "photos dated thumbs");
    std::printf("%-34s %10.1f %10.1f   %6zu %5d %6s\n", "bare reads (readmin)", bare * 1e3, bare / n * 1e6,
                card.files().size(), dated, "-");
    std::printf("%-34s %10.1f %10.1f   %6d %5d %6d\n", "scan (scanSource)", full * 1e3, full / n * 1e6,
                app.fileliste.lastIndex(), scanDated, thumbnails);
    // Each round's two runs follow each other closely, so their ratio sees
    // the same load on the machine; the median of these ratios is the figure.
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round)
        ratios.push_back(scanSeconds[static_cast<size_t>(round)] / bareSeconds[static_cast<size_t>(round)]);
    std::printf("\nscan cost / bare reads %6.2f x   (target <= 1.25; median of the rounds' ratios)\n",
                median(ratios));
    if (result.end != ScanEnd::Done || app.fileliste.lastIndex() != static_cast<int>(card.files().size())) {
        std::fprintf(stderr, "the scan did not list every file of the card\n");
        return 1;
    }
    return 0;
}
