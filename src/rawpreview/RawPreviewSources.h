// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two ways to a preview that ExtractRawPreview chooses between, open for
// the tests and the benchmark that compare them.

#include "RawPreview.h"

namespace lumora::rawpreview {

// Our own walk of the TIFF directories (CR2, NEF, ARW, DNG, PEF, SRW, ...):
// it sees every picture in the file, so it can choose the smallest too.
// found is false when the file is no TIFF-based file or names no picture at
// all, so that another reader may try; a picture the file names but that is
// damaged is a result with a reason.
struct WalkOutcome {
    bool found = false;
    RawPreviewResult result;
};
WalkOutcome PreviewFromTiffWalk(const QString& path, PreviewSize size);

// LibRaw, for every format it knows (CR3, RAF, ORF, RW2 and the TIFF-based
// ones): the preview it picks, which is the largest.
RawPreviewResult PreviewFromLibRaw(const QString& path);

// True when LibRaw recognises the file as a RAW file it can open.
bool LibRawOpens(const QString& path);

}  // namespace lumora::rawpreview
