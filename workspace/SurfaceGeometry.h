#pragma once

// Arithmetic between window points and canvas pixels of the scribble
// surface. Window points have their origin at the bottom left of the host
// content area (W x H); canvas pixels have y pointing down. The view
// rectangle (Vx, Vy, Vw, Vh) is the part of the Cw x Ch canvas on screen,
// s the zoom in points per canvas pixel, (dx, dy) the window-size
// correction.
struct SurfaceMetrics {
    double W = 0, H = 0;
    int Vx = 0, Vy = 0, Vw = 0, Vh = 0;
    int Cw = 0, Ch = 0;
    double s = 1;
    double dx = 0, dy = 0;
    // What the last zoom's rounding dropped from the view origin, while the
    // view is still the one it set: zooms in a row then keep their point
    // instead of adding up their roundings.
    double fx = 0, fy = 0;
};

struct GeoPoint {
    double x = 0;
    double y = 0;
};

struct GeoRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
    double fx = 0, fy = 0;  // the exact origin less (x, y)
};

// Window point -> canvas pixel (whole numbers).
GeoPoint windowToCanvas(const SurfaceMetrics& m, GeoPoint window);
// Canvas pixel -> window point.
GeoPoint canvasToWindow(const SurfaceMetrics& m, GeoPoint canvas);
// The canvas pixel a stroke point goes to: the converted pixel plus the
// window-size correction, truncated.
void strokePoint(const SurfaceMetrics& m, GeoPoint canvas, int& x, int& y);
// Zoom that fits a w x h photo into an fw x fh surface.
double fittingScale(double fw, double fh, double w, double h);

// The largest zoom: beyond it the canvas view is a few pixels across and the
// display, which scales whole view pixels, no longer shows the zoom asked
// for. A photo smaller than its surface / kMaxZoom is shown at this zoom.
constexpr double kMaxZoom = 16;
// The zoom at which a w x h photo is shown whole in an fw x fh surface of a
// canvas canvasSide pixels across: the fitting zoom, at most kMaxZoom, and,
// above 1, lowered to one the display shows exactly (canvasSide / zoom whole
// canvas pixels across), so the photo never spills out of the surface.
double fittedZoom(double fw, double fh, double w, double h, int canvasSide);
// The zoom range of a photo whose fitted zoom is f: from min(1, f/2) to
// max(1, 6f), at most kMaxZoom.
void zoomLimits(double f, double& minZoom, double& maxZoom);
// The photo layer's canvas position shown at a window point, unrounded: the
// display's placement undone, the window-size correction included (as for
// stroke points).
GeoPoint layerPointAt(const SurfaceMetrics& m, GeoPoint window);
// View rectangle at zoom newScale that shows the layer point now at window
// point p at that same point, to within half a canvas pixel (the rounding
// of the origin, kept in fx, fy).
ViewRect zoomedViewRect(const SurfaceMetrics& m, GeoPoint p, double newScale);
// View origin during a live resize: from the origin stored when it began
// and the summed size changes.
void liveResizeOrigin(const SurfaceMetrics& m, int originX, int originY, double sumW, double sumH,
                      int& x, int& y);
