#pragma once

// What a brush paints on.
class Surface {
public:
    virtual ~Surface() = default;

    // Draws one elliptical, soft-edged dab. Colour and opacity run 0..1, the
    // angle is in degrees. False when the dab could not draw anything.
    virtual bool draw_dab(float x, float y, float radius, float color_r, float color_g,
                          float color_b, float opaque, float hardness, float color_a,
                          float aspect_ratio, float angle) = 0;

    // Weighted average colour (straight, not premultiplied) under a disc.
    virtual void get_color(float x, float y, float radius, float* color_r, float* color_g,
                           float* color_b, float* color_a) = 0;
};
