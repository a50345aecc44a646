// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmnavigation.h"
#include "ui_frmnavigation.h"

#include "AppState.h"
#include "Marks.h"
#include "QtDialogs.h"
#include "frmFotoanzeige.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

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
    connect(ui->CheckZoomlock, &QCheckBox::toggled, this, &TFormNavigation::zoomLockChanged);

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
    ownerWindow_ = viewer_.internalWinId();
    QWidget::showEvent(event);
}

void TFormNavigation::followViewer()
{
    if (!isVisible())
        return;  // the next show takes the viewer's window as owner
    // The viewer gets a new native window when it is shown again, and the
    // window system learns a window's owner only when that window is shown:
    // so this one is shown afresh, or the full-screen viewer covers it.
    if (ownerWindow_ != viewer_.internalWinId() ||
        windowHandle()->transientParent() != viewer_.windowHandle()) {
        hide();
        show();
    }
    raise();
}

void TFormNavigation::showOverViewer()
{
    if (!viewer_.isVisible())
        return;  // it goes with the viewer, and never comes without it
    show();
    followViewer();
}

void TFormNavigation::placeOnScreen(const QRect& screen)
{
    move(screen.left() + screen.width() - frameGeometry().width() - 20, screen.top() + 5);
}

// The commands act on the photo the viewer shows: without the viewer they
// would step the grid's row and mark photos the user never saw.
void TFormNavigation::btnNextClick()
{
    if (viewer_.isVisible())
        emit nextRequested();
}

void TFormNavigation::btnPrevClick()
{
    if (viewer_.isVisible())
        emit previousRequested();
}

void TFormNavigation::btnMarkClick()
{
    if (viewer_.isVisible())
        ToggleMark(app_, PhotoMark::Keep);
}

void TFormNavigation::btnDelClick()
{
    if (viewer_.isVisible())
        ToggleMark(app_, PhotoMark::Delete);
}

void TFormNavigation::btnEscClick()
{
    emit viewerCloseRequested();
    close();
    emit gridFocusRequested();
}

void TFormNavigation::btnExifClick()
{
    if (viewer_.isVisible())
        emit exifOverlayRequested();
}

void TFormNavigation::btnCloseAllClick()
{
    emit viewerCloseRequested();
    close();
}

void TFormNavigation::btnCloseClick()
{
    emit dismissed();
    close();
}

void TFormNavigation::btnZoomMouseDown()
{
    if (viewer_.isVisible())
        emit zoomPressed();
}

void TFormNavigation::btnZoomMouseUp()
{
    emit zoomReleased();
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
            // The viewer's other keys work here too: a click on a button
            // gives this window the focus. This one call goes to the viewer
            // directly, not by signal: whether the viewer took the key
            // decides whether the focused button still sees it, and a signal
            // has no answer.
            return viewer_.isVisible() && viewer_.FormKeyDown(key);
    }
}

bool TFormNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    // "Zoom" magnifies while the mouse button is held. Magnifying moves the
    // pointer to the screen centre, off the button, which then counts as let
    // go for the button's own signals; the release of the mouse button
    // still comes here, since the button holds the pointer while pressed.
    if (watched == ui->btnZoom &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const bool press = event->type() == QEvent::MouseButtonPress;
            if (press && !zoomHeld_) {
                zoomHeld_ = true;
                btnZoomMouseDown();
            } else if (!press && zoomHeld_) {
                zoomHeld_ = false;
                btnZoomMouseUp();
            }
        }
    }
    // The arrow keys must never move the focus between the buttons: after
    // every key the focus rests on the invisible button.
    if (event->type() == QEvent::KeyRelease)
        ui->btnFocus->setFocus();
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumora
