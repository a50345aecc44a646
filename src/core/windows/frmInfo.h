// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormInfo;
}

namespace lumora {

class AppState;

// The about window.
class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(AppState& app);
    // Defined in the .cpp, where Ui::TFormInfo is complete, so the unique_ptr can delete it.
    ~TFormInfo() override;

public slots:
    void btnKontaktClick();
    void btnCloseClick();
    void Label1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormInfo> ui;
    void FormShow();

    // Held by reference: the AppState must outlive the window.
    AppState& app_;
};

}  // namespace lumora
