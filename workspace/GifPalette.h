#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// Colour reduction for GIF. The palette is made from the picture's own
// colours: their histogram (6 bits a channel, each cell keeping the mean of
// its exact colours) is split by median cut into boxes whose mean colours
// start a few k-means passes over the cells. Each pixel then takes the
// nearest palette colour, without dithering, which on a photo keeps within
// about a percent of it on average. A picture with no more colours than the
// palette holds keeps them exactly.
//
// Pixels are 32-bit 0xAARRGGBB words in native order, rows top first,
// straight or premultiplied alpha; a pixel whose alpha is below half is
// transparent: it takes no part in the palette and maps to the index asked.
struct GifColour {
    uint8_t r = 0, g = 0, b = 0;
};

struct GifPixels {
    const uint8_t* data = nullptr;
    int width = 0, height = 0;
    size_t bytesPerLine = 0;
    bool premultiplied = false;
};

class GifPalette {
public:
    // At most maxColours (1 to 256) colours; none for a picture with no
    // opaque pixel. Raising stop ends the reading of the picture early with
    // no colours (stopped() tells).
    GifPalette(const GifPixels& pixels, int maxColours, const std::atomic<bool>* stop = nullptr);

    bool stopped() const { return m_stopped; }

    const std::vector<GifColour>& colours() const { return m_colours; }
    // The palette index of each pixel of row y, or transparentIndex.
    void mapRow(const GifPixels& pixels, int y, uint8_t transparentIndex, uint8_t* indices);
    // The index of the palette colour nearest to (r, g, b).
    int nearest(int r, int g, int b) const;

private:
    std::vector<GifColour> m_colours;
    // The palette's order along r + g + b, for the nearest search.
    std::vector<int> m_bySum;
    std::vector<int> m_sums;
    // Nearest index + 1 of each 24-bit colour met so far (0: not yet).
    std::vector<uint16_t> m_cache;
    bool m_stopped = false;
};
