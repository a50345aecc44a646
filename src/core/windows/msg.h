// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_msg.h"

#include <QDialog>

// The modal message window.
class TFormMSG : public QDialog, public Ui::TFormMSG {
    Q_OBJECT
public:
    explicit TFormMSG(QWidget* parent = nullptr);
    // Puts the text into the memo; the caller shows the window modally.
    void setText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
};
