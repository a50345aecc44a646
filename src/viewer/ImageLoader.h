// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "JpegDecode.h"

#include <QImage>
#include <QString>

#include <functional>

namespace lumora {

// Decodes a file turned upright for an orientation; decodePhotoFile unless a
// test puts another in its place.
using JpegDecoder = std::function<QImage(const QString& path, int orientation)>;

// The picture turned upright for a metadata orientation: 3 by 180 degrees,
// 6 by 90 degrees clockwise, 8 by 90 degrees counter-clockwise. Any other
// value, mirrored orientations included, leaves it as it is.
QImage RotatePicture(const QImage& picture, int orientation);

// Makes element i of the list hold its decoded image, turned upright. Safe to
// call from the read-ahead thread and the main thread at once for the same
// record: one of them claims the record and decodes it, the other waits up to
// two seconds for the result. True when the image is there; false for a row
// outside the list, a file that cannot be decoded (a RAW file without a
// usable preview), or a record that stays claimed. A file the decoder
// only warns about counts as decoded. A failed record is marked ImageFailed and
// its claim given up: later calls, and a loader waiting for it, return false
// at once without decoding again, until FreeAllImages clears the mark.
//
// Given the box the viewer fits photos into (the screen), a photo much bigger
// than the box is held at a reduced scale that still covers its fitted view
// (see decodeJpegFile); ImageFullSize tells its whole size. A RAW record is
// decoded from its embedded preview (see decodePhotoFile), and ImageDamage
// tells why it is damaged where only a lesser picture of it could be read;
// which RAW rows are worth decoding is the callers' choice (ViewerShowsRow).
bool readFoto(TPhotoList& list, int i, const JpegDecoder& decode = {}, QSize fitInto = {});

// Why a photo cannot be read, for the message that names it: the file is
// gone, or what the decoder found wrong with it. Reads the file once more,
// so it is for the message after a failure only; empty when it reads now.
QString UnreadablePhotoReason(const QString& path);

}  // namespace lumora
