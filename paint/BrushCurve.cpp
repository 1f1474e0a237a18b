/*
 * Builds one smooth piece of a path through given points. GetControlPoint places the two inner
 * control points of the piece from p1 to p2 using its neighbours, and curve4 turns these four
 * points into a list of positions.
 */
#include "BrushCurve.h"

#include <cmath>

namespace {

// Length of the handles: 0 would put both control points on p1 and p2 and give a straight line.
const double kSmoothing = 0.8;

double length(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void GetControlPoint(const DPOINT& p0, const DPOINT& p1, const DPOINT& p2, const DPOINT& p3,
                     DPOINT* c1, DPOINT* c2) {
    const DPOINT m01 = {(p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0};
    const DPOINT m12 = {(p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0};
    const DPOINT m23 = {(p2.x + p3.x) / 2.0, (p2.y + p3.y) / 2.0};

    const double l1 = length(p1.x - p0.x, p1.y - p0.y);
    const double l2 = length(p2.x - p1.x, p2.y - p1.y);
    const double l3 = length(p3.x - p2.x, p3.y - p2.y);
    // Repeated points give zero-length segments; split at the start then.
    const double k1 = (l1 + l2) > 0.0 ? l1 / (l1 + l2) : 0.0;
    const double k2 = (l2 + l3) > 0.0 ? l2 / (l2 + l3) : 0.0;

    const DPOINT a1 = {m01.x + (m12.x - m01.x) * k1, m01.y + (m12.y - m01.y) * k1};
    const DPOINT a2 = {m12.x + (m23.x - m12.x) * k2, m12.y + (m23.y - m12.y) * k2};

    // The a1 terms cancel, leaving p1 + 0.8 * (m12 - a1), a handle parallel to the line from m01
    // to m12. For x values 0, 10, 20, 30: a1 is 10 and m12 is 15, so c1 is 14 and c2 is 16.
    c1->x = a1.x + (m12.x - a1.x) * kSmoothing + p1.x - a1.x;
    c1->y = a1.y + (m12.y - a1.y) * kSmoothing + p1.y - a1.y;
    c2->x = a2.x + (m12.x - a2.x) * kSmoothing + p2.x - a2.x;
    c2->y = a2.y + (m12.y - a2.y) * kSmoothing + p2.y - a2.y;
}

void curve4(const DPOINT& p1, const DPOINT& c1, const DPOINT& c2, const DPOINT& p2, int n,
            std::vector<DPOINT>& out) {
    if (n > 0) {
        // Forward differences of the cubic at steps of 1 / (n + 1).
        const double step = 1.0 / (n + 1);
        const double step2 = step * step;
        const double step3 = step2 * step;
        const double pre1 = 3.0 * step;
        const double pre2 = 3.0 * step2;
        const double pre4 = 6.0 * step2;
        const double pre5 = 6.0 * step3;

        const double tmp1x = p1.x - c1.x * 2.0 + c2.x;
        const double tmp1y = p1.y - c1.y * 2.0 + c2.y;
        const double tmp2x = (c1.x - c2.x) * 3.0 - p1.x + p2.x;
        const double tmp2y = (c1.y - c2.y) * 3.0 - p1.y + p2.y;

        double fx = p1.x, fy = p1.y;
        // First, second and third differences replace evaluating the cubic at each step. With x
        // values 0, 1, 2, 3 and n = 3 the higher differences are 0 and dfx is 0.75, giving 0.75,
        // 1.5, 2.25.
        double dfx = (c1.x - p1.x) * pre1 + tmp1x * pre2 + tmp2x * step3;
        double dfy = (c1.y - p1.y) * pre1 + tmp1y * pre2 + tmp2y * step3;
        double ddfx = tmp1x * pre4 + tmp2x * pre5;
        double ddfy = tmp1y * pre4 + tmp2y * pre5;
        const double dddfx = tmp2x * pre5;
        const double dddfy = tmp2y * pre5;

        for (int k = 0; k < n; ++k) {
            fx += dfx;
            fy += dfy;
            dfx += ddfx;
            dfy += ddfy;
            ddfx += dddfx;
            ddfy += dddfy;
            out.push_back({fx, fy});
        }
    }
    // Added exactly, free of rounding from the sums. p1 is not added, so joined pieces do not
    // repeat their shared point.
    out.push_back(p2);
}
