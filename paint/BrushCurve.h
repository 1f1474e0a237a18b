#pragma once
#include <vector>

struct DPOINT {
    double x;
    double y;
};

// Control points c1, c2 of the curve from p1 to p2 that keeps the path
// smooth through its neighbours p0 and p3.
void GetControlPoint(const DPOINT& p0, const DPOINT& p1, const DPOINT& p2, const DPOINT& p3,
                     DPOINT* c1, DPOINT* c2);

// Cubic Bezier curve from p1 to p2: appends the n inner points at the
// parameters k / (n + 1), k = 1..n, then p2 itself.
void curve4(const DPOINT& p1, const DPOINT& c1, const DPOINT& c2, const DPOINT& p2, int n,
            std::vector<DPOINT>& out);
