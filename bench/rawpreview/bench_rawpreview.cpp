// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the RAW preview extraction: RAW files (CR2 and NEF layouts) of
// 25 MB whose preview (a 5760 x 3840 JPEG, as a full-frame camera writes it)
// sits at the very end,
// so that reading the file whole would show. Contenders, interleaved round
// by round so that the noise of a shared machine hits all alike:
//   reference   open, seek, read just the preview's bytes, close
//   extraction  ExtractRawPreview (our own walk of the TIFF directories)
//   LibRaw      open_file + unpack_thumb through PreviewFromLibRaw
// Prints median and fastest times, their ratios to the reference (target
// for the extraction: at most 1.2) and the bytes each one read
// (/proc/self/io rchar), which must stay near the preview's size.
//
//   bench_rawpreview [--rounds N]
#include "BenchOptions.h"
#include "EmbeddedImages.h"
#include "RawLayouts.h"
#include "RawPreview.h"
#include "RawPreviewSources.h"
#include "TurboPhoto.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes this process has read through system calls so far.
long long bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

struct Contender {
    const char* name;
    std::function<bool()> run;
    std::vector<double> times;
    long long bytes = 0;  // of the last run
};

struct RawFile {
    const char* layout;
    QString path;
    EmbeddedImage preview;
};

RawFile writeRaw(const QTemporaryDir& dir, const char* layout, const fixture::Bytes& raw)
{
    RawFile file{layout, dir.filePath(QString::fromLatin1(layout)), {}};
    fixture::writeFile(file.path.toStdString(), raw);
    for (const EmbeddedImage& image : FindEmbeddedImages(file.path.toStdString()).images)
        if (image.fault == EmbeddedFault::None && image.length > file.preview.length)
            file.preview = image;
    return file;
}

void measure(const RawFile& file, int rounds)
{
    const auto reference = [&] {
        QFile in(file.path);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            !in.seek(static_cast<qint64>(file.preview.offset)))
            return false;
        QByteArray bytes(static_cast<qsizetype>(file.preview.length), Qt::Uninitialized);
        return in.read(bytes.data(), bytes.size()) == bytes.size();
    };
    const auto extraction = [&] {
        const auto result = ExtractRawPreview(file.path, PreviewSize::Largest);
        return result.preview && result.preview->jpeg.size() == static_cast<qsizetype>(file.preview.length);
    };
    const auto libRaw = [&] {
        const auto result = rawpreview::PreviewFromLibRaw(file.path);
        return result.preview && result.preview->jpeg.size() == static_cast<qsizetype>(file.preview.length);
    };
    std::vector<Contender> contenders = {
        {"reference", reference, {}}, {"extraction", extraction, {}}, {"LibRaw", libRaw, {}}};
    for (int round = 0; round < rounds; ++round)
        for (Contender& c : contenders) {
            const long long before = bytesRead();
            const auto start = Clock::now();
            if (!c.run()) {
                std::fprintf(stderr, "%s failed on %s\n", c.name, file.layout);
                std::exit(1);
            }
            c.times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            c.bytes = bytesRead() - before;
        }

    const double refMedian = bench::median(contenders[0].times);
    const double refFastest = *std::min_element(contenders[0].times.begin(), contenders[0].times.end());
    std::printf("%s: %.1f MB file, preview %.2f MB at offset %.1f MB\n", file.layout,
                static_cast<double>(QFile(file.path).size()) / 1e6,
                static_cast<double>(file.preview.length) / 1e6,
                static_cast<double>(file.preview.offset) / 1e6);
    for (const Contender& c : contenders) {
        const double med = bench::median(c.times);
        const double fast = *std::min_element(c.times.begin(), c.times.end());
        std::printf("  %-10s median %7.3f ms (%.2fx)  fastest %7.3f ms (%.2fx)  read %.2f MB\n", c.name, med,
                    med / refMedian, fast, fast / refFastest, static_cast<double>(c.bytes) / 1e6);
    }
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    const int rounds = bench::intOption(argc, argv, "--rounds", 21);
    QTemporaryDir dir;
    const QByteArray photo = bench::makePhoto(5760, 3840);

    fixture::RawContent content;
    content.preview.assign(photo.begin(), photo.end());
    content.orientation = 6;
    content.previewLast = true;
    // About 19 MB of sensor data in front of the preview, 25 MB in all.
    const auto withSensor = [&](std::uint32_t height) {
        fixture::RawContent c = content;
        c.sensorWidth = 6144;
        c.sensorHeight = height;
        return c;
    };
    const std::vector<RawFile> files = {writeRaw(dir, "cr2", fixture::cr2File(withSensor(1536))),
                                        writeRaw(dir, "nef", fixture::nefFile(withSensor(2048)))};
    for (const RawFile& file : files)
        measure(file, rounds);
    return 0;
}
