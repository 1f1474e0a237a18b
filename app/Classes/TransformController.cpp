#include "TransformController.h"

#include <cmath>

namespace TransformController {

namespace {

lkpoint add(lkpoint a, lkpoint b) { return lkpoint{a.x + b.x, a.y + b.y}; }
lkpoint sub(lkpoint a, lkpoint b) { return lkpoint{a.x - b.x, a.y - b.y}; }
lkpoint mid(lkpoint a, lkpoint b) { return lkpoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double cross(lkpoint a, lkpoint b) { return double(a.x) * b.y - double(a.y) * b.x; }

// Where the line through `along` in direction `way` meets the line through
// `anchor` in direction `parallel`. Parallel lines (a box collapsed to a
// line) keep the point's x and move its y with the pointer.
lkpoint slide(lkpoint along, lkpoint way, lkpoint anchor, lkpoint parallel, float dy) {
    const double denominator = cross(way, parallel);
    if (std::fabs(denominator) < 1e-9) return lkpoint{along.x, along.y + dy};
    const double s = cross(sub(anchor, along), parallel) / denominator;
    return lkpoint{float(along.x + s * way.x), float(along.y + s * way.y)};
}

}  // namespace

void fromRect(float x, float y, float w, float h, lkpoint points[kPointCount]) {
    points[0] = {x, y};
    points[1] = {x, y + h};
    points[2] = {x + w, y + h};
    points[3] = {x + w, y};
    points[4] = {x + w / 2, y + h / 2};
}

int hitTest(const lkpoint corners[4], float px, float py) {
    auto near = [px, py](lkpoint p) { return std::fabs(px - p.x) < kHitDistance && std::fabs(py - p.y) < kHitDistance; };
    for (int i = 0; i < 4; ++i) {
        if (near(corners[i])) return 2 * i;
        if (near(mid(corners[i], corners[(i + 1) % 4]))) return 2 * i + 1;
    }
    return -1;
}

void drag(const lkpoint from[kPointCount], int selected, float dx, float dy, lkpoint to[kPointCount]) {
    for (int i = 0; i < kPointCount; ++i) to[i] = from[i];
    if (selected < 0 || selected > 7) return;
    const lkpoint d{dx, dy};
    const int k = selected / 2;
    const int next = (k + 1) % 4, opposite = (k + 2) % 4, previous = (k + 3) % 4;
    const lkpoint* c = from;
    if (selected % 2 == 0) {
        // Corner k: its neighbours slide along the edges that meet at the
        // opposite corner until their edges to corner k keep their directions.
        const lkpoint moved = add(c[k], d);
        to[k] = moved;
        to[next] = slide(c[next], sub(c[opposite], c[next]), moved, sub(c[next], c[k]), dy);
        to[previous] = slide(c[previous], sub(c[opposite], c[previous]), moved, sub(c[previous], c[k]), dy);
    } else {
        // Edge k -> k + 1: its ends slide along the neighbouring edges until
        // they lie on the moved edge's line again.
        const lkpoint m = mid(c[k], c[next]);
        const lkpoint moved = add(m, d);
        to[k] = slide(c[k], sub(c[previous], c[k]), moved, sub(c[k], m), dy);
        to[next] = slide(c[next], sub(c[opposite], c[next]), moved, sub(c[next], m), dy);
    }
    to[4] = mid(to[0], to[2]);
}

void rotate(const lkpoint from[kPointCount], float degrees, lkpoint to[kPointCount]) {
    const double radians = degrees * 3.1415926 / 180;
    const double cosine = std::cos(radians), sine = std::sin(radians);
    const lkpoint centre = from[4];
    for (int i = 0; i < 4; ++i) {
        const double x = from[i].x - centre.x, y = from[i].y - centre.y;
        to[i] = lkpoint{float(centre.x + x * cosine - y * sine), float(centre.y + x * sine + y * cosine)};
    }
    to[4] = centre;
}

bool transformBetween(const lkpoint start[kPointCount], const lkpoint now[kPointCount], LKAffineTransform* out) {
    *out = LKAffineTransform{1, 0, 0, 1, 0, 0};
    const lkpoint u = sub(start[1], start[0]), v = sub(start[2], start[0]);
    const lkpoint U = sub(now[1], now[0]), V = sub(now[2], now[0]);
    const double det = cross(u, v);
    if (std::fabs(det) < 1e-9) return false;
    // The linear part maps u onto U and v onto V.
    const double a = (double(U.x) * v.y - double(V.x) * u.y) / det;
    const double c = (double(V.x) * u.x - double(U.x) * v.x) / det;
    const double b = (double(U.y) * v.y - double(V.y) * u.y) / det;
    const double d = (double(V.y) * u.x - double(U.y) * v.x) / det;
    out->a = float(a);
    out->b = float(b);
    out->c = float(c);
    out->d = float(d);
    out->tx = float(now[0].x - (a * start[0].x + c * start[0].y));
    out->ty = float(now[0].y - (b * start[0].x + d * start[0].y));
    return true;
}

}  // namespace TransformController
