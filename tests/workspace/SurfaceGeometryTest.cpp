#include <gtest/gtest.h>

#include <cmath>

#include "SurfaceGeometry.h"

namespace {

SurfaceMetrics metrics(double s) {
    SurfaceMetrics m;
    m.W = 1000;
    m.H = 700;
    m.Cw = 2048;
    m.Ch = 2048;
    m.s = s;
    m.Vw = static_cast<int>(m.Cw / s);
    m.Vh = static_cast<int>(m.Ch / s);
    m.Vx = -m.Vw / 2 + 37;
    m.Vy = -m.Vh / 2 - 12;
    return m;
}

}  // namespace

TEST(SurfaceGeometry, FitsAPhotoByItsTighterSide) {
    EXPECT_DOUBLE_EQ(fittingScale(800, 600, 1000, 500), 0.8);
    EXPECT_DOUBLE_EQ(fittingScale(800, 600, 500, 1000), 0.6);
    EXPECT_DOUBLE_EQ(fittingScale(800, 600, 0, 500), 0);
}

TEST(SurfaceGeometry, TinyPhotosFitAtTheLargestZoomAndTheFitIsShownExactly) {
    EXPECT_DOUBLE_EQ(fittedZoom(768, 629, 1, 1, 2048), kMaxZoom);
    EXPECT_DOUBLE_EQ(fittedZoom(768, 629, 13, 7, 2048), kMaxZoom);
    EXPECT_DOUBLE_EQ(fittedZoom(800, 600, 500, 1000, 2048), 0.6);  // below 1 the fitting zoom itself
    // Above 1: no larger than the fitting zoom, a whole number of canvas
    // pixels across the canvas's view.
    const double z = fittedZoom(768, 629, 90, 61, 2048);
    EXPECT_LE(z, fittingScale(768, 629, 90, 61));
    EXPECT_GT(z, fittingScale(768, 629, 90, 61) * 0.99);
    EXPECT_DOUBLE_EQ(2048 / z, std::round(2048 / z));
    double low = 0, high = 0;
    zoomLimits(kMaxZoom, low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, kMaxZoom);
    zoomLimits(0.5, low, high);
    EXPECT_EQ(low, 0.25);
    EXPECT_EQ(high, 3);
}

TEST(SurfaceGeometry, WindowToCanvasAndBackLandsWithinOneCanvasPixel) {
    for (double s : {0.25, 0.6, 1.0, 2.0, 5.5}) {
        const SurfaceMetrics m = metrics(s);
        for (GeoPoint p : {GeoPoint{0, 0}, GeoPoint{500, 350}, GeoPoint{123.5, 678.25}, GeoPoint{999, 1}}) {
            const GeoPoint c = windowToCanvas(m, p);
            EXPECT_EQ(c.x, std::trunc(c.x));
            const GeoPoint back = canvasToWindow(m, c);
            EXPECT_LE(std::fabs(back.x - p.x), 1.05 * s) << "zoom " << s;
            EXPECT_LE(std::fabs(back.y - p.y), 1.05 * s) << "zoom " << s;
        }
    }
}

TEST(SurfaceGeometry, CanvasYPointsDownFromTheViewCentre) {
    SurfaceMetrics m = metrics(1.0);
    m.Vx = -1024;
    m.Vy = -1024;
    const GeoPoint centre = windowToCanvas(m, {500, 350});
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.y, 0);
    const GeoPoint above = windowToCanvas(m, {500, 450});  // 100 points up
    EXPECT_EQ(above.y, -100);
}

TEST(SurfaceGeometry, StrokePointsAddHalfTheResizeCorrection) {
    SurfaceMetrics m = metrics(2.0);
    m.dx = 40;
    m.dy = 20;
    int x = 0, y = 0;
    strokePoint(m, {100, 100}, x, y);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 95);
}

TEST(SurfaceGeometry, ZoomKeepsTheCentrePixelInPlace) {
    const SurfaceMetrics m = metrics(1.0);
    const GeoPoint g{200, -50};
    const ViewRect r = zoomedViewRect(m, g, 2.0);
    EXPECT_EQ(r.width, 1024);
    EXPECT_EQ(r.height, 1024);
    // g keeps its relative place in the view: (g - V) / Vw is unchanged.
    EXPECT_NEAR((g.x - r.x) / r.width, (g.x - m.Vx) / m.Vw, 1.0 / r.width);
    EXPECT_NEAR((g.y - r.y) / r.height, (g.y - m.Vy) / m.Vh, 1.0 / r.height);
}

TEST(SurfaceGeometry, LiveResizeMovesTheOriginByHalfTheSummedChange) {
    SurfaceMetrics m = metrics(1.0);
    m.Vw = 2048;
    int x = 0, y = 0;
    liveResizeOrigin(m, -1000, -900, 60, 30, x, y);
    EXPECT_EQ(x, -1030);
    EXPECT_EQ(y, -885);
}
