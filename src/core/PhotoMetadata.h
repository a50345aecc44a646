// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SharedText.h"
#include "exifvelden.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lumora {

// The camera data of one photo, as copies of the metadata reader's fields of
// the same name (the capture date under the name the photo lists have always
// given it). Every list that keeps photos holds it, so a field has one type
// wherever a photo is kept; the numbers are signed 32 bits, the width the
// photo database stores them in.
struct PhotoMetadata {
    QString AufnahmedatumZeit;   // the reader's DateTimeOriginal, "yyyy:mm:dd hh:nn:ss" as stored
    QString SubSecTimeOriginal;  // the fraction of that second, digits as stored
    std::int64_t FileSize = 0;   // bytes of the file as the reader read it
    QString Make;
    QString Model;
    QString OrientationDesc;
    QString Exposure;
    QString Fstops;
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
    QString Keywords;             // IPTC keywords, joined by ","
    QString Subject;              // the reader's Keyword: XMP dc:subject, joined by ","
    QString HierarchicalSubject;  // XMP hierarchical subject, joined by ","
    QString Rating;               // the XMP rating as the reader gives it
    // The embedded preview JPEG as the metadata reader handed it over; empty: none.
    std::vector<std::uint8_t> Thumbnail;
    bool ThumbValid = false;
};

// One shared text for each text field of PhotoMetadata, carried from photo to
// photo by a list builder (see SharedText).
struct MetadataTexts {
    SharedText AufnahmedatumZeit, SubSecTimeOriginal, Make, Model, OrientationDesc, Exposure, Fstops,
        Aperture, MaxAperture, FlashDesc, Lens, ShutterSpeed, Software, Keywords, Subject,
        HierarchicalSubject, Rating;
};

// Fills e from the file the reader read last, every field; the thumbnail is
// handed over (the reader keeps none).
void takeMetadata(PhotoMetadata& e, TExif& reader, MetadataTexts& texts);

}  // namespace lumora
