/*
 * Builds a whole PNG in memory and then writes it out in one go. Each row gets a filter byte, the
 * rows are compressed together with zlib, and the result goes into a single IDAT chunk between
 * IHDR and IEND.
 */
#pragma once
// Writes test pictures as PNG files into the test's scratch folder.

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchHome.h"

namespace canvastest {

inline void putBig32(std::string& out, uint32_t v)
{
    // Highest byte first, as PNG requires: 258 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void putChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum below also covers the four type
    // letters.
    putBig32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBig32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// Writes straight (not premultiplied) RGBA pixels, top row first, as a PNG.
inline std::string writePng(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba)
{
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0);  // no row filter
        // Needs width * height * 4 bytes in rgba; at width 2, row 1 starts at byte 8.
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * width * 4]),
                   static_cast<size_t>(width) * 4);
    }
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    // On entry packedSize is the buffer's capacity; compress replaces it with the actual size, to
    // which the buffer is then trimmed.
    compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             raw.size());
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBig32(header, static_cast<uint32_t>(width));
    putBig32(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");

    const std::string path = velmora::test::scratchDir() + "/" + name;
    // The temporary stream closes at the end of this statement, before the path is returned.
    std::ofstream(path, std::ios::binary) << png;
    return path;
}

}  // namespace canvastest
