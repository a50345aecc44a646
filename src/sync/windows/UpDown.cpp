// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpDown.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace lumora {

namespace {
// With auto-repeat, holding the button sends repeated clicked signals, each of them one step.
QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFixedSize(18, 12);
    return button;
}
}  // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent),
      up_(arrowButton(Qt::UpArrow, QStringLiteral("up"), this)),
      down_(arrowButton(Qt::DownArrow, QStringLiteral("down"), this))
{
    auto* layout = new QVBoxLayout(this);
    // With no margins and no spacing, the two fixed-size buttons sit stacked directly on top of
    // each other.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    // Up sends +1 and down sends -1; the receiver decides what a step changes.
    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

}  // namespace lumora
