// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoGrid.h"

#include <algorithm>

namespace lumora {

// stored_ starts with one row to match rows_ = 1, the title row; titleColours_ holds one empty
// entry per column, meaning the default colour.
PhotoGrid::PhotoGrid(QString name, TPhotoList& list, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      name_(std::move(name)),
      list_(&list),
      columns_(std::move(columns)),
      stored_(1, std::vector<QString>(columns_.size())),
      titleColours_(columns_.size()),
      selection_(new QItemSelectionModel(this))
{
}

int PhotoGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int PhotoGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Only the display and alignment roles are answered; every other role gives an empty value.
QVariant PhotoGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.column(), index.row());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column(index.column()).alignment);
    return {};
}

QVariant PhotoGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        if (role == Qt::DisplayRole)
            return column(section).title;
        const auto& colour = titleColours_[static_cast<std::size_t>(section)];
        // A column whose colour was never set falls through to the base class.
        if (role == Qt::ForegroundRole && colour)
            return *colour;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PhotoGrid::setRowCount(int rows)
{
    // Never below 1, so the title row stays; the begin and end calls bracket the resize so the
    // views stay in step with rows_.
    rows = std::max(1, rows);
    if (rows == rows_)
        return;
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        // New rows get an empty stored text for every column.
        stored_.resize(static_cast<std::size_t>(rows), std::vector<QString>(columns_.size()));
        rows_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, rows_ - 1);
        stored_.resize(static_cast<std::size_t>(rows));
        rows_ = rows;
        endRemoveRows();
    }
}

QString PhotoGrid::cell(int c, int row) const
{
    if (c < 0 || c >= columnCount() || row < 0 || row >= rows_)
        return {};
    const GridColumn& col = column(c);
    if (row == 0)
        return col.title;
    // Rows beyond the list's count show empty text in record columns.
    if (col.text)
        return row < list_->count() ? col.text((*list_)[row], row) : QString();
    return stored_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
}

void PhotoGrid::setCell(int c, int row, const QString& text)
{
    if (c < 0 || c >= columnCount() || row <= 0 || row >= rows_)
        return;
    // A write to a record column is dropped, but dataChanged is still sent so the view reads the
    // record again.
    if (!column(c).text)
        stored_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] = text;
    const QModelIndex at = index(row, c);
    emit dataChanged(at, at);
}

void PhotoGrid::refreshRows(int first, int last)
{
    first = std::max(first, 0);
    // Clamped to the rows there are; refreshAll covers the title row too.
    last = std::min(last, rows_ - 1);
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void PhotoGrid::refreshAll()
{
    refreshRows(0, rows_ - 1);
}

int PhotoGrid::currentRow() const
{
    const QModelIndex current = selection_->currentIndex();
    // No current index reads as row 0, the title row.
    return current.isValid() ? current.row() : 0;
}

void PhotoGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rows_)
        return;
    // The whole row becomes the selection, replacing any earlier one.
    selection_->setCurrentIndex(index(row, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PhotoGrid::setTitleColour(int c, std::optional<QColor> colour)
{
    // An unchanged colour sends no header signal.
    if (c < 0 || c >= columnCount() || titleColours_[static_cast<std::size_t>(c)] == colour)
        return;
    titleColours_[static_cast<std::size_t>(c)] = colour;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

}  // namespace lumora
