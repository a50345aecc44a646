// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CopyableAtomic.h"
#include "PhotoMetadata.h"
#include "RecordValues.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace lumora {

// One photo of a list, with its camera data. Texts are copies of the metadata
// reader's fields of the same name. The read-ahead thread writes Image,
// ImageLoaded, ImageLocked and ImageFailed; the flags are atomics so that a
// claim is one test-and-set and a loaded image (or a failure) is published
// only after it is complete. The compiler copies and moves the record, every
// field of it.
struct TBildrecord : PhotoMetadata {
    QString FileName;
    QString NameStem;
    QString Extension;
    QString Path;
    QString Folder;
    QString TargetFolder;
    QString TargetName;
    PhotoMark Mark = PhotoMark::None;
    ImportChoice ImportFlag = ImportChoice::Skip;
    FileKind Kind = FileKind::Jpg;
    // Found in the record of earlier imports (the scan sets it).
    bool AlreadyImported = false;
    QImage Image;  // null: none
    // The whole picture's size, upright. Image may be smaller: a photo much
    // bigger than the screen is held at a reduced scale for the fitted view.
    QSize ImageFullSize;
    // Why the file is damaged although Image could be read from it (a RAW
    // file whose large preview is cut off); empty for a sound file.
    QString ImageDamage;
    CopyableAtomic<bool> ImageLoaded{false};
    CopyableAtomic<bool> ImageLocked{false};
    // Decoding the file failed: nobody waits for the image or tries again.
    CopyableAtomic<bool> ImageFailed{false};
    WarnLevel WarningLevel = WarnLevel::None;
    QString Keyword;
    ReorgRole MasterFlag = ReorgRole::Companion;
    ReorgVerdict ReorgStatus = ReorgVerdict::None;
    ReorgDeletion DeleteMark = ReorgDeletion::None;
};
// The lists move every record when they grow; a move that could throw would
// make std::vector copy them instead.
static_assert(std::is_nothrow_move_constructible_v<TBildrecord> &&
              std::is_nothrow_move_assignable_v<TBildrecord>);

// A photo list: element 0 is the header element whose Path holds the list's
// name; photos are elements 1 .. size()-1, and grid row i shows element i.
class TPhotoList {
public:
    explicit TPhotoList(const QString& name = {});
    // Whole lists are not assigned: that would replace the records without
    // running the rebuild hook (and would carry over another list's hook).
    TPhotoList(TPhotoList&&) = default;
    TPhotoList& operator=(const TPhotoList&) = delete;
    TPhotoList& operator=(TPhotoList&&) = delete;

    // Runs before every change of the list's length. The program's lists
    // point it at the read-ahead's StopThread: the thread decodes into the
    // records of the active list and must be gone before they move.
    void setBeforeRebuild(std::function<void()> hook) { beforeRebuild_ = std::move(hook); }

    const QString& name() const { return items_.front().Path; }
    // Drops every photo; the header element stays.
    void clear();
    int count() const { return static_cast<int>(items_.size()); }  // header included
    int lastIndex() const { return count() - 1; }
    bool isEmpty() const { return items_.size() <= 1; }

    TBildrecord& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const TBildrecord& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    TBildrecord& append();
    void resize(int n);   // n counts the header too, n >= 1
    void reserve(int n);  // room for n photos besides the header

    const std::vector<TBildrecord>& items() const { return items_; }

private:
    void rebuilding() const
    {
        if (beforeRebuild_)
            beforeRebuild_();
    }

    std::vector<TBildrecord> items_;
    std::function<void()> beforeRebuild_;
};

}  // namespace lumora
