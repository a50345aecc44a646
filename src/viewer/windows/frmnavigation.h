// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFormNavigation;
}

namespace lumora {

class AppState;
class TFormFotoanzeige;

// The small tool window that floats over the full-screen viewer: the current
// file name, the viewer's commands as buttons with their keys beside them,
// and the zoom lock. It asks the viewer for its commands by signal, like
// every window asks another; it holds the viewer only as the window it
// floats over (the window system stacks it by that window) and to pass on
// the viewer's other keys (see FormKeyDown).
class TFormNavigation : public QWidget {
    Q_OBJECT
public:
    TFormNavigation(AppState& app, TFormFotoanzeige& viewer);
    ~TFormNavigation() override;

    void setFileName(const QString& fileName);
    bool zoomLocked() const;
    void toggleZoomLock();
    // Called whenever the viewer has been shown, and when the user asks for
    // this window: if it is shown, it comes to the front, above the viewer.
    void followViewer();
    // Shows this window and brings it above the viewer, while the viewer shows.
    void showOverViewer();
    // At the top right of the viewer's screen, 20 pixels in.
    void placeOnScreen(const QRect& screen);

signals:
    void nextRequested();
    void previousRequested();
    void exifOverlayRequested();
    // "Zoom" held down and let go.
    void zoomPressed();
    void zoomReleased();
    void zoomLockChanged(bool locked);
    void viewerCloseRequested();
    // "Esc": the keyboard focus goes back to the grid the viewer was opened on.
    void gridFocusRequested();
    // "Schliessen": this window is not to come back after a magnification.
    void dismissed();

public slots:
    void btnNextClick();
    void btnPrevClick();
    void btnMarkClick();
    void btnDelClick();
    void btnEscClick();
    void btnExifClick();
    void btnCloseAllClick();
    void btnCloseClick();
    void btnZoomMouseDown();
    void btnZoomMouseUp();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormNavigation> ui;
    bool FormKeyDown(int key);

    AppState& app_;
    TFormFotoanzeige& viewer_;
    bool zoomHeld_ = false;  // the left mouse button went down on "Zoom"
    WId ownerWindow_ = 0;    // the viewer's native window when this one was shown
};

}  // namespace lumora
