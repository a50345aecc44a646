// SPDX-License-Identifier: GPL-3.0-or-later
#include "msg.h"
#include "ui_msg.h"

#include <QFontMetrics>
#include <QLayout>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace lumora {

namespace {
// The window may take this share of the screen before its text scrolls.
constexpr int kScreenShare = 80;
// Lines longer than this many average characters wrap: a database error
// holds a whole statement in one line, and a line across the screen cannot
// be read.
constexpr int kLineCharacters = 90;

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
    designedMemo_ = ui->Memo1->minimumSize();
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
// wrapped text, from the designed size (every text starts from it again, so
// a short message after a long one is small again) up to a readable line
// length and the share of the screen.
void TFormMSG::fitText()
{
    const QRect available = (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    const QMargins margins = ui->verticalLayout->contentsMargins();
    const int chromeWidth = margins.left() + margins.right();
    const int chromeHeight =
        margins.top() + margins.bottom() + ui->verticalLayout->spacing() + ui->Ok->maximumHeight();
    const int padding = 2 * static_cast<int>(ui->Memo1->document()->documentMargin()) + 4;
    const int lineWidth = QFontMetrics(ui->Memo1->font()).averageCharWidth() * kLineCharacters + padding;
    const int maxWidth = std::min(available.width() * kScreenShare / 100 - chromeWidth, lineWidth);
    const int maxHeight = available.height() * kScreenShare / 100 - chromeHeight;

    QTextDocument measure;
    measure.setDefaultFont(ui->Memo1->font());
    measure.setDefaultTextOption(memoOption());
    measure.setPlainText(ui->Memo1->toPlainText());
    measure.setTextWidth(-1);
    const int width = std::clamp(static_cast<int>(measure.idealWidth()) + padding, designedMemo_.width(),
                                 std::max(designedMemo_.width(), maxWidth));
    measure.setTextWidth(width - padding);
    const int height = std::clamp(static_cast<int>(measure.size().height()) + padding, designedMemo_.height(),
                                  std::max(designedMemo_.height(), maxHeight));

    ui->Memo1->setFixedSize(width, height);
    // The window's own limits follow the memo, or it would keep the size of
    // the longest text it ever showed.
    layout()->activate();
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
