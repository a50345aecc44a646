// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bildrecord.h"

#include <algorithm>

namespace lumora {

namespace {
// Copies or moves each field one by one; for an rvalue record, std::forward moves each member
// separately, which is sound because no member is used after it is moved.
template <typename Record>
void copyFields(TBildrecord& to, Record&& from)
{
    to.FileName = std::forward<Record>(from).FileName;
    to.NameStem = std::forward<Record>(from).NameStem;
    to.Extension = std::forward<Record>(from).Extension;
    to.Path = std::forward<Record>(from).Path;
    to.Folder = std::forward<Record>(from).Folder;
    to.TargetFolder = std::forward<Record>(from).TargetFolder;
    to.TargetName = std::forward<Record>(from).TargetName;
    to.Mark = std::forward<Record>(from).Mark;
    to.ImportFlag = std::forward<Record>(from).ImportFlag;
    to.Kind = std::forward<Record>(from).Kind;
    to.AufnahmedatumZeit = std::forward<Record>(from).AufnahmedatumZeit;
    to.SubSecTimeOriginal = std::forward<Record>(from).SubSecTimeOriginal;
    to.FileSize = from.FileSize;
    to.AlreadyImported = from.AlreadyImported;
    to.Keywords = std::forward<Record>(from).Keywords;
    to.Subject = std::forward<Record>(from).Subject;
    to.HierarchicalSubject = std::forward<Record>(from).HierarchicalSubject;
    to.Fstops = std::forward<Record>(from).Fstops;
    to.Thumbnail = std::forward<Record>(from).Thumbnail;
    to.ThumbValid = std::forward<Record>(from).ThumbValid;
    to.Image = std::forward<Record>(from).Image;
    to.ImageFullSize = from.ImageFullSize;
    to.ImageDamage = std::forward<Record>(from).ImageDamage;
    // The flags are atomics, which cannot be copied or assigned from one another, so each value is
    // read with load() and written with store().
    to.ImageLoaded.store(from.ImageLoaded.load());
    to.ImageLocked.store(from.ImageLocked.load());
    to.ImageFailed.store(from.ImageFailed.load());
    to.WarningLevel = std::forward<Record>(from).WarningLevel;
    to.Keyword = std::forward<Record>(from).Keyword;
    to.Rating = std::forward<Record>(from).Rating;
    to.MasterFlag = std::forward<Record>(from).MasterFlag;
    to.ReorgStatus = std::forward<Record>(from).ReorgStatus;
    to.DeleteMark = std::forward<Record>(from).DeleteMark;
    // Assigns only the PhotoMetadata base part of the record.
    static_cast<PhotoMetadata&>(to) = std::forward<Record>(from);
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
        // Moving the record into itself is skipped, since copyFields would move each member out of
        // the same object it writes to.
        copyFields(*this, std::move(other));
    }
    return *this;
}

TPhotoList::TPhotoList(const QString& name)
{
    // Slot 0 always exists and holds the list's name in Path, so a list of n photos has n + 1
    // items.
    items_.emplace_back().Path = name;
}

void TPhotoList::clear()
{
    // rebuilding() is called before every change, while the records are still unchanged.
    rebuilding();
    // Shrinking to one keeps the name slot and drops every photo.
    items_.resize(1);
}

TBildrecord& TPhotoList::append()
{
    rebuilding();
    return items_.emplace_back();
}

void TPhotoList::resize(int n)
{
    rebuilding();
    // n counts slot 0 too; zero or a negative n still leaves one item, the name slot.
    items_.resize(static_cast<std::size_t>(std::max(1, n)));
}

void TPhotoList::reserve(int n)
{
    rebuilding();
    // The +1 leaves room for the name slot, so reserve(5) makes room for 6 items.
    items_.reserve(static_cast<std::size_t>(std::max(0, n)) + 1);
}

}  // namespace lumora
