// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordValues.h"

namespace lumora {

QString markText(PhotoMark mark)
{
    // One-letter texts for the grid's Mark column; None, and any value not listed, give an empty
    // text, which HasMarks reads as unmarked.
    switch (mark) {
        case PhotoMark::Keep:
            return QStringLiteral("M");
        case PhotoMark::Delete:
            return QStringLiteral("D");
        case PhotoMark::Missing:
            return QStringLiteral("F");
        case PhotoMark::None:
            break;
    }
    return {};
}

QString reorgVerdictText(ReorgVerdict verdict)
{
    // The texts of the reorganisation verdict; None gives an empty text.
    switch (verdict) {
        case ReorgVerdict::Master:
            return QStringLiteral("Master");
        case ReorgVerdict::Stays:
            return QStringLiteral("Bleibt bestehen");
        case ReorgVerdict::Deleted:
            return QStringLiteral("Wird gelöscht");
        case ReorgVerdict::None:
            break;
    }
    return {};
}

}  // namespace lumora
