// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the reorganisation, each figure a ratio to a reference measured in
// the same run on the same files:
//  1. building the list for a master folder of N JPGs with N RAW and N JPG
//     companions, against the bare work: listing the three folders and one
//     "readmin" read per master (target <= 1.3);
//  2. the preview from an embedded thumbnail, per file (target <= 5 ms
//     median);
//  3. the eighth-size decode of a 24-megapixel JPEG without thumbnail,
//     against tjDecompress2 at 1/8 with TJFLAG_FASTDCT (target <= 1.1);
//  4. the main window's preview of a RAW row without EXIF thumbnail: its
//     embedded thumbnail found, read, decoded, turned upright and fitted into
//     the preview box, per file (target <= 5 ms median).
//
//   bench_reorg [--masters N] [--rounds N]
#include "BenchOptions.h"
#include "QuietDesktop.h"

#include "AppState.h"
#include "CameraFiles.h"
#include "FixtureBuilder.h"
#include "ImageLoader.h"
#include "RawLayouts.h"
#include "RawThumbnail.h"
#include "ReorgList.h"
#include "ReorgPreview.h"
#include "Settings.h"
#include "SourceWalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <exifvelden.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <turbojpeg.h>

namespace lumora {

using bench::intOption;
using bench::median;

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

CameraSettings camera(int shot)
{
    CameraSettings c;
    c.make = "Canon";
    c.model = "Canon EOS R6";
    c.orientation = 1;
    c.dateTimeOriginal = "2024:05:01 10:00:" + std::to_string(10 + shot % 50);
    c.exposureTime = "1/250";
    c.fNumber = 4.0;
    c.iso = 400;
    c.focalLength = 50;
    c.width = 5472;
    c.height = 3648;
    c.lens = "RF24-105mm F4 L IS USM";
    return c;
}

void write(const QString& path, const fixture::Bytes& bytes)
{
    fixture::writeFile(QFile::encodeName(path).toStdString(), bytes);
}

// The shoot: masters IMG_0001.JPG .. in the folder, the camera's RAW and JPG
// files of the same shots in raw/ and jpg/; every tenth shot was culled, so
// its companions have no master.
void writeShoot(const QDir& shoot, int masters)
{
    QDir().mkpath(shoot.filePath(QStringLiteral("raw")));
    QDir().mkpath(shoot.filePath(QStringLiteral("jpg")));
    const fixture::Bytes body = makeCameraJpeg(320, 213, 1);
    const fixture::Bytes thumbnail = makeCameraJpeg(160, 120, 2);
    const fixture::Bytes sensor = sensorData(64 * 1024);
    fixture::TiffOptions cr2;
    cr2.ifd0Offset = 16;
    cr2.cr2Header = true;
    for (int shot = 1; shot <= masters; ++shot) {
        const fixture::Ifd ifds = cameraIfds(camera(shot), thumbnail);
        const fixture::Bytes jpg = fixture::concat({{0xFF, 0xD8},
                                                    fixture::app1Exif(fixture::tiff(ifds)),
                                                    fixture::Bytes(body.begin() + 2, body.end())});
        const QString stem = QStringLiteral("IMG_%1").arg(shot, 4, 10, QLatin1Char('0'));
        write(shoot.filePath(stem + (shot % 10 ? QStringLiteral(".JPG") : QStringLiteral("_bearbeitet.JPG"))),
              jpg);
        write(shoot.filePath(QStringLiteral("jpg/") + stem + QStringLiteral(".JPG")), jpg);
        write(shoot.filePath(QStringLiteral("raw/") + stem + QStringLiteral(".CR2")),
              fixture::concat({fixture::tiff(ifds, cr2), sensor}));
    }
}

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// The reference: read the file and decode it at 1/8 with the fast method
// into a plain buffer, nothing else.
bool decodeEighthPlain(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<void, TjDeleter> tj(tjInitDecompress());
    auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colourspace) != 0)
        return false;
    const tjscalingfactor eighth{1, 8};
    const int w = TJSCALED(width, eighth), h = TJSCALED(height, eighth);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
    return tjDecompress2(tj.get(), data, size, pixels.data(), w, w * 4, h, TJPF_BGRA, TJFLAG_FASTDCT) == 0;
}

// RAW files as three makers lay them out, each with a 160 x 120 thumbnail (a
// NEF's is an RGB strip) beside a 1620 x 1080 preview and 4 MB of sensor
// data behind, turned as a camera held upright writes them.
QStringList writeRawShots(const QDir& folder, int perLayout)
{
    QDir().mkpath(folder.path());
    fixture::RawContent content;
    content.preview = makeCameraJpeg(1620, 1080, 4);
    content.thumbnail = makeCameraJpeg(160, 120, 5);
    content.orientation = 6;
    content.sensorWidth = 2048;
    content.sensorHeight = 1024;
    const fixture::Bytes files[] = {fixture::cr2File(content), fixture::nefFile(content),
                                    fixture::arwFile(content)};
    const QString extensions[] = {QStringLiteral(".CR2"), QStringLiteral(".NEF"), QStringLiteral(".ARW")};
    QStringList paths;
    for (int shot = 1; shot <= perLayout; ++shot)
        for (int layout = 0; layout < 3; ++layout) {
            paths << folder.filePath(QStringLiteral("RAW_%1").arg(shot, 4, 10, QLatin1Char('0')) +
                                     extensions[layout]);
            write(paths.back(), files[layout]);
        }
    return paths;
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    const int masters = intOption(argc, argv, "--masters", 2000);
    const int rounds = intOption(argc, argv, "--rounds", 11);
    QTemporaryDir root;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root.filePath(QStringLiteral("cache"))));
    QCoreApplication application(argc, argv);

    std::printf("Writing %d masters with %d RAW and %d JPG companions ...\n", masters, masters, masters);
    std::fflush(stdout);
    const QDir shoot(root.filePath(QStringLiteral("shoot")));
    writeShoot(shoot, masters);

    bench::QuietDialogs dialogs;
    bench::NoDesktop desktop;
    AppState app(dialogs, desktop);
    app.settings.RawExtension = QStringLiteral("raw,crw,cr2,erf,raf,3fr,fff,nef,nrw,rw2");
    BuildRawExtensionList(app.settings);
    app.logs.StartExifLog();
    const ReorgFolders folders{shoot.path(), shoot.filePath(QStringLiteral("raw")),
                               shoot.filePath(QStringLiteral("jpg"))};

    // 1. The list against the bare work, taking turns so that drift on the
    //    machine hits both alike; the median of the rounds' ratios counts.
    int read = 0;
    const auto bare = [&] {
        app.logs.TruncateExifLog();
        read = 0;
        const SourceListing listing = SourceFiles(folders.master, false);
        SourceFiles(folders.raw, false);
        SourceFiles(folders.jpg, false);
        for (const QString& path : listing.paths) {
            try {
                read +=
                    ReadExifFile(app.ExifReader, QFile::encodeName(path).toStdString(), ExifMode::ReadMin);
            } catch (const ExifError&) {
            }
        }
    };
    ReorgBuildResult result;
    const auto build = [&] {
        app.logs.TruncateExifLog();
        result = buildReorgList(app, folders);
    };
    bare();
    build();
    std::vector<double> bareSeconds, buildSeconds, ratios;
    for (int round = 0; round < rounds; ++round) {
        const bool buildFirst = round % 2 == 0;
        const double first = secondsOf(buildFirst ? std::function<void()>(build) : bare);
        const double second = secondsOf(buildFirst ? std::function<void()>(bare) : build);
        buildSeconds.push_back(buildFirst ? first : second);
        bareSeconds.push_back(buildFirst ? second : first);
        ratios.push_back(buildSeconds.back() / bareSeconds.back());
    }
    std::printf("\n%d masters, %d RAW, %d JPG; %d marked for deletion; median of %d rounds\n",
                result.counts.masters, result.counts.raws, result.counts.jpgs,
                result.counts.deleteRaw + result.counts.deleteJpg, rounds);
    std::printf("  bare work (list 3 folders, readmin per master) %8.1f ms\n", median(bareSeconds) * 1e3);
    std::printf("  buildReorgList                                 %8.1f ms\n", median(buildSeconds) * 1e3);
    std::printf("  list / bare work %6.2f x   (target <= 1.3)\n", median(ratios));

    // 2. The preview of masters with an embedded thumbnail.
    std::vector<double> previewSeconds;
    const QStringList paths = SourceFiles(folders.master, false).paths;
    for (int i = 0; i < std::min<int>(300, static_cast<int>(paths.size())); ++i) {
        ReorgPreview preview;
        previewSeconds.push_back(secondsOf([&] { preview = reorgPreview(app.ExifReader, paths[i]); }));
        if (!preview.fromThumbnail || preview.picture.isNull()) {
            std::fprintf(stderr, "no thumbnail preview for %s\n", qPrintable(paths[i]));
            return 1;
        }
    }
    std::printf(
        "\nthumbnail preview (readmin + thumbnail) %6.2f ms median over %zu files   (target <= 5 ms)\n",
        median(previewSeconds) * 1e3, previewSeconds.size());

    // 3. A 24-megapixel photo without thumbnail at an eighth of its size.
    const QString photo = root.filePath(QStringLiteral("photo.jpg"));
    write(photo, makeCameraJpeg(6000, 4000, 3));
    std::vector<double> plainSeconds, eighthSeconds, eighthRatios;
    decodeEighthPlain(photo);
    decodeEighth(photo);
    for (int round = 0; round < rounds * 3; ++round) {
        bool ok = true;
        const bool oursFirst = round % 2 == 0;
        const auto ours = [&] { ok = ok && !decodeEighth(photo).isNull(); };
        const auto plain = [&] { ok = ok && decodeEighthPlain(photo); };
        const double first = secondsOf(oursFirst ? std::function<void()>(ours) : plain);
        const double second = secondsOf(oursFirst ? std::function<void()>(plain) : ours);
        if (!ok) {
            std::fprintf(stderr, "decoding %s failed\n", qPrintable(photo));
            return 1;
        }
        eighthSeconds.push_back(oursFirst ? first : second);
        plainSeconds.push_back(oursFirst ? second : first);
        eighthRatios.push_back(eighthSeconds.back() / plainSeconds.back());
    }
    std::printf("\n6000 x 4000 JPEG at 1/8, median of %d rounds\n", rounds * 3);
    std::printf("  tjDecompress2 1/8 FASTDCT into a buffer %7.2f ms\n", median(plainSeconds) * 1e3);
    std::printf("  decodeEighth                            %7.2f ms\n", median(eighthSeconds) * 1e3);
    std::printf("  decodeEighth / tjDecompress2 %6.2f x   (target <= 1.1)\n", median(eighthRatios));

    // 4. The main window's preview box (320 x 220) for RAW rows.
    const QStringList raws = writeRawShots(QDir(root.filePath(QStringLiteral("raws"))), 40);
    std::vector<double> rawSeconds;
    for (const QString& path : raws) {
        QImage shown;
        rawSeconds.push_back(secondsOf([&] {
            const RawThumbnail raw = DecodeRawThumbnail(path);
            shown = RotatePicture(raw.picture, raw.orientation)
                        .scaled(QSize(320, 220), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }));
        if (shown.isNull() || shown.height() <= shown.width()) {
            std::fprintf(stderr, "no upright thumbnail for %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf(
        "\nmain-window preview of a RAW row (CR2, NEF, ARW with thumbnail, 4 MB each) %6.2f ms median "
        "over %zu files   (target <= 5 ms)\n",
        median(rawSeconds) * 1e3, rawSeconds.size());
    app.logs.CloseExifLog();
    return read == masters ? 0 : 1;
}
