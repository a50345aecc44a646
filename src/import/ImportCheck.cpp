// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCheck.h"

#include "Marks.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
const QColor kLightRed{233, 182, 182};
const QColor kYellow{215, 215, 0};
const QColor kBlue{0, 0, 255};
const QColor kRed{255, 0, 0};

void raise(QString& level, const QString& to)
{
    if (level < to)
        level = to;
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

ImportCheckResult SG1CheckFiles(TPhotoList& list, int gridRowCount, const ImportSelection& selection)
{
    ImportCheckResult result;
    const int rows = std::min(gridRowCount, list.count());
    result.Warnung.resize(static_cast<std::size_t>(std::max(gridRowCount, 1)));
    QSet<QString> takenTargets;

    for (int r = 1; r < rows; ++r) {
        TBildrecord& e = list[r];
        QString& warnung = result.Warnung[static_cast<std::size_t>(r)];
        warnung = kWirdNichtImportiert;
        e.WarningLevel = QStringLiteral("0");
        e.ImportFlag = QStringLiteral("N");

        const bool raw = e.Kind == u'1';
        const bool kindFits =
            (raw && selection.RadioRAW) || (!raw && selection.RadioJPG) || selection.RadioALLE;
        const bool chosen = selection.CheckMarkierte ? e.Mark == u"M" : e.Mark != u"D";
        if (!(chosen && kindFits))
            continue;
        e.ImportFlag = QStringLiteral("J");
        warnung = kWirdImportiert;

        const QString target = e.TargetFolder + u'/' + e.TargetName;
        const QString key = targetKey(target);
        // A second photo with the same target would be copied over the first
        // and, with the sources deleted afterwards, one photo would be lost.
        const bool duplicate = takenTargets.contains(key);
        takenTargets.insert(key);
        if (duplicate || QFileInfo::exists(target)) {
            warnung = kZielnameExistiert;
            e.WarningLevel = QStringLiteral("3");
            raise(result.ListWarningLevel, QStringLiteral("3"));
            continue;
        }
        ++result.ok;
        if (FindJpgPartner(list, r) == 0) {
            warnung = kRawOhneJpg;
            e.WarningLevel = QStringLiteral("2");
            raise(result.ListWarningLevel, QStringLiteral("2"));
        }
    }
    result.importEnabled = result.ListWarningLevel < u"3" && result.ok > 0;
    return result;
}

WarningCellColours WarningCellColoursFor(const TBildrecord& e, const QString& listWarningLevel)
{
    if (e.WarningLevel == u"3")
        return {kLightRed, std::nullopt};
    if (e.WarningLevel == u"2")
        return {kYellow, std::nullopt};
    if (e.WarningLevel == u"0" && listWarningLevel < u"3")
        return {std::nullopt, e.ImportFlag == u"J" ? kBlue : kLightRed};
    return {};
}

std::optional<QColor> WarningTitleColour(const QString& listWarningLevel)
{
    if (listWarningLevel == u"4" || listWarningLevel == u"3")
        return kRed;
    if (listWarningLevel == u"2")
        return kYellow;
    return std::nullopt;
}
