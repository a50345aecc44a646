// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace lumora {

// Where the full-screen viewer puts a picture. All positions are in screen
// pixels; the viewer covers the whole primary screen, so they are also the
// viewer's own coordinates.
//
// The viewer is the one window that places a control by hand instead of by
// a layout: a magnified picture is larger than the screen, has its point
// under the pointer moved to the screen centre and then follows the pointer
// while it pans. A layout would fit the picture into the window and decide
// its place itself; here the place is the whole point.

// x rounded to the nearest whole number, a half to the even neighbour.
int RoundHalfEven(double x);

// A picture fitted to the screen: as large as the screen allows without
// changing its proportions (small pictures are enlarged the same way), and
// centred. An offset of 0 becomes 1.
struct ScreenFit {
    int origw = 0;  // the picture's own size
    int origh = 0;
    double FitWidth = 0;  // its size when fitted
    double FitHeight = 0;
    int FitLeft = 0;  // the fitted picture's position
    int FitTop = 0;
    int CentreX = 0;  // half the screen, rounded
    int CentreY = 0;

    // The box the fitted picture fills.
    QRect fitted() const;
    QPoint centre() const { return {CentreX, CentreY}; }
};

// The fit of a picture on a screen, with the notices for a size below 1
// ("screen.height < 1", "origh = 0", "origw  = 0"). A picture without width
// cannot be fitted: fit stays unset and the picture keeps its place.
struct FitOutcome {
    bool fitted = false;
    ScreenFit fit;
    QStringList notices;
};
FitOutcome FitToScreen(QSize picture, QSize screen);

// A magnified picture: the point of the fitted picture that lay under
// zoomPoint moves to the screen centre, at factor times the picture's own
// size. geometry's top left is (ZoomLeft, ZoomTop). A factor that would make
// the picture larger than a window can be is lowered to the largest that fits.
struct Magnification {
    QPoint zoomPoint;
    QRect geometry;
};
Magnification Magnify(const ScreenFit& fit, QPoint zoomPoint, int factor);

// Where a magnified picture goes while the pointer, which started at the
// screen centre, moves to mouse: it follows the pointer.
QPoint PanTo(const ScreenFit& fit, const Magnification& magnified, QPoint mouse);

// The zoom factor after one wheel step: a step down (towards the user)
// raises it by one, a step up lowers it, never below 1.
int ZoomFactorAfterWheel(int zoomFactor, bool stepDown);

}  // namespace lumora
