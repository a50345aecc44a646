// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoMetadata.h"
#include "RecordValues.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace lumora {

// Which camera a photo of the synchronisation came from: source 1 keeps its
// clock, source 2 is shifted by the offset.
enum class SyncSource { One, Two };

// The synchronisation window's own short photo record, with the camera data
// every photo record holds (its capture date as read: AufnahmedatumZeit).
struct SyncRecord : PhotoMetadata {
    QString FileName;
    QString NameUpper;  // the name stem in upper case
    QString Extension;  // with its dot, as found
    QString FileDate;   // modification time, "yyyy.MM.dd hh:mm"
    QString FullPath;
    QString Directory;  // FullPath up to the file name, with its "/"
    SyncSource Source = SyncSource::One;
    QString TargetDir;
    QString TargetName;
    FileKind IsRaw = FileKind::Jpg;
    QString NewDate;  // shifted capture date, or " unbekannt"
    // NewDate in seconds since 1899-12-30 00:00:00, the epoch of the date
    // values the offsets and differences have always been counted from; 0
    // for a photo without a readable date.
    std::int64_t NewDateTime = 0;
    // Seconds since the preceding photo of the other source; 0 for none.
    std::int64_t Difference = 0;
    QImage ThumbPicture;  // null: no thumbnail to draw
    // Another photo of the list gets the same target path.
    bool TargetTaken = false;
};

// The list of the synchronisation: element 0 is an empty header, the photos
// are elements 1 .. size()-1.
using SyncList = std::vector<SyncRecord>;

// The state the list's date column shows: "Datum", "Fehler", "Systemfehler".
enum class SyncStatus { Ready, InputError, CopyError };

}  // namespace lumora
