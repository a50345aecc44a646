// SPDX-License-Identifier: GPL-3.0-or-later
#include "msg.h"
#include "ui_msg.h"

#include <QScreen>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace lumora {

namespace {
// The window may take this share of the screen before its text scrolls.
constexpr int kScreenShare = 80;

QTextOption memoOption()
{
    QTextOption option(Qt::AlignHCenter);
    // A path has no spaces to break at.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}
}  // namespace

TFormMSG::TFormMSG()
{
    ui = std::make_unique<Ui::TFormMSG>();
    ui->setupUi(this);
    ui->Memo1->document()->setDefaultTextOption(memoOption());
    ui->Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(ui->Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormMSG::setText(const QString& text)
{
    ui->Memo1->setPlainText(text);
    fitText();
}

// The memo gets the width of the text's longest line and the height of the
// wrapped text, within the designed size and the share of the screen.
void TFormMSG::fitText()
{
    const QRect available = (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    const QMargins margins = ui->verticalLayout->contentsMargins();
    const int chromeWidth = margins.left() + margins.right();
    const int chromeHeight =
        margins.top() + margins.bottom() + ui->verticalLayout->spacing() + ui->Ok->maximumHeight();
    const int maxWidth = available.width() * kScreenShare / 100 - chromeWidth;
    const int maxHeight = available.height() * kScreenShare / 100 - chromeHeight;
    const int designedWidth = ui->Memo1->minimumWidth();
    const int padding = 2 * static_cast<int>(ui->Memo1->document()->documentMargin()) + 4;

    QTextDocument measure;
    measure.setDefaultFont(ui->Memo1->font());
    measure.setDefaultTextOption(memoOption());
    measure.setPlainText(ui->Memo1->toPlainText());
    measure.setTextWidth(-1);
    const int width = std::clamp(static_cast<int>(measure.idealWidth()) + padding, designedWidth,
                                 std::max(designedWidth, maxWidth));
    measure.setTextWidth(width - padding);
    const int height =
        std::clamp(static_cast<int>(measure.size().height()) + padding, 96, std::max(96, maxHeight));

    ui->Memo1->setFixedSize(width, height);
    adjustSize();
    move(available.center() - rect().center());
}

void TFormMSG::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->Ok->setFocus();
}

TFormMSG::~TFormMSG() = default;

}  // namespace lumora
