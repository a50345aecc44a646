// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_msgTimed.h"

#include <QDialog>
#include <QTimer>

namespace lumora {

// The message window that closes itself after its display time.
class TFormMsgTimed : public QDialog {
    Q_OBJECT
public:
    Ui::TFormMsgTimed ui;

    TFormMsgTimed();
    void setText(const QString& text);
    void setDisplayTime(int milliseconds) { displayTime_ = milliseconds; }

    QTimer Timer1;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void Timer1Timer();

private:
    int displayTime_ = 0;
};

}  // namespace lumora
