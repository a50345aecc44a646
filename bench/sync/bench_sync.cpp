// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the synchronisation, each part against a reference measured in
// the same run on the same files, taking turns so that the noise of a shared
// machine hits both alike; only the ratios mean something here.
//
// 1. Building the list of two cards (--shots shots each, a JPG and a RAW
//    file per shot): reading both sources with thumbnails and arranging the
//    list, against the bare work of one metadata read (readmin) and one
//    thumbnail decode per photo. Target: at most 1.3.
// 2. The copy of two cards of --copy-shots shots each: plain, and with the
//    capture date rewritten in the copies of source 2, against
//    `cp --preserve=timestamps` of the same files followed by `sync`.
//    Targets: at least 0.9 plain, 0.8 with the rewrite.
//
//   bench_sync [--shots N] [--rounds N] [--copy-shots N] [--copy-raw-kib N] [--copy-rounds N]
#include "BenchOptions.h"
#include "Card.h"
#include "QuietDesktop.h"

#include "AppState.h"
#include "Settings.h"
#include "SyncCopy.h"
#include "SyncList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <exifvelden.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Output of the child process goes straight to the benchmark's own streams. The call waits without
// a timeout and returns true only for a normal exit with code 0. A program that cannot start makes
// waitForFinished return false.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString text(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// These are the RAW extensions and the folder and file naming settings that arrangeSyncList reads.
// main calls this once, before either benchmark.
void setUp(AppState& app)
{
    app.settings.RawExtension = QStringLiteral("raw,crw,cr2,erf,raf,3fr,fff,nef,nrw,rw2");
    BuildRawExtensionList(app.settings);
    app.settings.Ordnerformat = QStringLiteral("Importdatum-Prefix");
    app.settings.Fileformat = QStringLiteral("Prefix-Nummer");
    app.settings.Nummerformat = QStringLiteral("0000");
    app.settings.Separator = QStringLiteral("-");
}

// Names the list for copies below target.
SyncArrangement arrange(AppState& app, const Card& one, const Card& two, SyncList& list,
                        const QString& target)
{
    // The arrangement always uses the prefix Bench and the fixed date shown, with card one as the
    // first source and card two as the second.
    return arrangeSyncList(list,
                           {target,
                            QStringLiteral("Bench"),
                            QStringLiteral("2024-05-01"),
                            text(one.folder()),
                            text(two.folder()),
                            {OffsetDirection::Forward, 0, 1, 2, 3}},
                           app.settings, app.dialogs, app.logs);
}

// A failed read ends the process, so no timing is ever taken from a list that was not built.
SyncArrangement buildList(AppState& app, const Card& one, const Card& two, SyncList& list)
{
    if (!readSyncSources(app, {text(one.folder()), true}, {text(two.folder()), true}, list)) {
        std::fprintf(stderr, "the list could not be read\n");
        std::exit(1);
    }
    return arrange(app, one, two, list, text(one.archive()));
}

// Both cards use RAW files of 256 KiB. The file list puts card one first and then card two, so the
// bare reads cover the same files as the build.
void benchList(AppState& app, int shots, int rounds)
{
    std::printf("Generating two cards of %d JPG and %d RAW files each ...\n", shots, shots);
    std::fflush(stdout);
    const Card one(shots, 256 * 1024);
    const Card two(shots, 256 * 1024);
    std::vector<std::string> files = one.files();
    files.insert(files.end(), two.files().begin(), two.files().end());

    int thumbs = 0;
    const auto bare = [&] {
        // Reset on each run, so the printed count is the one from the last bare run.
        thumbs = 0;
        for (const std::string& file : files) {
            try {
                // An ExifError on one file is swallowed, so the loop goes on with the remaining
                // files as the scan would.
                if (ReadExifFile(app.ExifReader, file, ExifMode::ReadMin) && app.ExifReader.ThumbValid) {
                    const std::vector<std::uint8_t> thumbnail = app.ExifReader.TakeThumbnail();
                    QImage picture;
                    thumbs += picture.loadFromData(thumbnail.data(), static_cast<int>(thumbnail.size()));
                }
            } catch (const ExifError&) {
            }
        }
    };
    SyncList list;
    const auto build = [&] { buildList(app, one, two, list); };

    // One untimed run of each warms the page cache alike before timing starts.
    bare();
    build();
    std::vector<double> bareSeconds, buildSeconds;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            // Round 0 builds first, round 1 does the bare reads first, and so on, so neither side
            // always runs second.
            const bool buildTurn = (k + round) % 2 == 0;
            const auto start = Clock::now();
            buildTurn ? build() : bare();
            (buildTurn ? buildSeconds : bareSeconds).push_back(secondsSince(start));
        }
    }
    int listThumbs = 0;
    // The list's rows start at index 1. The count of photos is therefore size() - 1.
    for (std::size_t i = 1; i < list.size(); ++i)
        listThumbs += !list[i].ThumbPicture.isNull();
    const double bareMedian = bench::median(bareSeconds);
    const double buildMedian = bench::median(buildSeconds);
    std::printf("\n%zu files, median of %d rounds\n", files.size(), rounds);
    std::printf("bare reads + thumbnail decodes: %8.1f ms  (%d thumbnails)\n", bareMedian * 1e3, thumbs);
    std::printf("list built (read + arrange):    %8.1f ms  (%zu photos, %d thumbnails)\n", buildMedian * 1e3,
                list.size() - 1, listThumbs);
    std::printf("time ratio:                     %8.2f (target <= 1.30)\n\n", buildMedian / bareMedian);
}

// The arrangement and a sync of earlier writes happen before the clock starts, so the timed copy
// does not pay for dirty pages left by the previous turn.
double syncCopy(AppState& app, const Card& one, const Card& two, SyncList& list, const QString& root,
                bool rewrite)
{
    QDir().mkpath(root);
    const SyncArrangement arranged = arrange(app, one, two, list, root);
    run(QStringLiteral("sync"), {});
    const auto start = Clock::now();
    const SyncCopyResult result = runSyncCopy(app, list, {root, arranged.folderName, rewrite, {}});
    const double seconds = secondsSince(start);
    if (result.end != SyncCopyEnd::Done) {
        std::fprintf(stderr, "the copy stopped after %d photos\n", result.copied);
        std::exit(1);
    }
    return seconds;
}

// Each card into a folder of its own: both cameras number their files alike.
double cpAndSync(const QStringList (&paths)[2], const QString& root)
{
    // Card two's files go under /2 so that its IMG_nnnn names do not overwrite card one's under
    // /1.
    const QString folders[2] = {root + QStringLiteral("/1"), root + QStringLiteral("/2")};
    for (const QString& folder : folders)
        QDir().mkpath(folder);
    run(QStringLiteral("sync"), {});
    // The timed span covers both cp runs and the final sync. Each cp gets all the files of one
    // card in a single call.
    const auto start = Clock::now();
    for (int card = 0; card < 2; ++card) {
        if (!run(QStringLiteral("cp"), QStringList{QStringLiteral("--preserve=timestamps")} + paths[card] +
                                           QStringList{folders[card]})) {
            std::fprintf(stderr, "cp failed\n");
            std::exit(1);
        }
    }
    if (!run(QStringLiteral("sync"), {})) {
        std::fprintf(stderr, "sync failed\n");
        std::exit(1);
    }
    return secondsSince(start);
}

void benchCopy(AppState& app, int shots, int rawKib, int rounds)
{
    std::printf("Generating two cards of %d JPG and %d RAW files (%d KiB) each ...\n", shots, shots, rawKib);
    std::fflush(stdout);
    const Card one(shots, static_cast<std::size_t>(rawKib) * 1024);
    const Card two(shots, static_cast<std::size_t>(rawKib) * 1024);
    SyncList list;
    buildList(app, one, two, list);
    QStringList paths[2];
    qint64 bytes = 0;
    // The files are split by their source into the two cp argument lists. The byte total is the
    // size of every listed file, and mb is that total divided by 1 MiB.
    for (std::size_t i = 1; i < list.size(); ++i) {
        paths[list[i].Source == SyncSource::One ? 0 : 1] << list[i].FullPath;
        bytes += QFileInfo(list[i].FullPath).size();
    }
    const double mb = double(bytes) / (1 << 20);
    std::printf("%zu photos, %.0f MB\n", list.size() - 1, mb);

    // The copy folders lie under card one's root, so they go with it even if a turn stops early.
    const QString work = text(one.root());
    std::vector<double> plain, rewritten, reference;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 3; ++turn) {
            // The kinds rotate: round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0. Each kind therefore
            // takes each position in turn across the rounds.
            const int who = (turn + round) % 3;
            const QString root = work + QStringLiteral("/copy%1").arg(who);
            if (who == 0)
                plain.push_back(syncCopy(app, one, two, list, root, false));
            else if (who == 1)
                rewritten.push_back(syncCopy(app, one, two, list, root, true));
            else
                reference.push_back(cpAndSync(paths, root));
            // The copy is removed after every turn, so the next turn writes into an empty target
            // and the disk does not fill up over the rounds.
            QDir(root).removeRecursively();
        }
        // The three turns of a round cover all three kinds, so each vector's back() holds this
        // round's figure.
        std::printf("round %d: copy %.2f s, with new dates %.2f s, cp + sync %.2f s\n", round + 1,
                    plain.back(), rewritten.back(), reference.back());
        std::fflush(stdout);
    }
    // The rates are the fixed size divided by the median times. A ratio of rates such as plainRate
    // / cpRate therefore equals median(reference) / median(plain).
    const double cpRate = mb / bench::median(reference);
    const double plainRate = mb / bench::median(plain);
    const double rewriteRate = mb / bench::median(rewritten);
    std::printf("\nsync copy:             %8.1f MB/s (median of %d)\n", plainRate, rounds);
    std::printf("sync copy, new dates:  %8.1f MB/s\n", rewriteRate);
    std::printf("cp + sync:             %8.1f MB/s\n", cpRate);
    std::printf("ratio plain:           %8.2f (target >= 0.90)\n", plainRate / cpRate);
    std::printf("ratio with new dates:  %8.2f (target >= 0.80)\n", rewriteRate / cpRate);
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    const int shots = bench::intOption(argc, argv, "--shots", 500);
    const int rounds = bench::intOption(argc, argv, "--rounds", 9);
    const int copyShots = bench::intOption(argc, argv, "--copy-shots", 100);
    const int copyRawKib = bench::intOption(argc, argv, "--copy-raw-kib", 3072);
    const int copyRounds = bench::intOption(argc, argv, "--copy-rounds", 9);

    // The logs go to a temporary folder, not the user's cache.
    QTemporaryDir cache;
    // This is set before the application object exists, so everything that reads XDG_CACHE_HOME
    // sees the temporary folder. The folder is removed when cache goes out of scope at the end of
    // main.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QCoreApplication application(argc, argv);
    bench::QuietDialogs dialogs;
    bench::NoDesktop desktop;
    // One AppState serves both benchmarks, so the settings from setUp apply to the list build and
    // to the copies alike.
    AppState app(dialogs, desktop);
    setUp(app);

    // The list benchmark's cards are destroyed when it returns, before the copy benchmark
    // generates its own.
    benchList(app, shots, rounds);
    benchCopy(app, copyShots, copyRawKib, copyRounds);
    return 0;
}
