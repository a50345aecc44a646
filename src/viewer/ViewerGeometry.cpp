// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewerGeometry.h"

#include <algorithm>
#include <cmath>

namespace lumora {

int RoundHalfEven(double x)
{
    // The default rounding mode rounds a half to the even neighbour.
    return static_cast<int>(std::nearbyint(x));
}

QRect ScreenFit::fitted() const
{
    return {FitLeft, FitTop, RoundHalfEven(FitWidth), RoundHalfEven(FitHeight)};
}

FitOutcome FitToScreen(QSize picture, QSize screen)
{
    FitOutcome outcome;
    ScreenFit& f = outcome.fit;
    f.origw = picture.width();
    f.origh = picture.height();
    if (screen.height() < 1)
        outcome.notices << QStringLiteral("screen.height < 1");
    if (f.origh < 1)
        outcome.notices << QStringLiteral("origh = %1").arg(f.origh);
    if (f.origw < 1) {
        outcome.notices << QStringLiteral("origw  = %1").arg(f.origw);
        return outcome;
    }
    const double sw = screen.width();
    const double sh = screen.height();
    // The screen's height first; a picture wider than that leaves room for
    // takes the screen's width instead. A picture without height comes out
    // as a line as wide as the screen.
    f.FitWidth = f.origh > 0 ? sh * f.origw / f.origh : HUGE_VAL;
    f.FitHeight = sh;
    if (sw < f.FitWidth) {
        f.FitHeight = sw * f.origh / f.origw;
        f.FitWidth = sw;
    }
    f.CentreX = RoundHalfEven(sw * 0.5);
    f.CentreY = RoundHalfEven(sh * 0.5);
    f.FitLeft = RoundHalfEven((sw - f.FitWidth) * 0.5);
    f.FitTop = RoundHalfEven((sh - f.FitHeight) * 0.5);
    if (f.FitLeft == 0)
        f.FitLeft = 1;
    if (f.FitTop == 0)
        f.FitTop = 1;
    outcome.fitted = true;
    return outcome;
}

Magnification Magnify(const ScreenFit& fit, QPoint zoomPoint, int factor)
{
    // The wheel sets no upper limit; a window cannot be larger than this,
    // and the sizes must stay whole numbers.
    constexpr int kLargestSide = 16'777'215;
    factor = std::clamp(factor, 1, std::max(1, kLargestSide / std::max({fit.origw, fit.origh, 1})));
    Magnification m;
    m.zoomPoint = zoomPoint;
    const double width = static_cast<double>(fit.origw) * factor;
    const double height = static_cast<double>(fit.origh) * factor;
    const int zoomLeft =
        fit.FitWidth > 0 ? RoundHalfEven(fit.CentreX - (zoomPoint.x() - fit.FitLeft) * width / fit.FitWidth)
                         : fit.CentreX;
    const int zoomTop =
        fit.FitHeight > 0 ? RoundHalfEven(fit.CentreY - (zoomPoint.y() - fit.FitTop) * height / fit.FitHeight)
                          : fit.CentreY;
    m.geometry = QRect(zoomLeft, zoomTop, fit.origw * factor, fit.origh * factor);
    return m;
}

QPoint PanTo(const ScreenFit& fit, const Magnification& magnified, QPoint mouse)
{
    return mouse + magnified.geometry.topLeft() - fit.centre();
}

int ZoomFactorAfterWheel(int zoomFactor, bool stepDown)
{
    return stepDown ? zoomFactor + 1 : std::max(1, zoomFactor - 1);
}

}  // namespace lumora
