#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// A point or vector of the glyph-text library: pixels, y upwards.
class FTPoint {
public:
    FTPoint() : m_values{0.0, 0.0, 0.0} {}
    FTPoint(double x, double y, double z = 0.0) : m_values{x, y, z} {}
    // From FreeType's 26.6 vector, kept in its own units.
    explicit FTPoint(const FT_Vector& v)
        : m_values{static_cast<double>(v.x), static_cast<double>(v.y), 0.0} {}

    FTPoint& operator+=(const FTPoint& p);
    FTPoint& operator-=(const FTPoint& p);
    FTPoint operator+(const FTPoint& p) const;
    FTPoint operator-(const FTPoint& p) const;
    FTPoint operator*(double s) const;
    friend FTPoint operator*(double s, const FTPoint& p) { return p * s; }

    // Exact comparison of all three components.
    bool operator==(const FTPoint& p) const;
    bool operator!=(const FTPoint& p) const { return !(*this == p); }

    // Unit vector in the same direction; a zero vector stays as it is.
    FTPoint Normalise() const;

    const double* Values() const { return m_values; }

    double X() const { return m_values[0]; }
    double Y() const { return m_values[1]; }
    double Z() const { return m_values[2]; }
    float Xf() const { return static_cast<float>(m_values[0]); }
    float Yf() const { return static_cast<float>(m_values[1]); }
    float Zf() const { return static_cast<float>(m_values[2]); }
    void X(double x) { m_values[0] = x; }
    void Y(double y) { m_values[1] = y; }
    void Z(double z) { m_values[2] = z; }

private:
    double m_values[3];
};
