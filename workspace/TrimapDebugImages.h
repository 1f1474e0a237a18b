#pragma once

// Debugging aids: pictures of buffers the workspace works on. Nothing calls
// them in normal work.

// Writes an RGBA buffer (top row first) as PNG. 0, or -1 when it cannot be
// written.
extern "C" int SaveImage(const char* path, const unsigned char* rgba, int width, int height);

// Writes trimap bytes as an opaque grey PNG (the byte in red, green and blue).
int testShowTrimap(const char* path, const unsigned char* trimap, int width, int height);
