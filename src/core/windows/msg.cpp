// SPDX-License-Identifier: GPL-3.0-or-later
#include "msg.h"

#include <QTextOption>

TFormMSG::TFormMSG(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormMSG::setText(const QString& text)
{
    Memo1->setPlainText(text);
}

void TFormMSG::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Ok->setFocus();
}
