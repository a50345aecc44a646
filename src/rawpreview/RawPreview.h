// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The picture a camera put into its RAW file to show it: a JPEG of full or
// near-full size in every format, often a small thumbnail beside it. Showing
// it instead of developing the sensor data is what makes culling RAW files
// fast, so only the picture's own bytes are read, never the whole file.
//
//     const RawPreviewResult result = ExtractRawPreview(path, PreviewSize::Largest);
//     if (!result.preview)
//         report(path, result.reason);   // a German sentence
//     else if (!result.preview->jpeg.isEmpty())
//         decode(result.preview->jpeg, result.preview->orientation);
//     else
//         show(result.preview->bitmap, result.preview->orientation);
//
// Safe to call from several threads at once (each call has its own reader).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace lumora {

struct RawPreview {
    QByteArray jpeg;      // the embedded JPEG's bytes; empty when the preview is a bitmap
    QImage bitmap;        // the preview when it is not a JPEG (an uncompressed RGB thumbnail)
    QSize size;           // its pixel size, as the file declares it
    int orientation = 1;  // the EXIF orientation (1..8) to show it in
};

// A picture no longer than this on its long side is a thumbnail: what a list
// shows beside its rows, not what a viewer fills the screen with.
inline constexpr int kRawThumbnailSide = 1024;

enum class PreviewSize {
    Largest,   // for the viewer
    Smallest,  // for thumbnails in lists; in formats only LibRaw reads, the one it picks
};

struct RawPreviewResult {
    std::optional<RawPreview> preview;
    QString reason;  // when there is no preview: why, as a German sentence without the file name
    // Beside a preview: why the file is damaged although a picture of it
    // could be read (a larger picture cut off, and the thumbnail given
    // instead), as a German sentence; empty for a sound file.
    QString damage;
};

// The embedded preview of a RAW file of any format a camera writes.
RawPreviewResult ExtractRawPreview(const QString& path, PreviewSize size);

}  // namespace lumora
