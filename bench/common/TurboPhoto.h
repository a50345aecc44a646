// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <turbojpeg.h>

namespace lumora {

namespace bench {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// A camera-like JPEG: 4:2:0, quality 92, with smooth areas, edges and fine
// noise, so that it decodes like a real photo of its size.
inline QByteArray makePhoto(int width, int height)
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

// The reference decode: the JPEG's bytes into a plain 32-bit buffer with the
// flags the loader uses, nothing else.
inline bool decodePlainBytes(const QByteArray& bytes)
{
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

// The reference for a JPG file: read it whole and decode it as above.
inline bool decodePlain(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return decodePlainBytes(file.readAll());
}

}  // namespace bench

}  // namespace lumora
