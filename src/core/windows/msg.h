// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormMSG;
}

namespace lumora {

// The modal message window. It is sized to each text: from its designed size
// up to a readable line length (longer lines wrap) and most of the screen,
// so that long paths and advice stay readable; its text can be selected and
// copied.
class TFormMSG : public QDialog {
    Q_OBJECT
public:
    TFormMSG();
    ~TFormMSG() override;
    // Puts the text into the memo and sizes the window for it; the caller
    // shows the window modally.
    void setText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TFormMSG> ui;
    void fitText();

    QSize designedMemo_;
};

}  // namespace lumora
