// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncGrid.h"

#include "ErrorColour.h"
#include "SyncDate.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace lumora {

namespace {
// Row backgrounds for source 1 and source 2. They are used in the columns up to NeuesDatum, unless
// the photo's target is taken.
const QColor kQuelle1Farbe(162, 224, 240);
const QColor kQuelle2Farbe(207, 221, 173);
constexpr int kTextLeft = 2;
// Pixel offsets from the cell top at which the delegate draws the new date line and the difference
// line inside the NeuesDatum cell.
constexpr int kNewDateTop = 46;
constexpr int kDifferenceTop = 72;

// Titles indexed by Column. The NeuesDatum entry is never shown, because headerData replaces it
// with the status title.
const QString kTitles[SyncGridModel::kColumns] = {
    QStringLiteral("Aufnahmedatum"),    QStringLiteral("Filename"), QStringLiteral("Zielpfad"),
    QStringLiteral("Zielname"),         QStringLiteral("Datum"),    QStringLiteral("Thumb"),
    QStringLiteral("Quellpfadfilename")};

// Draws one line of text, as tall as the font's line height, indented by kTextLeft and placed at
// the given offset below the cell top.
void drawText(QPainter* painter, const QRect& cell, int top, const QString& text)
{
    const QRect line(cell.left() + kTextLeft, cell.top() + top, cell.width() - kTextLeft,
                     painter->fontMetrics().height());
    painter->drawText(line, Qt::AlignLeft | Qt::AlignTop, text);
}
}  // namespace

// A zero difference gives an empty text. For a negative difference a "-" is put before the
// formatted span, so the line reads "Differenz: -" followed by the span.
QString differenceText(const SyncRecord& photo)
{
    if (photo.Difference == 0)
        return {};
    return QStringLiteral("Differenz: ") + (photo.Difference < 0 ? QStringLiteral("-") : QString()) +
           formatSpan(photo.Difference);
}

SyncGridModel::SyncGridModel(const SyncList& list, QObject* parent) : QAbstractTableModel(parent), list_(list)
{
}

void SyncGridModel::fill()
{
    beginResetModel();
    // The list's first element is the header and has no row. A list with n elements therefore
    // gives n - 1 rows, and an empty list gives 0 rather than -1.
    rows_ = list_.empty() ? 0 : static_cast<int>(list_.size()) - 1;
    // This is worked out once per fill, so a target conflict shows up in status() and the header
    // without searching the list on each repaint.
    targetsTaken_ =
        std::any_of(list_.begin(), list_.end(), [](const SyncRecord& e) { return e.TargetTaken; });
    endResetModel();
}

void SyncGridModel::clear()
{
    beginResetModel();
    rows_ = 0;
    targetsTaken_ = false;
    endResetModel();
}

void SyncGridModel::setStatus(SyncStatus status)
{
    status_ = status;
    // Only the NeuesDatum header depends on the status, so only that section is announced as
    // changed.
    emit headerDataChanged(Qt::Horizontal, NeuesDatum, NeuesDatum);
}

SyncStatus SyncGridModel::status() const
{
    // A conflict between targets turns Ready into InputError. A status set to InputError or
    // CopyError is passed on as it is.
    return status_ == SyncStatus::Ready && targetsTaken_ ? SyncStatus::InputError : status_;
}

int SyncGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int SyncGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant SyncGridModel::data(const QModelIndex& index, int role) const
{
    // rows_ can be smaller than the list (after clear(), or when naming failed), so the row is
    // checked before photo() indexes the list.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const SyncRecord& e = photo(index.row());
    // A taken target outranks the source colour. Thumb and Quellpfadfilename keep the view's
    // default background.
    if (role == Qt::BackgroundRole && index.column() <= NeuesDatum) {
        if (e.TargetTaken)
            return kErrorColour;
        return e.Source == SyncSource::One ? kQuelle1Farbe : kQuelle2Farbe;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
        case Aufnahmedatum:
            return e.AufnahmedatumZeit;
        case Filename:
            return e.FileName;
        case Zielpfad:
            return e.TargetDir;
        case Zielname:
            return e.TargetName;
        case NeuesDatum:
            return e.NewDate;
        case Quellpfadfilename:
            return e.FullPath;
        // The Thumb column has no text; the delegate draws its picture.
        default:
            return {};
    }
}

QVariant SyncGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == NeuesDatum) {
        if (role == Qt::DisplayRole) {
            // status() is used rather than status_, so a target conflict shows "Fehler" even while
            // the set status is Ready.
            switch (status()) {
                case SyncStatus::Ready:
                    return QStringLiteral("Datum");
                case SyncStatus::InputError:
                    return QStringLiteral("Fehler");
                case SyncStatus::CopyError:
                    return QStringLiteral("Systemfehler");
            }
        }
        if (role == Qt::ForegroundRole && status() != SyncStatus::Ready)
            return QColor(Qt::red);
    }
    if (role == Qt::DisplayRole)
        return section == NeuesDatum ? QVariant() : kTitles[section];
    return {};
}

void SyncGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SyncGridModel*>(index.model());
    const int column = index.column();
    // Cells of any other column or model are painted the standard way.
    if (!model || (column != SyncGridModel::NeuesDatum && column != SyncGridModel::Thumb)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const SyncRecord& e = model->photo(index.row());
    const QRect& cell = option.rect;
    // Saving, clipping and restoring keep the clip and the pen set here from reaching the cells
    // painted next.
    painter->save();
    painter->setClipRect(cell);
    if (column == SyncGridModel::NeuesDatum) {
        // The background is asked from the model, so the source colour or error colour from data()
        // appears here as in the text columns.
        painter->fillRect(cell, index.data(Qt::BackgroundRole).value<QColor>());
        painter->setPen(option.palette.color(QPalette::Text));
        drawText(painter, cell, kNewDateTop, e.NewDate);
        if (e.Difference != 0)
            drawText(painter, cell, kDifferenceTop, differenceText(e));
    } else if (!e.ThumbPicture.isNull()) {
        painter->drawImage(cell.topLeft(), e.ThumbPicture);
    } else {
        painter->fillRect(cell, kErrorColour);
        painter->setPen(option.palette.color(QPalette::Text));
        // The number shown is row + 1, which is the photo's index in the list, not its grid row.
        drawText(painter, cell, 0,
                 QStringLiteral("Kein Thumb verfügbar: ") + QString::number(index.row() + 1));
    }
    painter->restore();
}

}  // namespace lumora
