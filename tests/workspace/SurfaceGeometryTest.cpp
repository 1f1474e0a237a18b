/*
 * Checks the arithmetic that picks zooms, maps window points to canvas pixels and places the view
 * on zooming or resizing. The mapping tests build one set of metrics, override the fields at issue
 * and compare against worked numbers. The round-trip and zoom tests allow a bounded error instead,
 * because view sizes and origins are whole pixels. Window y runs up and canvas y down, so vertical
 * signs flip between the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SurfaceGeometry.h"

namespace {

SurfaceMetrics metrics(double s) {
    SurfaceMetrics m;
    m.W = 1000;
    m.H = 700;
    m.Cw = 2048;
    m.Ch = 2048;
    m.s = s;
    // The cast truncates: at zoom 0.6 the view is 3413 canvas pixels wide, not 3413.33.
    m.Vw = static_cast<int>(m.Cw / s);
    m.Vh = static_cast<int>(m.Ch / s);
    // Unequal offsets keep the view off centre, so a swapped axis or a wrong sign changes the
    // results.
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
    // The width is the tighter side: 768 / 90 = 8.533 against 629 / 61 = 10.31. That shows 2048 /
    // 8.533 = 240 canvas pixels; even one pixel more would cost under half a percent of zoom, well
    // within the 0.99 bound.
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
            // One canvas pixel covers s window points. The extra 5% leaves room for the truncated
            // view size: at 5.5 it is 372 pixels, making a pixel 5.505 points wide.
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
    // Half the correction, divided by the zoom: 40 / 2 / 2 = 10 is added to x, and 20 / 2 / 2 = 5
    // is taken from y.
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 95);
}

// The layer point shown at a window point stays there, the window-size
// correction included, and a long run of small zooms there and back does not
// add up the rounding of the view's whole-pixel origin.
TEST(SurfaceGeometry, ZoomKeepsTheLayerPointAtTheWindowPoint) {
    for (const GeoPoint p : {GeoPoint{500, 350}, GeoPoint{187, 512.5}}) {
        SurfaceMetrics m = metrics(0.7);
        m.dx = -384;
        m.dy = -216;
        const GeoPoint g = layerPointAt(m, p);
        std::vector<double> zooms;
        for (int i = 1; i <= 60; ++i) zooms.push_back(0.7 + 0.05 * i);
        for (int i = 59; i >= 0; --i) zooms.push_back(0.7 + 0.05 * i);
        zooms.push_back(6.4);
        for (const double s2 : zooms) {
            const ViewRect r = zoomedViewRect(m, p, s2);
            EXPECT_EQ(r.width, static_cast<int>(m.Cw / s2));
            m.Vx = r.x;
            m.Vy = r.y;
            m.Vw = r.width;
            m.Vh = r.height;
            m.s = s2;
            // As shown, with the view's whole-pixel origin.
            SurfaceMetrics shown = m;
            // Without the fraction, the origin may be off by up to half a pixel, hence the 0.5
            // tolerance against the starting point g.
            shown.fx = shown.fy = 0;
            const GeoPoint now = layerPointAt(shown, p);
            ASSERT_NEAR(now.x, g.x, 0.5 + 1e-9) << "zoom " << s2 << " at " << p.x;
            ASSERT_NEAR(now.y, g.y, 0.5 + 1e-9) << "zoom " << s2 << " at " << p.x;
            // Carried into the next zoom only after the check; dropping it would let each step's
            // rounding pile up.
            m.fx = r.fx;
            m.fy = r.fy;
        }
    }
}

TEST(SurfaceGeometry, LiveResizeMovesTheOriginByHalfTheSummedChange) {
    SurfaceMetrics m = metrics(1.0);
    m.Vw = 2048;
    int x = 0, y = 0;
    liveResizeOrigin(m, -1000, -900, 60, 30, x, y);
    // Half of 60 moves x left; half of 30 raises y, which is downwards on the canvas.
    EXPECT_EQ(x, -1030);
    EXPECT_EQ(y, -885);
}
