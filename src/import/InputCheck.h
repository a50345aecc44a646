// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"
#include "UserDialogs.h"

#include <QColor>
#include <QString>

#include <functional>

namespace lumora {

// True when the text names an existing folder. Only absolute paths name
// one: a relative text such as "nicht definiert" would depend on the
// program's working folder.
bool FolderExists(const QString& text);

struct EingabeInput {
    QString Quellpfad;  // EditQuellpfad
    QString Zielpfad;   // EditZielpfad
    QString Prefix;     // EditPrefix
    // EditSicherungspfad; empty: no second archive.
    QString Sicherungspfad = {};
};

enum class EingabeFeld { Keines, Quellpfad, Zielpfad, Sicherungspfad, Prefix };

// Which edits the window colours light red (the others get their normal
// colour back) and which one gets the focus.
struct EingabeResult {
    bool error = false;  // a folder is missing: the scan must not run
    bool QuellpfadFalsch = false;
    bool ZielpfadFalsch = false;
    // A second archive named that the import would refuse (not there, or on
    // the disk of the target root or of the source: a disk not plugged in):
    // the list is still read, the import stops with its message.
    bool SicherungspfadFalsch = false;
    bool PrefixLeer = false;  // coloured as a hint only; an empty prefix is allowed
    EingabeFeld focus = EingabeFeld::Keines;
};
EingabeResult checkInput(const EingabeInput& input);

// The filter range the user sets by dragging rows onto the two filter edits.
struct FilterRange {
    QString Von;       // EditFilterVon: NameStem of the first photo
    QString Bis;       // EditFilterBis: NameStem of the last photo
    QString FromDate;  // FilterFromDate: AufnahmedatumZeit of the first photo
    QString ToDate;    // FilterToDate
};

// The text by which photos are placed in the range: capture text, then name stem.
QString FilterKey(const TBildrecord& e);
// Both bounds included; an empty edit leaves its side open. Texts compare
// byte by byte.
bool InFilterRange(const FilterRange& range, const TBildrecord& e);

// A drop of the grid's current row on a filter edit. Nothing happens without
// data rows or when the user keeps the marks; a bound that would pass the
// other one is refused with a message. True when the range changed and the
// source folder is to be scanned again.
bool dropOnFilterFrom(FilterRange& range, const TPhotoList& list, int gridRowCount, int currentRow,
                      const std::function<bool()>& confirmMarksLost, UserDialogs& dialogs);
bool dropOnFilterTo(FilterRange& range, const TPhotoList& list, int gridRowCount, int currentRow,
                    const std::function<bool()>& confirmMarksLost, UserDialogs& dialogs);
// The button "x": true when the range was cleared and a scan is due.
bool clearFilter(FilterRange& range, const std::function<bool()>& confirmMarksLost);

}  // namespace lumora
