// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormProgress;
}

namespace lumora {

class AppState;

// The progress window of the long operations; the user cannot close it,
// only press "Abbruch".
class TFormProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgress(AppState& app);
    ~TFormProgress() override;

public slots:
    void btnAbbruchClick();
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class QtDialogs;  // drives the labels, bar and button of a running operation

    std::unique_ptr<Ui::TFormProgress> ui;
    AppState& app_;
};

}  // namespace lumora
