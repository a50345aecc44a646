// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoMetadata.h"

namespace lumora {

void takeMetadata(PhotoMetadata& e, TExif& reader, MetadataTexts& texts)
{
    // Each text field passes through its own SharedText of texts; numeric fields are copied, with
    // casts to the struct's 32-bit signed type where shown.
    e.AufnahmedatumZeit = texts.AufnahmedatumZeit(reader.DateTimeOriginal);
    e.SubSecTimeOriginal = texts.SubSecTimeOriginal(reader.SubSecTimeOriginal);
    e.FileSize = reader.FileSize;
    e.Make = texts.Make(reader.Make);
    e.Model = texts.Model(reader.Model);
    e.OrientationDesc = texts.OrientationDesc(reader.OrientationDesc);
    e.Exposure = texts.Exposure(reader.Exposure);
    e.Fstops = texts.Fstops(reader.Fstops);
    e.Aperture = texts.Aperture(reader.Aperture);
    e.MaxAperture = texts.MaxAperture(reader.MaxAperture);
    e.PixelXDimension = static_cast<std::int32_t>(reader.PixelXDimension);
    e.PixelYDimension = static_cast<std::int32_t>(reader.PixelYDimension);
    e.FlashDesc = texts.FlashDesc(reader.FlashDesc);
    e.ISO = reader.ISO;
    e.FocalLength = static_cast<std::int32_t>(reader.FocalLength);
    e.Lens = texts.Lens(reader.Lens);
    e.ShutterSpeed = texts.ShutterSpeed(reader.ShutterSpeed);
    e.Orientation = reader.Orientation;
    e.Software = texts.Software(reader.Software);
    e.Keywords = texts.Keywords(reader.Keywords);
    e.Subject = texts.Subject(reader.Keyword);
    e.HierarchicalSubject = texts.HierarchicalSubject(reader.HierarchicalSubject);
    // Rating is a single character of the reader, so the view has length one and the shared text
    // gets exactly that character.
    e.Rating = texts.Rating(std::string_view(&reader.Rating, 1));
    // The thumbnail is taken from the reader rather than copied; its validity flag is copied
    // beside it.
    e.Thumbnail = reader.TakeThumbnail();
    e.ThumbValid = reader.ThumbValid;
}

}  // namespace lumora
