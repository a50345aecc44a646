// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small picture of a RAW file for the places that show a photo beside a
// list: the main window's preview box, the reorganisation preview and the
// synchronisation's thumbnails. They must keep up with the arrow keys, so it
// is made the way those places make the picture of a JPG: the embedded
// thumbnail decoded whole where the file carries one, else the smallest
// preview decoded at an eighth of its size.

#include <QImage>
#include <QString>

namespace lumora {

struct RawThumbnail {
    QImage picture;              // as stored in the file, not yet turned; null: nothing to show
    int orientation = 1;         // the EXIF orientation (1..8) to show it in
    bool fromThumbnail = false;  // a thumbnail decoded whole, not a large preview at an eighth
};

// The thumbnail of a RAW file of any format; a file without a usable picture
// (damaged, cut off, no RAW file at all) gives a null picture.
RawThumbnail DecodeRawThumbnail(const QString& path);

}  // namespace lumora
