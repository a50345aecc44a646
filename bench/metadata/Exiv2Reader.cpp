// SPDX-License-Identifier: GPL-3.0-or-later
#include "Exiv2Reader.h"

#include <exiv2/exiv2.hpp>

namespace lumora {

namespace {

template <typename Data, typename Key>
std::string textOf(const Data& data, const char* key)
{
    // Key is ExifKey or XmpKey, matching the container; a missing tag and an empty value both come
    // back as an empty string.
    const auto it = data.findKey(Key(key));
    return it == data.end() ? std::string() : it->toString();
}

// Every item of a repeated IPTC dataset or an XMP array, joined by ",".
template <typename Data>
std::string joined(const Data& data, const std::string& key)
{
    std::string text;
    // The whole container is scanned because a repeated IPTC dataset is stored as several entries
    // under one key, whereas an XMP array is one entry with count() items; both forms are
    // collected the same way. For example, the entries Berg, See and Sonne give "Berg,See,Sonne".
    for (const auto& datum : data) {
        if (datum.key() != key)
            continue;
        for (long i = 0; i < datum.count(); ++i) {
            if (!text.empty())
                text += ',';
            text += datum.toString(i);
        }
    }
    return text;
}

}  // namespace

void initExiv2()
{
    // The log level is muted before the XMP parser is set up and before any file is read.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
}

Exiv2Fields readWithExiv2(const std::string& path)
{
    // open throws for an unreadable path, and readMetadata then fills the EXIF, IPTC and XMP
    // containers that are read below.
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto tag = [&exif](const char* key) { return textOf<Exiv2::ExifData, Exiv2::ExifKey>(exif, key); };

    Exiv2Fields f;
    f.make = tag("Exif.Image.Make");
    f.model = tag("Exif.Image.Model");
    f.orientation = tag("Exif.Image.Orientation");
    f.software = tag("Exif.Image.Software");
    f.dateTimeOriginal = tag("Exif.Photo.DateTimeOriginal");
    f.exposure = tag("Exif.Photo.ExposureTime");
    f.fNumber = tag("Exif.Photo.FNumber");
    f.shutterSpeed = tag("Exif.Photo.ShutterSpeedValue");
    f.aperture = tag("Exif.Photo.ApertureValue");
    f.maxAperture = tag("Exif.Photo.MaxApertureValue");
    f.pixelX = tag("Exif.Photo.PixelXDimension");
    f.pixelY = tag("Exif.Photo.PixelYDimension");
    f.flash = tag("Exif.Photo.Flash");
    f.iso = tag("Exif.Photo.ISOSpeedRatings");
    f.focalLength = tag("Exif.Photo.FocalLength");
    f.lens = tag("Exif.Photo.LensModel");
    // The thumbnail is copied into a buffer only so that its size can be taken; the size is 0 when
    // there is no thumbnail.
    f.thumbnailBytes = Exiv2::ExifThumbC(exif).copy().size_;

    f.keywords = joined(image->iptcData(), "Iptc.Application2.Keywords");
    const Exiv2::XmpData& xmp = image->xmpData();
    f.subjects = joined(xmp, "Xmp.dc.subject");
    f.hierarchicalSubjects = joined(xmp, "Xmp.lr.hierarchicalSubject");
    f.rating = textOf<Exiv2::XmpData, Exiv2::XmpKey>(xmp, "Xmp.xmp.Rating");
    return f;
}

}  // namespace lumora
