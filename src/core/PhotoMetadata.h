// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace lumora {

// The camera data of one photo, as copies of the metadata reader's fields of
// the same name. The photo lists and the synchronisation's list both hold
// it, so a field has one type wherever a photo is kept; the numbers are
// signed 32 bits, the width the photo database stores them in.
struct PhotoMetadata {
    QString Make;
    QString Model;
    QString OrientationDesc;
    QString Exposure;
    QString Aperture;
    QString MaxAperture;
    std::int32_t PixelXDimension = 0;
    std::int32_t PixelYDimension = 0;
    QString FlashDesc;
    std::int32_t ISO = 0;
    std::int32_t FocalLength = 0;
    QString Lens;
    QString ShutterSpeed;
    std::int32_t Orientation = 0;
    QString Software;
};

}  // namespace lumora
