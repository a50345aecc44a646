// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SyncRecord.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace lumora {

// The synchronisation grid over the list: row r shows photo r + 1 (the
// list's header element has no row). The grid may show no rows while the
// list holds photos, as after a rebuild that could not name them.
class SyncGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Aufnahmedatum,
        Filename,
        Zielpfad,
        Zielname,
        NeuesDatum,
        Thumb,
        Quellpfadfilename,
        kColumns
    };

    explicit SyncGridModel(const SyncList& list, QObject* parent = nullptr);

    // Shows the list's photos again, or none.
    void fill();
    void clear();
    void setStatus(SyncStatus status);
    // The state the title shows: the one set, or an input error while two
    // photos shown would get one target.
    SyncStatus status() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const SyncRecord& photo(int row) const { return list_[static_cast<std::size_t>(row) + 1]; }

private:
    const SyncList& list_;
    int rows_ = 0;
    SyncStatus status_ = SyncStatus::Ready;
    bool targetsTaken_ = false;
};

// Draws the two cells that are pictures rather than texts: the new date with
// the difference to the other camera, and the thumbnail.
class SyncGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The texts of the new date cell: the new date, and the difference line
// when there is one.
QString differenceText(const SyncRecord& photo);

}  // namespace lumora
