#pragma once
// Image files and bundle resources decoded into 8-bit premultiplied RGBA
// (R, G, B, A bytes, rows packed).

// Only the formats of the header rule are read (PNG, JPEG, GIF, BMP, WebP,
// TIFF, by content; see CCImageHeaderSize.h).
// buffer null: writes the image's pixel size to width and height (both
//   untouched on failure). The size comes from the file's header, without
//   decoding the pixels.
// buffer not null: the caller gives the wanted size in width and height
//   (the buffer holds width x |height| x 4 bytes); the image is scaled to
//   exactly that size. A positive height stores the bottom row first, a
//   negative one the top row first and sets height to its absolute value.
// fromResource looks the name up in the application's resources instead of
// using it as a path. Returns 0, or -1 when the image cannot be read, is of
// another format, its header is damaged or declares far more pixels than its
// data could fill (refused before any decoding), or a size is not positive.
int GetImageInfo(const char* path, bool fromResource, int* width, int* height,
                 unsigned char* buffer, int layoutFlag = 1);
