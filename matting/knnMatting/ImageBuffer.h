#pragma once

// RGBA pixels, 4 bytes each, rows top to bottom, carried into and out of
// the KNN solve. data is allocated with malloc.
struct IMAGE_BUFFER
{
    int width;
    int height;
    unsigned char* data;
};
