// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumora {

// Decodes a JPEG file into a 32-bit image (QImage::Format_RGB32), turned
// upright for a metadata orientation on the way: 3 by 180 degrees, 6 by 90
// degrees clockwise, 8 by 90 degrees counter-clockwise; any other value gives
// the picture as stored. A file the decoder only warns about is decoded as
// far as it goes: a truncated one comes out with its missing part grey. CMYK
// files come out in RGB. A missing or unreadable file, one the decoder cannot
// decode, one too big to hold, or one whose header claims more pixels than
// its size can hold gives a null image and, when asked for, the reason in
// German for the user.
//
// Given a box (the screen) that the picture is shown fitted into, a picture
// much bigger than the box is decoded at a reduced scale (an eighth of its
// size or more) that still covers its fitted view; fullSize then tells the
// size of the whole picture, turned upright.
QImage decodeJpegFile(const QString& path, int orientation = 1, QString* error = nullptr, QSize fitInto = {},
                      QSize* fullSize = nullptr);

// The same for a JPEG held in memory, such as the preview inside a RAW file.
QImage decodeJpegBytes(const QByteArray& bytes, int orientation = 1, QString* error = nullptr,
                       QSize fitInto = {}, QSize* fullSize = nullptr);

// The quickest picture of a JPEG, for a small preview beside a list that
// must keep up with the arrow keys: an eighth of each side, rounded up, as
// stored (not turned); null where decodeJpegBytes gives null.
QImage decodeJpegEighth(const QByteArray& bytes);

}  // namespace lumora
