// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"

#include <QString>

// Appends a photo as the scan would fill it: the name stem is the file name
// without its extension, upper-cased; kind "1" for anything but JPG.
inline TBildrecord& addPhoto(TPhotoList& list, const QString& fileName, const QString& capture = {})
{
    TBildrecord& e = list.append();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    e.FileName = fileName;
    e.Extension = fileName.mid(dot);
    e.NameStem = fileName.left(dot).toUpper();
    const QString ext = e.Extension.toUpper();
    e.Kind = ext == u".JPG" || ext == u".JPEG" ? u'0' : u'1';
    e.AufnahmedatumZeit = capture;
    return e;
}
