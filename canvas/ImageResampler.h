#pragma once
// Rescaling of premultiplied RGBA pictures (R, G, B, A bytes, rows packed,
// top row first). Shrinking averages the source span each output pixel
// covers; growing interpolates linearly between pixel centres.

// Writes the dw x dh picture into dst. Sizes must be positive.
void ResampleRGBA(const unsigned char* src, int sw, int sh, unsigned char* dst, int dw, int dh);
