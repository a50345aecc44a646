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
class HostEcho;
class PhotoGrid;
class ReadAheadControl;
class TFormFotoanzeige;
class TFormFilter;
class TFormReorg;
struct Removal;

// The windows the keyword window works with once the program has made them.
struct KeywordWindowLinks {
    ReadAheadControl* readAhead = nullptr;
    TFormFotoanzeige* viewer = nullptr;
    TFormFilter* filter = nullptr;
    TFormReorg* reorg = nullptr;
};

class TFormKeywordsuche : public QWidget {
    Q_OBJECT
public:
    // echo: how the database host is tested; nullptr for the real ICMP echo.
    explicit TFormKeywordsuche(AppState& app, HostEcho* echo = nullptr);
    ~TFormKeywordsuche() override;

    // The connection, which the filter dialog borrows.
    KeywordDatabase& database() { return database_; }
    void setLinks(const KeywordWindowLinks& links) { links_ = links; }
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
    std::unique_ptr<HostEcho> ownEcho_;
    KeywordDatabase database_;
    KeywordWindowLinks links_;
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
