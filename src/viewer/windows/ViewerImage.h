// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace lumora {

// One of the viewer's two picture controls: it stretches its picture into
// its whole box. The viewer sizes and places the box; the box may reach far
// beyond the screen while the picture is magnified.
//
// Painting must be cheap, since every step to the next photo and every move
// of a magnified picture repaints. So a fitted picture is drawn from a copy
// at the box's size (made once per photo and size, and dropped with the
// photo), and a magnified one by drawing only the part of the full picture
// that is on screen.
class ViewerImage : public QWidget {
    Q_OBJECT
public:
    explicit ViewerImage(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // Whether the box shows the whole picture on the screen (fitted), so
    // that drawing from a copy at the box's size pays.
    void setFitted(bool fitted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    QImage screenCopy_;
    bool copied_ = false;  // screenCopy_ holds picture_ at its size
    bool fitted_ = false;
};

}  // namespace lumora
