/*
 * Maps points between window and canvas and works out zooms and view rectangles, measuring from
 * the centres of window and view. zoomedViewRect gets the point under the pointer from
 * layerPointAt, then solves the same equation for the origin at the new zoom. The functions keep
 * no state: fx and fy carry the rounding to the next zoom through SurfaceMetrics.
 */
#include "SurfaceGeometry.h"

#include <algorithm>
#include <cmath>

GeoPoint windowToCanvas(const SurfaceMetrics& m, GeoPoint p) {
    GeoPoint c;
    // The view centre is truncated before the offset is added: Vx 10 and Vw 25 give 22, and an
    // offset of 12.5 then gives 34.
    c.x = static_cast<int>(static_cast<int>(m.Vx + m.Vw / 2.0) + (p.x - m.W / 2) / m.s);
    c.y = static_cast<int>(static_cast<int>(m.Vy + m.Vh / 2.0) + ((m.H - p.y) - m.H / 2) / m.s);
    return c;
}

GeoPoint canvasToWindow(const SurfaceMetrics& m, GeoPoint p) {
    // The scale of the whole-pixel view can differ from s: 1000 canvas pixels over a view of 333
    // is 3.003, not 3. An empty view puts every point at the window's centre.
    const double k = m.Vw != 0 ? static_cast<double>(m.Cw) / m.Vw : 0.0;
    GeoPoint w;
    w.x = (p.x - (m.Vw / 2 + m.Vx)) * k + m.W / 2;
    w.y = m.H - (m.H / 2 + (p.y - (m.Vh / 2 + m.Vy)) * k);
    return w;
}

void strokePoint(const SurfaceMetrics& m, GeoPoint c, int& x, int& y) {
    x = static_cast<int>(c.x + m.dx / (2 * m.s));
    y = static_cast<int>(c.y - m.dy / (2 * m.s));
}

double fittingScale(double fw, double fh, double w, double h) {
    if (w <= 0 || h <= 0) return 0;
    // A photo relatively taller than the surface is limited by height: 1000 x 1500 in 800 x 600
    // gives 0.4.
    return (h / w > fh / fw) ? fh / h : fw / w;
}

double fittedZoom(double fw, double fh, double w, double h, int canvasSide) {
    const double f = std::min(fittingScale(fw, fh, w, h), kMaxZoom);
    // Below 1 the display's rounding stays under a point across a surface.
    if (f <= 1 || canvasSide <= 0) return f;
    // Rounding up lowers the zoom: 1000 pixels at 3 become 334 across, so 2.994. The 1e-9 keeps
    // floating-point noise from adding a pixel to an exact division.
    const double across = std::ceil(canvasSide / f - 1e-9);
    return canvasSide / across;
}

void zoomLimits(double f, double& minZoom, double& maxZoom) {
    minZoom = std::min(1.0, f / 2);
    maxZoom = std::min(kMaxZoom, std::max(1.0, 6 * f));
}

GeoPoint layerPointAt(const SurfaceMetrics& m, GeoPoint p) {
    const double k = m.Vw != 0 ? static_cast<double>(m.Cw) / m.Vw : m.s;
    return {m.Vx + m.fx + m.Vw / 2 + (p.x - m.W / 2) / k + m.dx / (2 * m.s),
            m.Vy + m.fy + m.Vh / 2 + ((m.H - p.y) - m.H / 2) / k - m.dy / (2 * m.s)};
}

ViewRect zoomedViewRect(const SurfaceMetrics& m, GeoPoint p, double s2) {
    const GeoPoint g = layerPointAt(m, p);
    ViewRect r;
    r.width = static_cast<int>(m.Cw / s2);
    r.height = static_cast<int>(m.Ch / s2);
    // Truncating the width changes the scale, so the origin is solved with k2 rather than s2.
    const double k2 = r.width != 0 ? static_cast<double>(m.Cw) / r.width : s2;
    const double x = g.x - m.dx / (2 * s2) - (p.x - m.W / 2) / k2 - r.width / 2;
    const double y = g.y + m.dy / (2 * s2) - ((m.H - p.y) - m.H / 2) / k2 - r.height / 2;
    r.x = static_cast<int>(std::lround(x));
    r.y = static_cast<int>(std::lround(y));
    r.fx = x - r.x;
    r.fy = y - r.y;
    return r;
}

void liveResizeOrigin(const SurfaceMetrics& m, int originX, int originY, double sumW, double sumH,
                      int& x, int& y) {
    const double k = m.Vw != 0 ? static_cast<double>(m.Cw) / m.Vw : 1.0;
    // Half the summed growth goes to each side: at k 2, 40 points wider moves x 10 pixels left.
    x = static_cast<int>(originX - sumW / (2 * k));
    y = static_cast<int>(originY + sumH / (2 * k));
}
