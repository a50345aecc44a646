// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeywordDatabase.h"

#include <QModelIndex>
#include <QWidget>
#include <memory>

class QStandardItemModel;

namespace Ui {
class TFormKeywordsuche;
}

namespace lumora {

class AppState;
class HostEcho;
class PhotoGrid;
class ReadAhead;
class TFormFotoanzeige;
class TFormFilter;

// The windows the keyword window works with once the program has made them.
struct KeywordWindowLinks {
    ReadAhead* readAhead = nullptr;
    TFormFotoanzeige* viewer = nullptr;
    TFormFilter* filter = nullptr;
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
    void suchlisteErstellen();
    void SGAuswahlLaden();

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
    void EditAbDatumExit();
    void applySettings(const KeywordWindowSettings& settings);

    std::unique_ptr<Ui::TFormKeywordsuche> ui;
    AppState& app_;
    std::unique_ptr<HostEcho> ownEcho_;
    KeywordDatabase database_;
    KeywordWindowLinks links_;
    std::unique_ptr<PhotoGrid> grid_;
    QStandardItemModel* auswahl_;  // the keyword selection list
    QModelIndex dragSource_;       // the selection list's cell under the last left press
};

}  // namespace lumora
