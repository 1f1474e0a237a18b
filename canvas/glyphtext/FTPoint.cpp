/*
 * Does component-wise arithmetic on three doubles: the compound operators change the point in
 * place, and + and - copy the left side and reuse them, so both forms give the same result.
 */
#include "FTPoint.h"

#include <cmath>

FTPoint& FTPoint::operator+=(const FTPoint& p) {
    m_values[0] += p.m_values[0];
    m_values[1] += p.m_values[1];
    m_values[2] += p.m_values[2];
    return *this;
}

FTPoint& FTPoint::operator-=(const FTPoint& p) {
    m_values[0] -= p.m_values[0];
    m_values[1] -= p.m_values[1];
    m_values[2] -= p.m_values[2];
    return *this;
}

FTPoint FTPoint::operator+(const FTPoint& p) const {
    FTPoint r(*this);
    r += p;
    return r;
}

FTPoint FTPoint::operator-(const FTPoint& p) const {
    FTPoint r(*this);
    r -= p;
    return r;
}

FTPoint FTPoint::operator*(double s) const {
    return FTPoint(m_values[0] * s, m_values[1] * s, m_values[2] * s);
}

bool FTPoint::operator==(const FTPoint& p) const {
    return m_values[0] == p.m_values[0] && m_values[1] == p.m_values[1] &&
           m_values[2] == p.m_values[2];
}

FTPoint FTPoint::Normalise() const {
    const double len = std::sqrt(m_values[0] * m_values[0] + m_values[1] * m_values[1] +
                                 m_values[2] * m_values[2]);
    // Guards the division: a zero length would give NaN components. For (3, 4, 0) the length is 5
    // and the result (0.6, 0.8, 0).
    if (len == 0.0) return *this;
    return FTPoint(m_values[0] / len, m_values[1] / len, m_values[2] / len);
}
