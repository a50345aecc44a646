// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Bildrecord.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QItemSelectionModel>

#include <functional>
#include <optional>
#include <vector>

namespace lumora {

// One column of a photo grid. A column with a text function shows a field of
// the record; a column without one holds texts that the program writes into
// its cells (the warning column, for example).
struct GridColumn {
    QString title;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QString(const TBildrecord&, int row)> text;
};

// A photo grid as the windows see it: a table model over one photo list and
// the selection that marks its current row. Row 0 is the title row and is
// hidden by the views (their header shows the titles), so that row i of the
// model is element i of the list. The grid may show fewer rows than its list
// holds: a list keeps its photos while its grid is emptied.
class PhotoGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    PhotoGrid(QString name, TPhotoList& list, std::vector<GridColumn> columns, QObject* parent = nullptr);

    const QString& name() const { return name_; }
    TPhotoList& list() { return *list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const GridColumn& column(int c) const { return columns_[static_cast<std::size_t>(c)]; }
    // The grid's row count includes the title row: 1 means no data rows.
    void setRowCount(int rows);
    QString cell(int column, int row) const;
    // Writes a stored cell; a column that shows a record field takes its text
    // from the record, so it is refreshed instead.
    void setCell(int column, int row, const QString& text);
    // Tells the views that the records behind the rows have changed.
    void refreshRows(int first, int last);
    void refreshAll();

    // The colour of a column's title text; none for the default.
    void setTitleColour(int column, std::optional<QColor> colour);

    QItemSelectionModel* selection() { return selection_; }
    int currentRow() const;
    void setCurrentRow(int row);

private:
    QString name_;
    TPhotoList* list_;
    std::vector<GridColumn> columns_;
    int rows_ = 1;
    std::vector<std::vector<QString>> stored_;
    std::vector<std::optional<QColor>>
        titleColours_;                // [row][column], only for columns without a text function
    QItemSelectionModel* selection_;  // a child of the model
};

}  // namespace lumora
