// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "RawLayouts.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QString>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <thread>

using namespace lumora;

// Lets test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Writes a real JPEG file; false when Qt's JPEG writer is missing.
inline bool writeJpeg(const QString& path, const QImage& image)
{
    return image.save(path, "JPG", 95);
}

// A small picture whose four quadrants show where it was turned to:
// red top left, green top right, blue bottom left, white bottom right.
inline QImage quadrantPicture(int width = 64, int height = 32)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            const QRgb colour = !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                                        : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
            image.setPixel(x, y, colour);
        }
    return image;
}

// A picture of noise: as a JPEG it stays large, as a camera's preview is.
inline QImage noisePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// The picture as a real JPEG; empty when Qt's JPEG writer is missing.
inline lumora::fixture::Bytes jpegBytes(const QImage& image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", 95))
        return {};
    return {jpeg.begin(), jpeg.end()};
}

// Writes a RAW file in the CR2 layout of the fixture builder whose preview is
// the picture as a real JPEG, to be shown in orientation; false when Qt's JPEG
// writer is missing. truncateTo > 0 keeps only that many bytes, as a card
// pulled out during the copy leaves it.
inline bool writeRaw(const QString& path, const QImage& preview, int orientation = 1,
                     std::size_t truncateTo = 0)
{
    const lumora::fixture::Bytes jpeg = jpegBytes(preview);
    if (jpeg.empty())
        return false;
    lumora::fixture::RawContent content;
    content.preview = jpeg;
    content.orientation = static_cast<std::uint16_t>(orientation);
    lumora::fixture::Bytes file = lumora::fixture::cr2File(content);
    if (truncateTo > 0)
        file.resize(std::min(file.size(), truncateTo));
    lumora::fixture::writeFile(path.toStdString(), file);
    return true;
}

// Appends a photo record the way the scan fills the fields the loader reads.
inline TBildrecord& addRecord(TPhotoList& list, const QString& path, int orientation = 1)
{
    TBildrecord& e = list.append();
    e.Path = path;
    e.FileName = path.section(u'/', -1);
    const QString ext = e.FileName.section(u'.', -1).toUpper();
    e.Kind = ext == u"JPG" || ext == u"JPEG" ? FileKind::Jpg : FileKind::Raw;
    e.Orientation = orientation;
    return e;
}

// Ends the test program with a message if the scope has not been left within
// a minute: a lock-up shows as a failure instead of a suite that never ends.
class Watchdog {
public:
    explicit Watchdog(const char* what)
        : thread_([this, what] {
              std::unique_lock lock(mutex_);
              if (!left_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) {
                  std::fprintf(stderr, "locked up: %s\n", what);
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        left_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable left_;
    bool done_ = false;
    std::thread thread_;  // last: it starts once the members above exist
};
