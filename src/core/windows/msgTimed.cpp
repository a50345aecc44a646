// SPDX-License-Identifier: GPL-3.0-or-later
#include "msgTimed.h"
#include "ui_msgTimed.h"

#include <QTextOption>

namespace lumora {

TFormMsgTimed::TFormMsgTimed()
{
    ui = std::make_unique<Ui::TFormMsgTimed>();
    ui->setupUi(this);
    ui->Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(&Timer1, &QTimer::timeout, this, &TFormMsgTimed::Timer1Timer);
}

void TFormMsgTimed::setText(const QString& text)
{
    ui->Memo1->setPlainText(text);
}

void TFormMsgTimed::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing starts the time afresh. "Ok" closes without stopping the
    // timer; when it fires later it finds the window hidden and only stops.
    Timer1.start(displayTime_);
}

void TFormMsgTimed::Timer1Timer()
{
    Timer1.stop();
    if (isVisible())
        accept();
}

TFormMsgTimed::~TFormMsgTimed() = default;

}  // namespace lumora
