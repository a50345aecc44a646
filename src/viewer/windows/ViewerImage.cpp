// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewerImage.h"

#include "ScreenCopy.h"

#include <QPaintEvent>
#include <QPainter>

namespace lumora {

ViewerImage::ViewerImage(QWidget* parent) : QWidget(parent)
{
    // The picture covers the whole box: nothing underneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ViewerImage::setPicture(const QImage& picture)
{
    picture_ = picture;
    copied_ = false;  // the screen copy shows the photo before
    if (picture_.isNull())
        screenCopy_ = QImage();
    update();
}

void ViewerImage::setFitted(bool fitted)
{
    fitted_ = fitted;
    update();
}

void ViewerImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    if (picture_.isNull() || width() < 1 || height() < 1) {
        painter.fillRect(area, palette().color(QPalette::Window));
        return;
    }
    if (size() == picture_.size()) {
        painter.drawImage(area.topLeft(), picture_, area);
        return;
    }
    if (fitted_) {
        if (!copied_ || screenCopy_.size() != size()) {
            screenCopy_ = ScreenCopy(picture_, size(), std::move(screenCopy_));
            copied_ = true;
        }
        painter.drawImage(area.topLeft(), screenCopy_, area);
        return;
    }
    // Magnified: only the part on the screen, pixel by pixel enlarged.
    const double sx = static_cast<double>(picture_.width()) / width();
    const double sy = static_cast<double>(picture_.height()) / height();
    const QRectF source(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy);
    painter.drawImage(QRectF(area), picture_, source);
}

}  // namespace lumora
