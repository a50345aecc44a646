// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the image loader: readFoto of a 24-megapixel JPEG, upright
// (orientation 1) and turned (6 and 8), against TurboJPEG decoding the same
// file into a plain buffer, all in the same run and interleaved, so that the
// noise of a shared machine hits every contender alike. Prints the median and
// the fastest times with their ratios to the reference; targets: at most 1.1
// for orientation 1, 1.3 for 6 and 8.
//
//   bench_decode [--rounds N] [photo.jpg]
// Without a photo, one is made: 6000 x 4000, 4:2:0, quality 92, with smooth
// areas, edges and fine noise like a camera picture.
#include "ImageLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <turbojpeg.h>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

QByteArray makePhoto(int width, int height)
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    std::mt19937 noise(42);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            const bool edge = ((x / 97) + (y / 61)) % 5 == 0;  // blocks with hard borders
            const int base[3] = {x * 255 / width, y * 255 / height, edge ? 230 : 60 + (x ^ y) % 40};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(std::clamp(base[c] + grain(noise), 0, 255));
        }
    const TjHandle tj(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj.get(), rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 92, 0) != 0) {
        std::fprintf(stderr, "compress: %s\n", tjGetErrorStr2(tj.get()));
        std::exit(1);
    }
    QByteArray bytes(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
    tjFree(jpeg);
    return bytes;
}

// The reference: read the file and decode it into a plain 32-bit buffer with
// the flags the loader uses, nothing else.
bool decodePlain(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const TjHandle tj(tjInitDecompress());
    auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colorspace) != 0)
        return false;
    const std::unique_ptr<unsigned char[]> pixels(
        new unsigned char[static_cast<std::size_t>(width) * height * 4]);
    return tjDecompress2(tj.get(), data, size, pixels.get(), width, width * 4, height, TJPF_BGRA,
                         TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) == 0;
}

bool loadWithReadFoto(const QString& path, int orientation)
{
    TPhotoList list;
    TBildrecord& e = list.append();
    e.Path = path;
    e.Orientation = orientation;
    return readFoto(list, 1) && !list[1].Image.isNull();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

}  // namespace

}  // namespace lumora

using namespace lumora;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    QString photo;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            photo = QString::fromLocal8Bit(argv[i]);
    }

    QTemporaryDir dir;
    if (photo.isEmpty()) {
        photo = dir.filePath(QStringLiteral("bench.jpg"));
        QFile out(photo);
        if (!out.open(QIODevice::WriteOnly) || out.write(makePhoto(6000, 4000)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(photo));
            return 1;
        }
    }

    struct Contender {
        const char* name;
        std::function<bool()> run;
        std::vector<double> seconds;
    };
    std::vector<Contender> contenders{
        {"tjDecompress2 into a buffer", [&] { return decodePlain(photo); }, {}},
        {"readFoto, orientation 1", [&] { return loadWithReadFoto(photo, 1); }, {}},
        {"readFoto, orientation 6", [&] { return loadWithReadFoto(photo, 6); }, {}},
        {"readFoto, orientation 8", [&] { return loadWithReadFoto(photo, 8); }, {}},
    };
    for (Contender& c : contenders)
        c.run();  // warm the page cache and the allocator
    for (int r = 0; r < rounds; ++r)
        for (Contender& c : contenders) {
            const auto start = Clock::now();
            if (!c.run()) {
                std::fprintf(stderr, "%s failed\n", c.name);
                return 1;
            }
            c.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }

    // The fastest round shows the cost with the least interference from
    // other work on the machine; the median shows the typical one.
    const double referenceMedian = median(contenders[0].seconds);
    const double referenceFastest = fastest(contenders[0].seconds);
    std::printf("%s, %d rounds:\n", qPrintable(photo), rounds);
    std::printf("  %-30s %10s %7s %10s %7s\n", "", "median", "ratio", "fastest", "ratio");
    for (const Contender& c : contenders)
        std::printf("  %-30s %7.1f ms %6.2fx %7.1f ms %6.2fx\n", c.name, median(c.seconds) * 1000,
                    median(c.seconds) / referenceMedian, fastest(c.seconds) * 1000,
                    fastest(c.seconds) / referenceFastest);
    return 0;
}
