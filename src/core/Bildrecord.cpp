// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bildrecord.h"

#include <algorithm>

namespace {
template <typename Record>
void copyFields(TBildrecord& to, Record&& from)
{
    to.FileName = from.FileName;
    to.NameStem = from.NameStem;
    to.Extension = from.Extension;
    to.Path = from.Path;
    to.Folder = from.Folder;
    to.TargetFolder = from.TargetFolder;
    to.TargetName = from.TargetName;
    to.Mark = from.Mark;
    to.ImportFlag = from.ImportFlag;
    to.Kind = from.Kind;
    to.AufnahmedatumZeit = from.AufnahmedatumZeit;
    to.Keywords = from.Keywords;
    to.Subject = from.Subject;
    to.HierarchicalSubject = from.HierarchicalSubject;
    to.Make = from.Make;
    to.Model = from.Model;
    to.OrientationDesc = from.OrientationDesc;
    to.Exposure = from.Exposure;
    to.Aperture = from.Aperture;
    to.MaxAperture = from.MaxAperture;
    to.Fstops = from.Fstops;
    to.PixelXDimension = from.PixelXDimension;
    to.PixelYDimension = from.PixelYDimension;
    to.FlashDesc = from.FlashDesc;
    to.ISO = from.ISO;
    to.FocalLength = from.FocalLength;
    to.Lens = from.Lens;
    to.ShutterSpeed = from.ShutterSpeed;
    to.Orientation = from.Orientation;
    to.Thumbnail = from.Thumbnail;
    to.ThumbValid = from.ThumbValid;
    to.Image = from.Image;
    to.ImageLoaded.store(from.ImageLoaded.load());
    to.ImageLocked.store(from.ImageLocked.load());
    to.WarningLevel = from.WarningLevel;
    to.Software = from.Software;
    to.Keyword = from.Keyword;
    to.Rating = from.Rating;
    to.MasterFlag = from.MasterFlag;
    to.ReorgStatus = from.ReorgStatus;
    to.DeleteMark = from.DeleteMark;
}
}  // namespace

// Records are copied and moved only while no read-ahead thread runs (the list
// builders stop it first), so plain loads and stores of the flags suffice.
TBildrecord& TBildrecord::operator=(const TBildrecord& other)
{
    if (this != &other)
        copyFields(*this, other);
    return *this;
}

TBildrecord& TBildrecord::operator=(TBildrecord&& other) noexcept
{
    if (this != &other) {
        copyFields(*this, other);  // QString and QImage copies are shared, so this is cheap
        other.Thumbnail.clear();
        other.Image = QImage();
    }
    return *this;
}

TPhotoList::TPhotoList(const QString& name)
{
    items_.emplace_back().Path = name;
}

void TPhotoList::clear()
{
    items_.resize(1);
}

void TPhotoList::resize(int n)
{
    items_.resize(static_cast<std::size_t>(std::max(1, n)));
}
