// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewerImage.h"

#include "ScreenCopy.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThreadPool>

#include <utility>

namespace lumora {

namespace {

// Giving a magnified photo's whole picture back to the system (96 MB at 24
// megapixels) took 5 to 6 ms of the step to the next photo, more than
// painting that photo. Pictures of that size are let go on a pool thread;
// QImage's sharing is thread-safe, so this only drops a reference there.
void letGo(QImage picture)
{
    constexpr qsizetype kLargePicture = qsizetype{32} * 1024 * 1024;
    if (picture.sizeInBytes() < kLargePicture)
        return;
    QThreadPool::globalInstance()->start([held = std::move(picture)]() mutable { held = QImage(); });
}

}  // namespace

ViewerImage::ViewerImage(QWidget* parent) : QWidget(parent)
{
    // The picture covers the whole box: nothing underneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ViewerImage::setPicture(const QImage& picture)
{
    letGo(std::exchange(picture_, picture));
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
