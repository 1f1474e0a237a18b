/*
 * Compares the first channel of a trimap with two thresholds, either to report which of the three
 * classes occur or to write 0 or 255 into the alpha of the known pixels.
 */
#include "TrimapClasses.h"

#include <cstddef>

// A null trimap reports no class at all, the same as one without pixels.
TrimapClasses classifyTrimap(const IplImage* trimap, int backgroundMax, int foregroundMin)
{
    TrimapClasses classes;
    if (!trimap)
        return classes;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(trimap->imageData);
    for (int y = 0; y < trimap->height; ++y) {
        const unsigned char* row = data + static_cast<size_t>(y) * trimap->widthStep;
        for (int x = 0; x < trimap->width; ++x) {
            const int t = row[static_cast<size_t>(x) * trimap->nChannels];
            if (t <= backgroundMax)
                classes.background = true;
            else if (t >= foregroundMin)
                classes.foreground = true;
            else
                classes.unknown = true;
        }
        // Once all three classes are seen, further rows cannot change the answer.
        if (classes.background && classes.foreground && classes.unknown)
            break;
    }
    return classes;
}

void pinKnownAlpha(IplImage* alpha, const IplImage* trimap, int backgroundMax, int foregroundMin)
{
    // Both images are walked with the same x and y, so differing sizes would read outside the
    // trimap; alpha is then left untouched.
    if (!alpha || !trimap || alpha->width != trimap->width || alpha->height != trimap->height)
        return;
    const unsigned char* t = reinterpret_cast<const unsigned char*>(trimap->imageData);
    unsigned char* a = reinterpret_cast<unsigned char*>(alpha->imageData);
    for (int y = 0; y < alpha->height; ++y) {
        const unsigned char* trow = t + static_cast<size_t>(y) * trimap->widthStep;
        unsigned char* arow = a + static_cast<size_t>(y) * alpha->widthStep;
        for (int x = 0; x < alpha->width; ++x) {
            const int v = trow[static_cast<size_t>(x) * trimap->nChannels];
            if (v <= backgroundMax)
                arow[x] = 0;
            else if (v >= foregroundMin)
                arow[x] = 255;
        }
    }
}
