// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the full-screen viewer on RAW files without a JPG partner, at
// 1920 x 1080: from the key press to the painted frame, as bench_viewer
// measures JPGs. The files are 25 MB each (CR2, NEF and ARW layouts) with a
// 24-megapixel JPEG preview at their very end, behind the sensor data. The
// references are measured in the same run, interleaved round by round with
// the viewer's steps:
//   tjDecompress2          one decode of the preview's bytes, held in memory
//   read + tjDecompress2   open the RAW file, read just the preview's bytes,
//                          decode them
// Targets:
//   next RAW photo, read ahead       median <= 16 ms and <= 0.15 x tjDecompress2
//   next RAW photo, not read ahead   median <= 1.15 x (read + tjDecompress2)
//
//   bench_rawviewer [--rounds N]
#include "EmbeddedImages.h"
#include "RawLayouts.h"
#include "TurboPhoto.h"
#include "ViewerBench.h"

#include <QScreen>

#include <cstdio>
#include <functional>
#include <vector>

using namespace lumora;
using bench::Clock;
using bench::msSince;
using bench::Row;
using bench::Viewer;

namespace {

constexpr std::size_t kRawFileSize = 25'000'000;
constexpr std::uint32_t kSensorWidth = 6144;

struct Layout {
    const char* name;
    std::function<fixture::Bytes(const fixture::RawContent&)> build;
    std::size_t sensorBitsPerPixel;  // as the layout stores its filler
};

// A RAW file of kRawFileSize bytes whose preview comes last, and where its
// preview's bytes lie.
QString writeRaw(const QTemporaryDir& dir, const QString& name, const Layout& layout,
                 const fixture::Bytes& preview, EmbeddedImage* where)
{
    fixture::RawContent content;
    content.preview = preview;
    content.previewLast = true;
    content.sensorWidth = kSensorWidth;
    content.sensorHeight = static_cast<std::uint32_t>((kRawFileSize - preview.size()) * 8 /
                                                      (kSensorWidth * layout.sensorBitsPerPixel));
    const fixture::Bytes raw = layout.build(content);
    const QString path = bench::writePhoto(
        dir, name, QByteArray(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size())));
    *where = {};
    for (const EmbeddedImage& image : FindEmbeddedImages(path.toStdString()).images)
        if (image.fault == EmbeddedFault::None && image.length > where->length)
            *where = image;
    if (where->length != preview.size() || where->offset + where->length != raw.size()) {
        std::fprintf(stderr, "%s: the preview is not the file's last bytes\n", layout.name);
        std::exit(1);
    }
    return path;
}

// Just the preview's bytes, as a reader that knows where they are gets them.
QByteArray readPreview(const QString& path, const EmbeddedImage& preview)
{
    QFile in(path);
    QByteArray bytes(static_cast<qsizetype>(preview.length), Qt::Uninitialized);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        !in.seek(static_cast<qint64>(preview.offset)) || in.read(bytes.data(), bytes.size()) != bytes.size())
        return {};
    return bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    bench::useFullHdScreen(dir);
    QApplication application(argc, argv);
    const int rounds = bench::intOption(argc, argv, "--rounds", 15);
    if (QGuiApplication::primaryScreen()->geometry().size() != QSize(1920, 1080)) {
        std::fprintf(stderr, "the offscreen screen is not 1920 x 1080\n");
        return 1;
    }

    const QByteArray photo = bench::makePhoto(6000, 4000);
    const fixture::Bytes preview(photo.begin(), photo.end());
    const Layout layouts[] = {{"CR2", fixture::cr2File, 16},
                              {"NEF", fixture::nefFile, 12},
                              {"ARW", fixture::arwFile, 16},
                              {"CR2", fixture::cr2File, 16}};
    std::vector<QString> raws;
    std::vector<EmbeddedImage> previews;
    for (const Layout& layout : layouts) {
        EmbeddedImage where;
        raws.push_back(
            writeRaw(dir, QStringLiteral("IMG_%1.%2").arg(raws.size() + 1).arg(QLatin1String(layout.name)),
                     layout, preview, &where));
        previews.push_back(where);
    }

    Row decode{"tjDecompress2 of the preview", {}, ""};
    Row readDecode{"read + tjDecompress2", {}, ""};
    Row readAhead{"next RAW photo, read ahead", {}, "<= 16 ms, <= 0.15x decode"};
    Row onDemand{"next RAW photo, not read ahead", {}, "<= 1.15x read+decode"};

    Viewer viewer(raws);
    const auto readAheadAll = [&] {
        for (int i = 1; i <= viewer.app.fileliste.lastIndex(); ++i)
            viewer.readAhead.readFoto(i);
    };
    // A step that shows nothing (a preview not found, a decode that failed)
    // would be fast for the wrong reason.
    const auto timedStep = [&](Row& row) {
        const int before = viewer.grid.currentRow();
        const auto start = Clock::now();
        viewer.step();
        row.ms.push_back(msSince(start));
        const int now = viewer.grid.currentRow();
        if (now == before || !viewer.app.fileliste[now].ImageLoaded ||
            viewer.window.visibleImage()->picture().isNull()) {
            std::fprintf(stderr, "the viewer did not show %s\n", qPrintable(viewer.app.fileliste[now].Path));
            std::exit(1);
        }
    };
    readAheadAll();
    viewer.open();
    viewer.window.setFocus();
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        if (!bench::decodePlainBytes(photo))
            return 1;
        decode.ms.push_back(msSince(start));

        start = Clock::now();
        if (!bench::decodePlainBytes(readPreview(raws.front(), previews.front())))
            return 1;
        readDecode.ms.push_back(msSince(start));

        readAheadAll();  // as the thread leaves them
        timedStep(readAhead);

        viewer.readAhead.FreeAllImages();  // nothing read ahead: the step extracts and decodes
        timedStep(onDemand);
    }
    viewer.window.hide();

    for (std::size_t i = 0; i < raws.size(); ++i)
        std::printf("%s: %.1f MB, preview %.2f MB at offset %.1f MB\n", qPrintable(raws[i].section(u'/', -1)),
                    static_cast<double>(QFile(raws[i]).size()) / 1e6,
                    static_cast<double>(previews[i].length) / 1e6,
                    static_cast<double>(previews[i].offset) / 1e6);

    std::printf(
        "RAW files of %.0f MB, 24-megapixel preview at the end, at 1920 x 1080, %d rounds "
        "(offscreen, synchronous repaint):\n",
        static_cast<double>(kRawFileSize) / 1e6, rounds);
    std::printf("  %-32s %10s %14s %14s   %s\n", "", "median", "x decode", "x read+decode", "target");
    for (const Row* row : {&decode, &readDecode, &readAhead, &onDemand})
        std::printf("  %-32s %7.1f ms %13.3fx %13.3fx   %s\n", row->name, bench::median(row->ms),
                    bench::median(row->ms) / bench::median(decode.ms),
                    bench::median(row->ms) / bench::median(readDecode.ms), row->target);
    return 0;
}
