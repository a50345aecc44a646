// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmnavigation.h"
#include "ui_frmnavigation.h"

#include "AppState.h"
#include "Marks.h"
#include "QtDialogs.h"
#include "frmFotoanzeige.h"

#include <QKeyEvent>

namespace lumora {

TFormNavigation::TFormNavigation(AppState& app, TFormFotoanzeige& viewer) : app_(app), viewer_(viewer)
{
    ui = std::make_unique<Ui::TFormNavigation>();
    ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    // The designed size, or more where the texts need it: the viewer places
    // the window by its width before it is first shown.
    resize(QSize(304, 397).expandedTo(minimumSizeHint()));
    // The tip reads as part of the window, not as a field to type in.
    QPalette palette = ui->Memo1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    ui->Memo1->setPalette(palette);
    ui->Memo1->setMinimumHeight(ui->Memo1->fontMetrics().lineSpacing() * 5 + 8);

    connect(ui->btnNext, &QPushButton::clicked, this, &TFormNavigation::btnNextClick);
    connect(ui->btnPrev, &QPushButton::clicked, this, &TFormNavigation::btnPrevClick);
    connect(ui->btnMark, &QPushButton::clicked, this, &TFormNavigation::btnMarkClick);
    connect(ui->btnDel, &QPushButton::clicked, this, &TFormNavigation::btnDelClick);
    connect(ui->btnEsc, &QPushButton::clicked, this, &TFormNavigation::btnEscClick);
    connect(ui->btnExif, &QPushButton::clicked, this, &TFormNavigation::btnExifClick);
    connect(ui->btnCloseAll, &QPushButton::clicked, this, &TFormNavigation::btnCloseAllClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TFormNavigation::btnCloseClick);
    connect(ui->btnZoom, &QPushButton::pressed, this, &TFormNavigation::btnZoomMouseDown);
    connect(ui->btnZoom, &QPushButton::released, this, &TFormNavigation::btnZoomMouseUp);

    // The window sees every key before its buttons do.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TFormNavigation::~TFormNavigation() = default;

void TFormNavigation::setFileName(const QString& fileName)
{
    ui->lblFilename->setText(fileName);
}

bool TFormNavigation::zoomLocked() const
{
    return ui->CheckZoomlock->isChecked();
}

void TFormNavigation::toggleZoomLock()
{
    ui->CheckZoomlock->toggle();
}

void TFormNavigation::showEvent(QShowEvent* event)
{
    // Above the full-screen viewer, which would otherwise cover it.
    keepAbove(*this, &viewer_);
    QWidget::showEvent(event);
}

void TFormNavigation::btnNextClick()
{
    viewer_.NextPhoto();
}

void TFormNavigation::btnPrevClick()
{
    viewer_.PreviousPhoto();
}

void TFormNavigation::btnMarkClick()
{
    ToggleMark(app_, PhotoMark::Keep);
}

void TFormNavigation::btnDelClick()
{
    ToggleMark(app_, PhotoMark::Delete);
}

void TFormNavigation::btnEscClick()
{
    viewer_.close();
    close();
    viewer_.focusActiveGrid();
}

void TFormNavigation::btnExifClick()
{
    viewer_.ToggleExifOverlay();
}

void TFormNavigation::btnCloseAllClick()
{
    viewer_.close();
    close();
}

void TFormNavigation::btnCloseClick()
{
    viewer_.setNavigationWanted(false);
    close();
}

void TFormNavigation::btnZoomMouseDown()
{
    viewer_.navigationZoomDown();
}

void TFormNavigation::btnZoomMouseUp()
{
    viewer_.navigationZoomUp();
}

bool TFormNavigation::FormKeyDown(int key)
{
    switch (key) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            btnNextClick();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
            btnPrevClick();
            return true;
        case Qt::Key_Insert:
        case Qt::Key_M:
            btnMarkClick();
            return true;
        case Qt::Key_Delete:
        case Qt::Key_D:
        case Qt::Key_L:
            btnDelClick();
            return true;
        case Qt::Key_Escape:
            btnCloseAllClick();
            return true;
        default:
            return false;
    }
}

bool TFormNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    // The arrow keys must never move the focus between the buttons: after
    // every key the focus rests on the invisible button.
    if (event->type() == QEvent::KeyRelease)
        ui->btnFocus->setFocus();
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumora
