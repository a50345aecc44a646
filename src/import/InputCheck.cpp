// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputCheck.h"

#include "DesktopShell.h"
#include "Helpers.h"
#include "ImportRoots.h"

#include <QDir>
#include <QFileInfo>

namespace lumora {

namespace {
const QString kVonGroesserBis = QStringLiteral(" von darf nicht grösseer als bis sein.");

// Ordinal comparison of the texts' bytes, as the names are stored.
bool bytesLess(const QString& a, const QString& b)
{
    return compareOrdinal(a, b) < 0;
}

const TBildrecord* droppedRecord(const TPhotoList& list, int gridRowCount, int currentRow,
                                 const std::function<bool()>& confirmMarksLost)
{
    if (gridRowCount <= 1 || currentRow < 1 || currentRow >= gridRowCount || currentRow > list.lastIndex())
        return nullptr;
    if (!confirmMarksLost())
        return nullptr;
    return &list[currentRow];
}
}  // namespace

bool FolderExists(const QString& text)
{
    return QDir::isAbsolutePath(text) && QFileInfo(text).isDir();
}

EingabeResult checkInput(const EingabeInput& input)
{
    // Each unusable edit takes the focus in turn, so the last one keeps it.
    EingabeResult result;
    bool quelleDa = false;
    {
        // An empty card-reader slot must not raise a system dialog.
        [[maybe_unused]] const SilenceDriveErrors silence;
        quelleDa = FolderExists(input.Quellpfad);
    }
    if (!quelleDa) {
        result.QuellpfadFalsch = true;
        result.focus = EingabeFeld::Quellpfad;
        result.error = true;
    }
    if (!FolderExists(input.Zielpfad)) {
        result.ZielpfadFalsch = true;
        result.focus = EingabeFeld::Zielpfad;
        result.error = true;
    }
    // The import refuses such a second archive; shown at once, a disk
    // unplugged since the last import is noticed before the photos are culled.
    if (SecondArchiveProblem({input.Zielpfad, input.Sicherungspfad}, input.Quellpfad)) {
        result.SicherungspfadFalsch = true;
        result.focus = EingabeFeld::Sicherungspfad;
    }
    if (input.Prefix.isEmpty()) {
        result.PrefixLeer = true;
        result.focus = EingabeFeld::Prefix;
    }
    return result;
}

QString FilterKey(const TBildrecord& e)
{
    return e.AufnahmedatumZeit + e.NameStem;
}

bool InFilterRange(const FilterRange& range, const TBildrecord& e)
{
    // Without a range the scan asks for every photo; no key is needed.
    if (range.Von.isEmpty() && range.Bis.isEmpty())
        return true;
    const QString key = FilterKey(e);
    if (!range.Von.isEmpty() && bytesLess(key, range.FromDate + range.Von))
        return false;
    if (!range.Bis.isEmpty() && bytesLess(range.ToDate + range.Bis, key))
        return false;
    return true;
}

bool dropOnFilterFrom(FilterRange& range, const TPhotoList& list, int gridRowCount, int currentRow,
                      const std::function<bool()>& confirmMarksLost, UserDialogs& dialogs)
{
    const TBildrecord* e = droppedRecord(list, gridRowCount, currentRow, confirmMarksLost);
    if (!e)
        return false;
    if (!range.Bis.isEmpty() && bytesLess(range.ToDate + range.Bis, FilterKey(*e))) {
        dialogs.showMsg(kVonGroesserBis);
        return false;
    }
    range.Von = e->NameStem;
    range.FromDate = e->AufnahmedatumZeit;
    return true;
}

bool dropOnFilterTo(FilterRange& range, const TPhotoList& list, int gridRowCount, int currentRow,
                    const std::function<bool()>& confirmMarksLost, UserDialogs& dialogs)
{
    const TBildrecord* e = droppedRecord(list, gridRowCount, currentRow, confirmMarksLost);
    if (!e)
        return false;
    if (!range.Von.isEmpty() && bytesLess(FilterKey(*e), range.FromDate + range.Von)) {
        dialogs.showMsg(kVonGroesserBis);
        return false;
    }
    range.Bis = e->NameStem;
    range.ToDate = e->AufnahmedatumZeit;
    return true;
}

bool clearFilter(FilterRange& range, const std::function<bool()>& confirmMarksLost)
{
    if (!confirmMarksLost())
        return false;
    range = {};
    return true;
}

}  // namespace lumora
