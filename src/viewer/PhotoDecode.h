// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace lumora {

// Decodes a photo of the list for the viewer, with the rules of
// decodeJpegFile (turned upright, reduced for a box much smaller than the
// picture, fullSize the whole picture's size, a German reason on failure).
// A JPG file is decoded itself. Any other file is a RAW file: its largest
// embedded preview is shown instead of developing the sensor data, turned by
// the orientation the RAW file gives for it (orientation is then not used);
// a preview that is a bitmap comes out as it is, turned. damage tells why a
// RAW file is damaged although a picture of it came out (see
// RawPreviewResult), and is emptied otherwise.
QImage decodePhotoFile(const QString& path, int orientation, QString* error = nullptr, QSize fitInto = {},
                       QSize* fullSize = nullptr, QString* damage = nullptr);

// Whether a picture of this whole size is small for the screen: less than a
// quarter of its pixels. The viewer still shows it, enlarged, and says so.
bool IsSmallPreview(QSize picture, QSize screen);

}  // namespace lumora
