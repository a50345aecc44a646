// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewerGeometry.h"

#include <QSet>
#include <QWidget>
#include <memory>

namespace Ui {
class TFormFotoanzeige;
}

namespace lumora {

class AppState;
class ReadAhead;
class ViewerImage;

// The full-screen viewer: shows the photo at the active grid's current row
// of the active list, one at a time, fitted to the primary screen, and
// steps, marks and magnifies it. Opened with show() or openOver() by any
// window that owns a photo list; it works on whichever list and grid are
// active. What it asks of its navigation window it asks by signal.
class TFormFotoanzeige : public QWidget {
    Q_OBJECT
public:
    TFormFotoanzeige(AppState& app, ReadAhead& readAhead);
    ~TFormFotoanzeige() override;

    // Whether the navigation window is to come back after a magnification.
    bool navigationWanted() const { return NavigationWanted; }
    void setNavigationWanted(bool wanted) { NavigationWanted = wanted; }

    int zoomFactor() const { return ZoomFactor; }
    bool exifOverlayVisible() const { return ExifOverlayVisible; }
    // The fit of the picture now shown.
    const ScreenFit& screenFit() const { return fit_; }

    // Shows the viewer on the active grid's current row (or the next photo
    // after it that it shows and can read) and brings it to the front, also
    // when it is shown already. When there is no photo to show it says so,
    // stays closed and answers false.
    bool openViewer();
    // Shows the viewer with owner as its transient parent, so that it takes
    // input above a window that may run modally.
    void openOver(QWidget& owner);
    // Lets go of owner as transient parent when it is the viewer's: the
    // viewer outlives owner's showing and other windows open it later.
    void releaseOwner(const QWidget& owner);

    // The background around the picture, in the colour of the settings.
    void applyBackgroundColour();

    bool FotoAnzeigen(const QString& path);
    void BildSkalieren(ViewerImage* control);
    void NextPhoto();
    void PreviousPhoto();
    void ShowMarkIndicator();
    void ToggleExifOverlay();
    // The picture control that shows the photo now (ImageHoch for a portrait
    // photo, else ImageQuer).
    ViewerImage* visibleImage() const;

    // The navigation window's "Zoom" button held down and let go: magnify
    // around the screen centre, then back to the fitted view.
    void navigationZoomDown();
    void navigationZoomUp();
    // The navigation window's zoom lock: the picture is shown at its own
    // pixel size instead of fitted.
    void setZoomLocked(bool locked) { zoomLocked_ = locked; }

    // The viewer's keys; false for a key that is none of them. The
    // navigation window passes on those it does not have itself.
    bool FormKeyDown(int key);

    // Puts the keyboard focus back on the view of the active grid, in the
    // window that opened the viewer.
    void focusActiveGrid();

    void setVisible(bool visible) override;

signals:
    // Shown (true) or hidden (false) by the program, not by the window system.
    void visibilityChanged(bool visible);
    // About to fill this screen: the navigation window takes its place on it.
    void screenChosen(const QRect& screen);
    // A photo is on screen now.
    void photoShown(const QString& fileName);
    // The navigation window is to come, above the viewer.
    void navigationRequested();
    // The "Z" key: the navigation window's zoom lock changes.
    void zoomLockToggleRequested();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFormFotoanzeige> ui;
    void FormShow();
    void FormActivate();
    void FormClose();
    // Magnifies the picture around the mouse, or around the screen centre
    // when the navigation window asks; the right button brings the
    // navigation window instead.
    void ZoomIn(bool fromNavigation, ViewerImage* control, Qt::MouseButton button, QPoint mouse);
    // Puts the whole photo into the control where a reduced one is held.
    void showWholePicture(ViewerImage* control);
    // One step to the next photo in a direction; true when one is shown.
    bool step(int direction);
    // The row after row in a direction that the viewer shows and has not
    // failed to read in this showing; 0 at the end.
    int nextRow(int row, int direction) const;
    // At an end of the list: the current row stays on the photo shown (a RAW
    // row the viewer does not show gives way to its JPG), and a notice says so.
    void endReached(int direction, int current);
    // Reads the photo at row, or says why it cannot be read and notes it as
    // unreadable for this showing.
    bool readPhoto(int row);
    // Makes the first photo to show the current row and reads it: the
    // current row's photo, or the next one the viewer shows and can read.
    // False, with the end notice, when no photo is left to show.
    bool readFirstPhoto();
    QSize screenSize() const;

    AppState& app_;
    ReadAhead& readAhead_;

    int ZoomFactor = 1;
    bool ExifOverlayVisible = false;
    bool NavigationWanted = false;
    bool zoomLocked_ = false;
    ScreenFit fit_;
    Magnification zoom_;
    int wheelRest_ = 0;  // wheel turn not yet counted as a whole step
    // The photo is shown once per showing, at the first activation (or the
    // first turn of the event loop, where the window system activates
    // nothing). Later activations leave it: a closing message box or the
    // navigation window handing back the focus would show it again, and a
    // photo that cannot be read would bring back its message for ever.
    bool photoPending_ = false;
    // The photo on screen: its file, orientation and whole size.
    QString shownPath_;
    int shownOrientation_ = 0;
    QSize fullSize_;
    // Photos that could not be read in this showing (by path).
    QSet<QString> unreadable_;
};

}  // namespace lumora
