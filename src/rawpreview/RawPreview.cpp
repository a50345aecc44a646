// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawPreview.h"

#include "RawPreviewSources.h"

namespace lumora {

// The own walk first: it reads the directories and the preview and nothing
// else, and it knows where every picture of the TIFF-based formats lies.
// LibRaw takes the formats it does not know and the files it finds nothing in.
RawPreviewResult ExtractRawPreview(const QString& path, PreviewSize size)
{
    rawpreview::WalkOutcome walked = rawpreview::PreviewFromTiffWalk(path, size);
    if (walked.found)
        return std::move(walked.result);
    return rawpreview::PreviewFromLibRaw(path);
}

}  // namespace lumora
