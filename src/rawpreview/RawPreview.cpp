// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawPreview.h"

#include "RawPreviewSources.h"

#include <algorithm>

namespace lumora {

namespace {

qint64 area(const RawPreviewResult& result)
{
    return result.preview ? qint64{result.preview->size.width()} * result.preview->size.height() : 0;
}

}  // namespace

// The own walk first: it reads the directories and the preview and nothing
// else, and it knows where the TIFF-based formats keep their pictures. LibRaw
// takes the formats the walk does not know and the files it finds nothing in.
// Some makers keep the large preview where only LibRaw looks (maker notes,
// tags of their own): when the walk finds a thumbnail and no more, LibRaw is
// asked too, and the larger picture wins.
RawPreviewResult ExtractRawPreview(const QString& path, PreviewSize size)
{
    rawpreview::WalkOutcome walked = rawpreview::PreviewFromTiffWalk(path, size);
    if (!walked.found)
        return rawpreview::PreviewFromLibRaw(path);
    const bool onlyAThumbnail = walked.result.preview && size == PreviewSize::Largest &&
                                std::max(walked.result.preview->size.width(),
                                         walked.result.preview->size.height()) <= kRawThumbnailSide;
    if (onlyAThumbnail) {
        RawPreviewResult other = rawpreview::PreviewFromLibRaw(path);
        if (area(other) > area(walked.result)) {
            other.damage = walked.result.damage;
            return other;
        }
    }
    return std::move(walked.result);
}

}  // namespace lumora
