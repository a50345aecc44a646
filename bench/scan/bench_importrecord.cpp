// SPDX-License-Identifier: GPL-3.0-or-later
// What looking up the record of imports adds to the source scan: the scan
// of a generated card alone against the scan followed by the lookup, in
// turns in the same run. The record holds every photo of the card, so that
// each one is confirmed by its quick hash (the worst case: a card scanned
// again), and a history of other cards whose names repeat the card's (a
// camera's counter runs from IMG_0001 to IMG_9999 and starts again).
// Beside it, what the first 64 KiB of every file, read and hashed, would
// cost instead of the thumbnail as the quick hash.
//
//   bench_importrecord [--shots N] [--rounds N] [--others N]
#include "BenchOptions.h"
#include "ScanBench.h"

#include "AppState.h"
#include "ContentHash.h"
#include "ImportRecord.h"
#include "SourceScan.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace lumora;

namespace {
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

int main(int argc, char** argv)
{
    const int shots = bench::intOption(argc, argv, "--shots", 500);
    const int rounds = bench::intOption(argc, argv, "--rounds", 15);
    const int others = bench::intOption(argc, argv, "--others", 100000);

    std::printf("Generating a card of %d JPG and %d RAW files ...\n", shots, shots);
    std::fflush(stdout);
    const Card card(shots, std::size_t{1024} * 1024);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QString::fromStdString((card.root() / "cache").string())));
    QCoreApplication application(argc, argv);

    ScanBench bench(card);
    AppState& app = bench.app;
    const ScanInput& input = bench.input;

    ImportRecord record(bench.dialogs,
                        QString::fromStdString((card.root() / "record" / "importiert.sqlite").string()));
    const auto fillStart = Clock::now();
    scanSource(app, input);
    std::vector<ImportedPhoto> rows;
    rows.reserve(static_cast<std::size_t>(others + app.fileliste.lastIndex()));
    for (int i = 0; i < others; ++i)
        rows.push_back(
            {QStringLiteral("IMG_%1.%2").arg(i % 10000, 4, 10, QLatin1Char('0')).arg(i % 2 ? "CR2" : "JPG"),
             1'000'000 + i,
             QStringLiteral("2023:%1:01 10:00:00").arg(1 + i / 10000 % 12, 2, 10, QLatin1Char('0')),
             static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(i)});
    for (int i = 1; i <= app.fileliste.lastIndex(); ++i) {
        const TBildrecord& e = app.fileliste[i];
        rows.push_back({e.FileName, e.FileSize, CaptureKey(e), QuickHash(e).value_or(0), std::uint64_t(i)});
    }
    record.add(rows);
    const double fill = secondsSince(fillStart);

    // The first lookup of a program run opens the record and reads its rows.
    double firstLookup = 0;
    {
        ImportRecord fresh(bench.dialogs,
                           QString::fromStdString((card.root() / "record" / "importiert.sqlite").string()));
        scanSource(app, input);
        const auto start = Clock::now();
        fresh.markImported(app.fileliste);
        firstLookup = secondsSince(start);
    }

    int found = 0;
    std::vector<double> lookups;
    const auto scan = [&] { scanSource(app, input); };
    const auto scanAndLookUp = [&] {
        scanSource(app, input);
        const auto start = Clock::now();
        record.markImported(app.fileliste);
        lookups.push_back(secondsSince(start));
        found = 0;
        for (int i = 1; i <= app.fileliste.lastIndex(); ++i)
            found += app.fileliste[i].AlreadyImported;
    };
    // The alternative quick hash: the first 64 KiB of every file.
    const auto headHashes = [&] {
        std::uint64_t sum = 0;
        for (int i = 1; i <= app.fileliste.lastIndex(); ++i) {
            QFile file(app.fileliste[i].Path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray head = file.read(qint64{64} * 1024);
            ContentHash hash;
            hash.add(head.constData(), static_cast<std::size_t>(head.size()));
            sum += hash.value();
        }
        return sum;
    };

    // One untimed round each warms the page cache alike; then they take
    // turns, so that drift on the machine hits both.
    scan();
    scanAndLookUp();
    std::vector<double> plain, withLookup, heads, ratios, headRatios;
    for (int round = 0; round < rounds; ++round) {
        const bool lookupFirst = round % 2 == 1;
        double a = 0, b = 0;
        for (int k = 0; k < 2; ++k) {
            const bool lookupTurn = (k == 0) == lookupFirst;
            const auto start = Clock::now();
            lookupTurn ? scanAndLookUp() : scan();
            (lookupTurn ? b : a) = secondsSince(start);
        }
        const auto start = Clock::now();
        headHashes();
        const double h = secondsSince(start);
        plain.push_back(a);
        withLookup.push_back(b);
        heads.push_back(h);
        ratios.push_back(b / a);
        headRatios.push_back((a + h) / a);
    }
    app.logs.CloseExifLog();

    const int files = app.fileliste.lastIndex();
    std::size_t thumbnailBytes = 0;
    for (int i = 1; i <= files; ++i)
        thumbnailBytes += app.fileliste[i].Thumbnail.size();
    std::printf(
        "\n%d files with thumbnails of %zu bytes on average, record of %zu rows (filled in %.0f ms), "
        "median of %d rounds\n\n",
        files, thumbnailBytes / static_cast<std::size_t>(files), rows.size(), fill * 1e3, rounds);
    std::printf("%-44s %10s %10s\n", "", "ms", "us/file");
    std::printf("%-44s %10.1f %10.1f\n", "scan (scanSource)", bench::median(plain) * 1e3,
                bench::median(plain) / files * 1e6);
    std::printf("%-44s %10.1f %10.1f   %d of %d found\n", "scan + record lookup (thumbnail hash)",
                bench::median(withLookup) * 1e3, bench::median(withLookup) / files * 1e6, found, files);
    std::printf("%-44s %10.1f %10.1f\n", "  of which the lookup", bench::median(lookups) * 1e3,
                bench::median(lookups) / files * 1e6);
    std::printf("%-44s %10.1f\n", "first lookup of a run (opens, reads the rows)", firstLookup * 1e3);
    std::printf("%-44s %10.1f %10.1f\n", "first 64 KiB of each file read and hashed",
                bench::median(heads) * 1e3, bench::median(heads) / files * 1e6);
    // The lookup timed on its own is the steadier figure: two whole scans
    // differ by more than it costs from one run to the next here.
    std::printf("\nlookup / scan                  %6.3f x   (target <= 0.05)\n",
                bench::median(lookups) / bench::median(plain));
    std::printf("scan with lookup / scan        %6.3f x   (median of the rounds' ratios)\n",
                bench::median(ratios));
    std::printf("scan with 64 KiB hashes / scan %6.3f x   (the quick hash not chosen)\n",
                bench::median(headRatios));
    if (found != files) {
        std::fprintf(stderr, "the lookup did not find every photo of the card\n");
        return 1;
    }
    return 0;
}
