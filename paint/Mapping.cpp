/*
 * Computes a setting's value as a base value plus one polyline contribution for each input that
 * has points. set_n must give an input its point count before set_point can fill the points, and
 * calculate then sums the curves over an array holding one value per input.
 */
#include "Mapping.h"

Mapping::Mapping(int inputs_) : inputs(inputs_ > 0 ? inputs_ : 0), pointsList(inputs) {}

bool Mapping::set_n(int input, int n) {
    if (input < 0 || input >= inputs) return false;
    // A count of 1 has no segment to interpolate on; more than MAX_POINTS
    // would not fit the point arrays.
    if (n < 0 || n == 1 || n > MAX_POINTS) return false;
    ControlPoints& p = pointsList[input];
    // inputs_used changes only when an input goes between no points and some; calculate and
    // is_constant depend on it.
    if (p.n == 0 && n != 0) ++inputs_used;
    if (p.n != 0 && n == 0) --inputs_used;
    p.n = n;
    return true;
}

int Mapping::get_n(int input) const {
    if (input < 0 || input >= inputs) return 0;
    return pointsList[input].n;
}

bool Mapping::set_point(int input, int index, float x, float y) {
    if (input < 0 || input >= inputs) return false;
    ControlPoints& p = pointsList[input];
    if (index < 0 || index >= p.n) return false;
    // Only the previous point is compared, so points are set in order of rising index.
    if (index > 0 && x < p.xvalues[index - 1]) return false;
    p.xvalues[index] = x;
    p.yvalues[index] = y;
    return true;
}

void Mapping::get_point(int input, int index, float* x, float* y) const {
    const ControlPoints& p = pointsList[input];
    *x = p.xvalues[index];
    *y = p.yvalues[index];
}

float Mapping::calculate(const float* data) const {
    float result = base_value;
    if (inputs_used == 0) return result;

    for (int j = 0; j < inputs; ++j) {
        const ControlPoints& p = pointsList[j];
        if (p.n == 0) continue;
        const float x = data[j];

        float x0 = p.xvalues[0], y0 = p.yvalues[0];
        float x1 = p.xvalues[1], y1 = p.yvalues[1];
        // Walk to the segment holding x; past the ends the outer segments
        // extrapolate.
        for (int i = 2; i < p.n && x > x1; ++i) {
            x0 = x1;
            y0 = y1;
            x1 = p.xvalues[i];
            y1 = p.yvalues[i];
        }

        float y;
        // Two points with equal x form a step; taking y0 avoids dividing by zero.
        if (x0 == x1) {
            y = y0;
        } else {
            // Points (0, 0) and (1, 2) give 0.5 at x = 0.25 and, extrapolated, 3 at x = 1.5.
            y = (y0 * (x1 - x) + y1 * (x - x0)) / (x1 - x0);
        }
        result += y;
    }
    return result;
}
