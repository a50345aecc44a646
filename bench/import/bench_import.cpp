// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the import's copy phase: the "Import" button's run over a
// generated card (every copy under a temporary name, renamed into place,
// flushed to disk and size-checked), interleaved in the same run with its
// references over the same files, so that the noise of a shared machine hits
// all alike:
//  - without the check by content ("ImportPruefen" = "0") against
//    `cp --preserve=timestamps` followed by `sync`; target: at least 0.9;
//  - with it (each copy flushed, dropped from the page cache, read back from
//    the disk and compared) against the same `cp` + `sync` followed by a cold
//    re-read of every copy, as `dd iflag=direct bs=4M` does it (done here in
//    the program, so that the reference pays no process start per photo);
//    target: at least 0.7, i.e. the check costs no more than the bare
//    read-back;
//  - with a second archive ("Sicherungspfad"), without the check, against
//    two `cp --preserve=timestamps` runs followed by one `sync`; target: at
//    least 0.8. With the check, against the same followed by a cold re-read
//    of both copies. The bytes the run read (rchar of /proc/self/io) show
//    that each source is read once: the card once without the check, and
//    once more for each copy's read-back with it.
// Prints median throughputs and the ratios.
//
//   bench_import [--photos N] [--megabytes M] [--rounds R] [--folder DIR] [--second-folder DIR2]
// The card and the copies go to a temporary folder below DIR (default: the
// system's temporary folder), which should sit on the disk to be measured.
// The second archive, and the second cp run, go to one below DIR2 (default:
// /dev/shm), which must be another file system: the import refuses a second
// archive on the disk of the first or of the card.
#include "BenchOptions.h"
#include "ImportRun.h"
#include "QuietDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

struct Card {
    QStringList paths;
    qint64 bytes = 0;
};

// Photos of random bytes (nothing compresses or deduplicates them) with
// sizes spread around the mean, and an old modification time.
Card makeCard(const QString& folder, int photos, qint64 totalBytes)
{
    Card card;
    QRandomGenerator random(4711);
    const qint64 mean = totalBytes / photos;
    QByteArray bytes;
    for (int i = 0; i < photos; ++i) {
        const qint64 size = mean * 8 / 10 + qint64(random.bounded(quint32(mean * 4 / 10)));
        bytes.resize(size);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
        const QString path = folder + QStringLiteral("/IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        file.close();
        const struct timespec times[2] = {{1717243920, 0}, {1717243920, 0}};
        utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        card.paths << path;
        card.bytes += size;
    }
    return card;
}

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Starts each measurement from a clean disk: nothing of the card or of the
// previous round is still waiting to be written.
void settle()
{
    run(QStringLiteral("sync"), {});
}

// The bytes this process has read so far through read calls of any kind.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

struct Timed {
    double seconds = 0;
    qint64 bytesRead = 0;
};

// second: the root of a second archive; empty: none.
Timed importRun(const Card& card, const QString& root, bool checkContent, const QString& second = {})
{
    bench::QuietDialogs dialogs;
    bench::NoDesktop shell;
    AppState app(dialogs, shell);
    app.store = SettingsStore(root + QStringLiteral(".ini"));
    app.settings.JpgOrdner = QStringLiteral("jpg");
    app.settings.ImportPruefen = checkContent;
    for (const QString& path : card.paths) {
        TBildrecord& e = app.fileliste.append();
        e.Path = path;
        e.Kind = FileKind::Jpg;
        e.ImportFlag = ImportChoice::Import;
        e.TargetFolder = root + QStringLiteral("/import/jpg");
        e.TargetName = QFileInfo(path).fileName();
    }
    NamingState naming;
    naming.ImportFolder = QStringLiteral("import");
    const ImportRunInput input{root, NumberingMode::Manuell, false, app.fileliste.count(), second};

    QDir().mkpath(root);
    if (!second.isEmpty())
        QDir().mkpath(second);
    settle();
    const qint64 readBefore = bytesRead();
    const auto start = Clock::now();
    const ImportRunResult result = runImport(app, input, naming, {});
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (result.end == ImportRunEnd::Stopped || result.copied != card.paths.size()) {
        std::fprintf(stderr, "the import stopped after %d copies\n", result.copied);
        std::exit(1);
    }
    return {seconds, bytesRead() - readBefore};
}

// One cp run into each of roots, then one sync.
double cpAndSync(const Card& card, const QStringList& roots)
{
    for (const QString& root : roots)
        QDir().mkpath(root);
    settle();
    const auto start = Clock::now();
    for (const QString& root : roots) {
        if (!run(QStringLiteral("cp"),
                 QStringList{QStringLiteral("--preserve=timestamps")} + card.paths + QStringList{root})) {
            std::fprintf(stderr, "cp failed\n");
            std::exit(1);
        }
    }
    if (!run(QStringLiteral("sync"), {})) {
        std::fprintf(stderr, "sync failed\n");
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads every copy in root from the disk, past the page cache, in pieces of
// 4 MB; returns the seconds it took.
double coldReread(const Card& card, const QString& root)
{
    constexpr std::size_t kPiece = std::size_t(4) << 20;
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::aligned_alloc(4096, kPiece)),
                                                       &std::free);
    const auto start = Clock::now();
    for (const QString& path : card.paths) {
        const QString copy = root + u'/' + QFileInfo(path).fileName();
        const int fd = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_DIRECT | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(stderr, "cannot read %s directly\n", qPrintable(copy));
            std::exit(1);
        }
        ssize_t n = 0;
        while ((n = ::read(fd, buffer.get(), kPiece)) > 0) {
        }
        ::close(fd);
        if (n < 0) {
            std::fprintf(stderr, "cannot read %s directly\n", qPrintable(copy));
            std::exit(1);
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The copies must be the card's bytes with its times, or the figure means
// nothing.
void verify(const Card& card, const QString& folder)
{
    for (const QString& path : card.paths) {
        const QString copy = folder + u'/' + QFileInfo(path).fileName();
        QFile a(path);
        QFile b(copy);
        struct stat sa {};
        struct stat sb {};
        const bool same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                          a.readAll() == b.readAll() && stat(QFile::encodeName(path).constData(), &sa) == 0 &&
                          stat(QFile::encodeName(copy).constData(), &sb) == 0 &&
                          sa.st_mtim.tv_sec == sb.st_mtim.tv_sec && sa.st_mtim.tv_nsec == sb.st_mtim.tv_nsec;
        if (!same) {
            std::fprintf(stderr, "bad copy: %s\n", qPrintable(copy));
            std::exit(1);
        }
    }
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int photos = 420;
    int megabytes = 700;
    int rounds = 3;
    QString base = QDir::tempPath();
    QString secondBase = QStringLiteral("/dev/shm");
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--photos"))
            photos = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--megabytes"))
            megabytes = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--folder"))
            base = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--second-folder"))
            secondBase = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (photos < 1 || megabytes < 1 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: bench_import [--photos N] [--megabytes M] [--rounds R] [--folder DIR] "
                     "[--second-folder DIR2]\n");
        return 2;
    }

    QTemporaryDir work(base + QStringLiteral("/bench_import-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot create a folder below %s\n", qPrintable(base));
        return 1;
    }
    QTemporaryDir secondWork(secondBase + QStringLiteral("/bench_import-XXXXXX"));
    struct stat workDisk {};
    struct stat secondDisk {};
    if (!secondWork.isValid() || ::stat(QFile::encodeName(work.path()).constData(), &workDisk) != 0 ||
        ::stat(QFile::encodeName(secondWork.path()).constData(), &secondDisk) != 0 ||
        workDisk.st_dev == secondDisk.st_dev) {
        std::fprintf(stderr, "--second-folder must name a folder on another file system than %s\n",
                     qPrintable(base));
        return 1;
    }
    QDir().mkpath(work.filePath(QStringLiteral("card")));
    const Card card = makeCard(work.filePath(QStringLiteral("card")), photos, qint64(megabytes) << 20);
    std::printf("card: %d photos, %.0f MB in %s\n", photos, double(card.bytes) / (1 << 20),
                qPrintable(work.path()));

    std::vector<double> plain;    // the import without the check by content
    std::vector<double> checked;  // with it
    std::vector<double> cpSync;
    std::vector<double> cpSyncReread;
    std::vector<double> twoPlain;    // into two archives, without the check
    std::vector<double> twoChecked;  // with it
    std::vector<double> twoCpSync;   // two cp runs and one sync
    std::vector<double> twoCpSyncReread;
    qint64 twoPlainRead = 0;
    qint64 twoCheckedRead = 0;
    constexpr int kContenders = 6;
    for (int round = 0; round < rounds; ++round) {
        const QString plainRoot = work.filePath(QStringLiteral("plain"));
        const QString checkedRoot = work.filePath(QStringLiteral("checked"));
        const QString cpRoot = work.filePath(QStringLiteral("cp"));
        const QString secondRoot = secondWork.filePath(QStringLiteral("sicherung"));
        const QString cpSecondRoot = secondWork.filePath(QStringLiteral("cp2"));
        // Rotate who goes first, so that none always meets a warmer disk;
        // each one's copies go before the next starts.
        for (int turn = 0; turn < kContenders; ++turn) {
            const int who = (turn + round) % kContenders;
            QStringList copies;  // the folders of the copies, to verify
            QStringList roots;   // to remove afterwards
            if (who == 0) {
                roots = copies = {cpRoot};
                cpSync.push_back(cpAndSync(card, roots));
                cpSyncReread.push_back(cpSync.back() + coldReread(card, cpRoot));
            } else if (who == 1 || who == 2) {
                const QString root = who == 1 ? plainRoot : checkedRoot;
                roots = {root};
                copies = {root + QStringLiteral("/import/jpg")};
                (who == 1 ? plain : checked).push_back(importRun(card, root, who == 2).seconds);
            } else if (who == 3) {
                roots = copies = {cpRoot, cpSecondRoot};
                twoCpSync.push_back(cpAndSync(card, roots));
                twoCpSyncReread.push_back(twoCpSync.back() + coldReread(card, cpRoot) +
                                          coldReread(card, cpSecondRoot));
            } else {
                roots = {plainRoot, secondRoot};
                copies = {plainRoot + QStringLiteral("/import/jpg"),
                          secondRoot + QStringLiteral("/import/jpg")};
                const Timed timed = importRun(card, plainRoot, who == 5, secondRoot);
                (who == 4 ? twoPlain : twoChecked).push_back(timed.seconds);
                (who == 4 ? twoPlainRead : twoCheckedRead) = timed.bytesRead;
            }
            if (round == 0)
                for (const QString& folder : copies)
                    verify(card, folder);
            for (const QString& root : roots)
                QDir(root).removeRecursively();
        }
        std::printf(
            "round %d: import %.2f s, cp + sync %.2f s; checked import %.2f s, cp + sync + re-read "
            "%.2f s;\n         two archives %.2f s, two cp + sync %.2f s; checked %.2f s, two cp + sync + "
            "re-reads %.2f s\n",
            round + 1, plain.back(), cpSync.back(), checked.back(), cpSyncReread.back(), twoPlain.back(),
            twoCpSync.back(), twoChecked.back(), twoCpSyncReread.back());
        std::fflush(stdout);
    }

    const double mb = double(card.bytes) / (1 << 20);
    const auto rate = [&](const std::vector<double>& seconds) { return mb / bench::median(seconds); };
    std::printf("import run:                 %8.1f MB/s (median of %d)\n", rate(plain), rounds);
    std::printf("cp + sync:                  %8.1f MB/s\n", rate(cpSync));
    std::printf("throughput ratio:           %8.2f (target >= 0.90)\n", rate(plain) / rate(cpSync));
    std::printf("checked import run:         %8.1f MB/s\n", rate(checked));
    std::printf("cp + sync + cold re-read:   %8.1f MB/s\n", rate(cpSyncReread));
    std::printf("throughput ratio, checked:  %8.2f (target >= 0.70)\n", rate(checked) / rate(cpSyncReread));
    std::printf("two archives:               %8.1f MB/s of the card\n", rate(twoPlain));
    std::printf("two cp + sync:              %8.1f MB/s of the card\n", rate(twoCpSync));
    std::printf("throughput ratio, two:      %8.2f (target >= 0.80)\n", rate(twoPlain) / rate(twoCpSync));
    std::printf("two archives, checked:      %8.1f MB/s of the card\n", rate(twoChecked));
    std::printf("two cp + sync + re-reads:   %8.1f MB/s of the card\n", rate(twoCpSyncReread));
    std::printf("throughput ratio, two chk.: %8.2f\n", rate(twoChecked) / rate(twoCpSyncReread));
    std::printf("bytes read, two archives:   %8.1f MB = %.2f x the card (one read of each source)\n",
                double(twoPlainRead) / (1 << 20), double(twoPlainRead) / double(card.bytes));
    std::printf(
        "bytes read, two, checked:   %8.1f MB = %.2f x the card (the sources once, each copy once "
        "from the disk)\n",
        double(twoCheckedRead) / (1 << 20), double(twoCheckedRead) / double(card.bytes));
    return 0;
}
