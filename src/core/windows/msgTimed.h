// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class TFormMsgTimed;
}

namespace lumora {

// The message window that closes itself after its display time.
class TFormMsgTimed : public QDialog {
    Q_OBJECT
public:
    TFormMsgTimed();
    ~TFormMsgTimed() override;
    void setText(const QString& text);
    void setDisplayTime(int milliseconds) { displayTime_ = milliseconds; }

    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Timer1Timer();

private:
    std::unique_ptr<Ui::TFormMsgTimed> ui;
    int displayTime_ = 0;
};

}  // namespace lumora
