#pragma once

// In-place conversions between RGB, HSV and HSL; every channel and the hue
// run from 0 to 1.
void rgb_to_hsv_float(float* r_, float* g_, float* b_);
void hsv_to_rgb_float(float* h_, float* s_, float* v_);
void rgb_to_hsl_float(float* r_, float* g_, float* b_);
void hsl_to_rgb_float(float* h_, float* s_, float* l_);
