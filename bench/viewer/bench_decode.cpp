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
#include "TurboPhoto.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

using bench::decodePlain;
using bench::makePhoto;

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
