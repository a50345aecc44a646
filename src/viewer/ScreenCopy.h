// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace lumora {

// The picture at the size it fills on the screen, made once per photo so
// that every repaint is a plain copy. Stepping to the next photo must paint
// within one frame, and Qt's own scaling of a 24-megapixel picture takes
// several frames; so a reduction averages a 2 x 2 block at the centre of
// each target pixel's area, in one pass and without filtering the rest:
// enough against the shimmer of fine patterns at screen size, at a fraction
// of the cost. Enlargements of small pictures are cheap and go through Qt's
// smooth scaling. A null picture or an empty size gives a null image.
// A reduction is written into reuse when that is an unshared image of the
// size and format needed: the copy of the photo shown before, whose memory
// is then taken over instead of being given back and asked for anew.
QImage ScreenCopy(const QImage& picture, QSize size, QImage reuse = {});

}  // namespace lumora
