// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeywordDatabase.h"

#include <QModelIndex>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QMouseEvent;
class QStandardItemModel;

namespace Ui {
class TFormKeywordsuche;
}

namespace lumora {

class AppState;
class PhotoGrid;
class ReadAheadControl;
struct FilterChoice;
struct Removal;

// The keyword search: the database update, the search with the filter's
// choice, and the actions on the photos found. What other windows do for it
// (the viewer, the filter dialog, the reorganisation) it asks for by a
// signal, which the roster connects.
class TFormKeywordsuche : public QWidget {
    Q_OBJECT
public:
    // filter: what the filter dialog chose, read at each search.
    TFormKeywordsuche(AppState& app, KeywordDatabase& database, const FilterChoice& filter,
                      ReadAheadControl& readAhead);
    ~TFormKeywordsuche() override;

    PhotoGrid& grid() { return *grid_; }

    void btnDBUpdateClick();
    void btnQuellpfadClick();
    void btnSuchenClick();
    void BitBtnFilterClick();
    void suchlisteErstellen();
    void SGAuswahlLaden();
    void Toggle_Buttons();
    // The folders in which photos were deleted, title row excluded.
    QStringList loeschpfade() const;
    // The filter dialog was closed; accepted: with its "OK".
    void filterChosen(bool accepted);

signals:
    // The viewer is to show the current photo of the results over this window.
    void viewerRequested();
    // The filter dialog is to be shown; filterChosen is to follow.
    void filterRequested();
    // The reorganisation is to open on this master folder.
    void reorgRequested(const QString& masterFolder);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormActivate();
    QString SGAuswahlLocate(const QString& typed);
    void SGAuswahlDblClick();
    void EditKeyword1KeyUp();
    void EditKeywordTeilEditingDone();
    void EditSuchordnerEditingDone();
    bool SGSucheKeyDown(int key);
    void SGSucheSelectCell(int row);
    void showViewer();
    void BitBtnExportierenClick();
    void BitBtnLoeschenClick(bool withCompanions);
    void BitBtnVerwaisteClick();
    void btnTrucateClick();
    void btnZielpfadClick();
    void refreshAfter(const Removal& removal);
    void EntfernenClick();
    void SGLoeschpfadDblClick();
    void SGSucheMouseDown(QMouseEvent* event);
    void SGLoeschpfadMouseDown(QMouseEvent* event);
    void buildMenus();
    void EditAbDatumExit();
    void applySettings(const KeywordWindowSettings& settings);

    std::unique_ptr<Ui::TFormKeywordsuche> ui;
    AppState& app_;
    KeywordDatabase& database_;
    const FilterChoice& filter_;
    ReadAheadControl& readAhead_;
    std::unique_ptr<PhotoGrid> grid_;
    QStandardItemModel* auswahl_;     // the keyword selection list
    QModelIndex dragSource_;          // the selection list's cell under the last left press
    QStandardItemModel* loeschpfad_;  // folders of deleted photos, for the whole life of the window
    QMenu* popup_ = nullptr;
    QAction* entfernen_ = nullptr;
    QMenu* popupLoeschpfad_ = nullptr;
    bool placed_ = false;  // centred on its screen at the first showing
};

}  // namespace lumora
