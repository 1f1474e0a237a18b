#include "platform/CCImageHeaderSize.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

NS_CC_BEGIN

namespace {

// Random access to the bytes of an image: a file or a memory block.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies n bytes at offset; false when they are not all there.
    virtual bool Read(uint64_t offset, size_t n, unsigned char* out) = 0;
    virtual uint64_t Length() const = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const unsigned char* data, size_t length) : m_data(data), m_length(length) {}
    bool Read(uint64_t offset, size_t n, unsigned char* out) override
    {
        if (offset > m_length || n > m_length - offset)
            return false;
        std::memcpy(out, m_data + offset, n);
        return true;
    }
    uint64_t Length() const override { return m_length; }

private:
    const unsigned char* m_data;
    size_t m_length;
};

class FileSource : public ByteSource {
public:
    explicit FileSource(FILE* file) : m_file(file)
    {
        struct stat info;
        if (fstat(fileno(file), &info) == 0 && info.st_size > 0)
            m_length = static_cast<uint64_t>(info.st_size);
    }
    uint64_t Length() const override { return m_length; }
    bool Read(uint64_t offset, size_t n, unsigned char* out) override
    {
        if (offset > static_cast<uint64_t>(INT64_MAX) ||
            fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
            return false;
        return std::fread(out, 1, n, m_file) == n;
    }

private:
    FILE* m_file;
    uint64_t m_length = 0;
};

uint32_t be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t le16(const unsigned char* p) { return (uint32_t(p[1]) << 8) | p[0]; }
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }
uint32_t le32(const unsigned char* p) { return (le16(p + 2) << 16) | le16(p); }

ImageHeaderResult sized(long long w, long long h, int* width, int* height)
{
    if (!ImageSizeAllowed(w, h))
        return IMAGE_HEADER_INVALID;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return IMAGE_HEADER_SIZE;
}

ImageHeaderResult readPng(ByteSource& in, int* width, int* height)
{
    unsigned char b[16];
    if (!in.Read(8, sizeof b, b) || std::memcmp(b + 4, "IHDR", 4) != 0 || be32(b) != 13)
        return IMAGE_HEADER_INVALID;
    return sized(be32(b + 8), be32(b + 12), width, height);
}

ImageHeaderResult readGif(ByteSource& in, int* width, int* height)
{
    unsigned char b[4];
    if (!in.Read(6, sizeof b, b))
        return IMAGE_HEADER_INVALID;
    // The decoder makes a picture of the logical screen and clips every
    // frame to it, whatever size the frame claims. Only where a screen side
    // is 0 does it take the first frame's extent instead: a few damaged bytes
    // then make a picture of up to 128K a side, filled for seconds. Such a
    // screen is refused as empty, as the photo import refuses it.
    return sized(le16(b), le16(b + 2), width, height);
}

ImageHeaderResult readBmp(ByteSource& in, int* width, int* height)
{
    unsigned char f[4];
    unsigned char b[20];
    if (!in.Read(10, 4, f) || !in.Read(14, 4, b))
        return IMAGE_HEADER_INVALID;
    const uint32_t header = le32(b);
    long long w = 0;
    long long h = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    if (header == 12)
    {
        if (!in.Read(14, 12, b))
            return IMAGE_HEADER_INVALID;
        w = le16(b + 4);
        h = le16(b + 6);
        bits = le16(b + 10);
    }
    else if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124)
    {
        if (!in.Read(14, 20, b))
            return IMAGE_HEADER_INVALID;
        w = static_cast<int32_t>(le32(b + 4));
        h = static_cast<int32_t>(le32(b + 8));
        // A negative height marks rows stored top-down.
        if (h < 0)
            h = -h;
        bits = le16(b + 14);
        compression = le32(b + 16);
    }
    else
    {
        return IMAGE_HEADER_INVALID;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return IMAGE_HEADER_INVALID;
    int sizedWidth = 0;
    int sizedHeight = 0;
    const ImageHeaderResult result = sized(w, h, &sizedWidth, &sizedHeight);
    if (result != IMAGE_HEADER_SIZE)
        return result;
    // Plain and bit-field pixels take a known room: a file too short for
    // them is cut off (decoders would fill the rest with whatever is there).
    if (compression == 0 || compression == 3 || compression == 6)
    {
        const uint64_t row = (static_cast<uint64_t>(w) * bits + 31) / 32 * 4;
        if (le32(f) + row * static_cast<uint64_t>(h) > in.Length())
            return IMAGE_HEADER_INVALID;
    }
    *width = sizedWidth;
    *height = sizedHeight;
    return IMAGE_HEADER_SIZE;
}

bool isJpegFrameMarker(unsigned char m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

ImageHeaderResult readJpeg(ByteSource& in, int* width, int* height)
{
    uint64_t at = 2;
    // Each pass reads one segment or skips one byte; a file of only fill
    // bytes ends with the read. The bound keeps a long run of stray bytes
    // from costing more than a decoder's own search would.
    for (int steps = 0; steps < (1 << 20); ++steps)
    {
        unsigned char m[2];
        if (!in.Read(at, 2, m))
            return IMAGE_HEADER_INVALID;
        if (m[0] != 0xFF)
        {
            ++at;  // stray bytes before a marker, which decoders skip too
            continue;
        }
        if (m[1] == 0xFF)
        {
            ++at;  // fill byte
            continue;
        }
        at += 2;
        if (m[1] == 0x01 || (m[1] >= 0xD0 && m[1] <= 0xD7))
            continue;  // markers without a length
        if (m[1] == 0xD8 || m[1] == 0xD9 || m[1] == 0xDA)
            return IMAGE_HEADER_INVALID;  // no frame header before the image data
        unsigned char len[2];
        if (!in.Read(at, 2, len) || be16(len) < 2)
            return IMAGE_HEADER_INVALID;
        if (isJpegFrameMarker(m[1]))
        {
            unsigned char f[5];
            if (be16(len) < 7 || !in.Read(at + 2, sizeof f, f))
                return IMAGE_HEADER_INVALID;
            // A height of 0 is given later by a DNL segment: leave it to the decoder.
            if (be16(f + 1) == 0)
                return IMAGE_HEADER_UNKNOWN;
            return sized(be16(f + 3), be16(f + 1), width, height);
        }
        at += be16(len);
    }
    return IMAGE_HEADER_INVALID;
}

ImageHeaderResult readWebp(ByteSource& in, int* width, int* height)
{
    unsigned char b[18];
    if (!in.Read(12, sizeof b, b))
        return IMAGE_HEADER_INVALID;
    const unsigned char* data = b + 8;
    if (std::memcmp(b, "VP8 ", 4) == 0)
    {
        if (data[3] != 0x9D || data[4] != 0x01 || data[5] != 0x2A)
            return IMAGE_HEADER_INVALID;
        return sized(le16(data + 6) & 0x3FFF, le16(data + 8) & 0x3FFF, width, height);
    }
    if (std::memcmp(b, "VP8L", 4) == 0)
    {
        if (data[0] != 0x2F)
            return IMAGE_HEADER_INVALID;
        const uint32_t bits = le32(data + 1);
        return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1, width, height);
    }
    if (std::memcmp(b, "VP8X", 4) == 0)
    {
        const uint32_t w = data[4] | (uint32_t(data[5]) << 8) | (uint32_t(data[6]) << 16);
        const uint32_t h = data[7] | (uint32_t(data[8]) << 8) | (uint32_t(data[9]) << 16);
        return sized(static_cast<long long>(w) + 1, static_cast<long long>(h) + 1, width, height);
    }
    return IMAGE_HEADER_INVALID;
}

ImageHeaderResult readTiff(ByteSource& in, bool little, int* width, int* height)
{
    const auto u16 = [little](const unsigned char* p) { return little ? le16(p) : be16(p); };
    const auto u32 = [little](const unsigned char* p) { return little ? le32(p) : be32(p); };
    unsigned char b[4];
    if (!in.Read(4, 4, b))
        return IMAGE_HEADER_INVALID;
    const uint64_t ifd = u32(b);
    unsigned char c[2];
    if (!in.Read(ifd, 2, c))
        return IMAGE_HEADER_INVALID;
    const uint32_t entries = u16(c);
    long long w = -1;
    long long h = -1;
    for (uint32_t i = 0; i < entries && (w < 0 || h < 0); ++i)
    {
        unsigned char e[12];
        if (!in.Read(ifd + 2 + 12ull * i, sizeof e, e))
            return IMAGE_HEADER_INVALID;
        const uint32_t tag = u16(e);
        if (tag != 256 && tag != 257)
            continue;
        const uint32_t type = u16(e + 2);
        long long value;
        if (type == 3)
            value = u16(e + 8);
        else if (type == 4)
            value = u32(e + 8);
        else
            return IMAGE_HEADER_INVALID;
        (tag == 256 ? w : h) = value;
    }
    return sized(w, h, width, height);
}

// True when the bytes at offset spell the signature.
bool startsWith(ByteSource& in, uint64_t offset, const char* signature, size_t length)
{
    unsigned char b[8];
    return length <= sizeof b && in.Read(offset, length, b) && std::memcmp(b, signature, length) == 0;
}

ImageHeaderResult readHeader(ByteSource& in, int* width, int* height)
{
    if (startsWith(in, 0, "\xFF\xD8", 2))
        return readJpeg(in, width, height);
    if (startsWith(in, 0, "BM", 2))
        return readBmp(in, width, height);
    if (startsWith(in, 0, "\x89PNG\r\n\x1a\n", 8))
        return readPng(in, width, height);
    if (startsWith(in, 0, "GIF87a", 6) || startsWith(in, 0, "GIF89a", 6))
        return readGif(in, width, height);
    if (startsWith(in, 0, "RIFF", 4) && startsWith(in, 8, "WEBP", 4))
        return readWebp(in, width, height);
    if (startsWith(in, 0, "II*\0", 4))
        return readTiff(in, true, width, height);
    if (startsWith(in, 0, "MM\0*", 4))
        return readTiff(in, false, width, height);
    return IMAGE_HEADER_UNKNOWN;
}

}  // namespace

bool ImageSizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kImageHeaderMaxSide && height <= kImageHeaderMaxSide &&
           width * height * 4 <= kImageHeaderMaxBytes;
}

ImageHeaderResult ReadImageHeaderSize(const unsigned char* data, size_t length, int* width, int* height)
{
    if (!data || !width || !height)
        return IMAGE_HEADER_INVALID;
    MemorySource in(data, length);
    return readHeader(in, width, height);
}

ImageHeaderResult ReadImageFileHeaderSize(const char* path, int* width, int* height)
{
    if (!path || !width || !height)
        return IMAGE_HEADER_INVALID;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return IMAGE_HEADER_INVALID;
    FileSource in(file);
    const ImageHeaderResult result = readHeader(in, width, height);
    std::fclose(file);
    return result;
}

NS_CC_END
