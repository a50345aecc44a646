// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeywordDatabase.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TFormKeywordsuche;
}

namespace lumora {

class AppState;
class HostEcho;

class TFormKeywordsuche : public QWidget {
    Q_OBJECT
public:
    // echo: how the database host is tested; nullptr for the real ICMP echo.
    explicit TFormKeywordsuche(AppState& app, HostEcho* echo = nullptr);
    ~TFormKeywordsuche() override;

    // The connection, which the filter dialog borrows.
    KeywordDatabase& database() { return database_; }

    void btnDBUpdateClick();
    void btnQuellpfadClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void EditAbDatumExit();
    void applySettings(const KeywordWindowSettings& settings);

    std::unique_ptr<Ui::TFormKeywordsuche> ui;
    AppState& app_;
    std::unique_ptr<HostEcho> ownEcho_;
    KeywordDatabase database_;
};

}  // namespace lumora
