// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCheck.h"

#include "ErrorColour.h"
#include "Marks.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace lumora {

namespace {
const QString kWirdNichtImportiert = QStringLiteral("wird nicht importiert");
const QString kWirdImportiert = QStringLiteral("wird importiert");
const QString kRawOhneJpg = QStringLiteral("RAW-Datei ohne zugehöriges JPG");
const QString kZielnameExistiert = QStringLiteral("Zielname existiert bereits.");
const QString kZielnameImSicherungspfad = QStringLiteral("Zielname existiert bereits im Sicherungspfad.");
const QString kBereitsImportiert = QStringLiteral("bereits importiert");

const QColor kYellow{215, 215, 0};
const QColor kBlue{0, 0, 255};
const QColor kRed{255, 0, 0};

void raise(WarnLevel& level, WarnLevel to)
{
    level = std::max(level, to);
}

// Target folders of an empty subfolder setting end in "/", so paths are
// compared in their clean form. Case is ignored because the archive may sit
// on a card or disk whose file system ignores it: two names that differ in
// case only would still land on one file there.
QString targetKey(const QString& path)
{
    return QDir::cleanPath(path).toCaseFolded();
}
}  // namespace

ImportCheckResult checkImport(TPhotoList& list, int gridRowCount, const ImportSelection& selection,
                              const ImportRoots& roots)
{
    ImportCheckResult result;
    const int rows = std::min(gridRowCount, list.count());
    result.Warnung.resize(static_cast<std::size_t>(std::max(gridRowCount, 1)));
    QSet<QString> takenTargets;

    for (int r = 1; r < rows; ++r) {
        TBildrecord& e = list[r];
        QString& warnung = result.Warnung[static_cast<std::size_t>(r)];
        warnung = e.AlreadyImported ? kBereitsImportiert : kWirdNichtImportiert;
        e.WarningLevel = WarnLevel::None;
        e.ImportFlag = ImportChoice::Skip;

        const bool raw = e.Kind == FileKind::Raw;
        const bool kindFits =
            (raw && selection.RadioRAW) || (!raw && selection.RadioJPG) || selection.RadioALLE;
        const bool chosen =
            selection.CheckMarkierte ? e.Mark == PhotoMark::Keep : e.Mark != PhotoMark::Delete;
        if (!(chosen && kindFits) || (e.AlreadyImported && selection.CheckBereitsImportierte))
            continue;
        e.ImportFlag = ImportChoice::Import;
        if (!e.AlreadyImported)
            warnung = kWirdImportiert;

        const QString target = e.TargetFolder + u'/' + e.TargetName;
        const QString key = targetKey(target);
        // A second photo with the same target would be copied over the first
        // and, with the sources deleted afterwards, one photo would be lost.
        const bool duplicate = takenTargets.contains(key);
        takenTargets.insert(key);
        // The second archive gets the same names: a name taken there would
        // leave the photo in one archive only.
        const bool taken = duplicate || QFileInfo::exists(target);
        const bool takenInSecond = !taken && roots.hasSecond() && QFileInfo::exists(roots.inSecond(target));
        if (taken || takenInSecond) {
            warnung = taken ? kZielnameExistiert : kZielnameImSicherungspfad;
            e.WarningLevel = WarnLevel::TargetExists;
            raise(result.ListWarningLevel, WarnLevel::TargetExists);
            continue;
        }
        ++result.ok;
        if (FindJpgPartner(list, r) == 0) {
            warnung = kRawOhneJpg;
            e.WarningLevel = WarnLevel::RawWithoutJpg;
            raise(result.ListWarningLevel, WarnLevel::RawWithoutJpg);
        }
    }
    result.importEnabled = result.ListWarningLevel < WarnLevel::TargetExists && result.ok > 0;
    return result;
}

WarningCellColours WarningCellColoursFor(const TBildrecord& e, WarnLevel listWarningLevel)
{
    if (e.WarningLevel == WarnLevel::TargetExists)
        return {kErrorColour, std::nullopt};
    if (e.WarningLevel == WarnLevel::RawWithoutJpg)
        return {kYellow, std::nullopt};
    if (e.WarningLevel == WarnLevel::None && listWarningLevel < WarnLevel::TargetExists)
        return {std::nullopt, e.ImportFlag == ImportChoice::Import ? kBlue : kErrorColour};
    return {};
}

std::optional<QColor> WarningTitleColour(WarnLevel listWarningLevel)
{
    if (listWarningLevel >= WarnLevel::TargetExists)
        return kRed;
    if (listWarningLevel == WarnLevel::RawWithoutJpg)
        return kYellow;
    return std::nullopt;
}

}  // namespace lumora
