#include "platform/CCImageHeaderSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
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

// An open file, read where it is (its offset stays) through a window of its
// bytes: the chunk walks and the marker scan below take a few at a time.
class FileSource : public ByteSource {
public:
    explicit FileSource(int fd) : m_fd(fd)
    {
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            m_length = static_cast<uint64_t>(info.st_size);
    }
    uint64_t Length() const override { return m_length; }
    bool Read(uint64_t offset, size_t n, unsigned char* out) override
    {
        if (offset > m_length || n > m_length - offset)
            return false;
        if ((offset < m_start || offset - m_start + n > m_filled) && !fill(offset, n))
            return false;
        std::memcpy(out, m_window.data() + (offset - m_start), n);
        return true;
    }

private:
    static constexpr size_t kWindow = 8 * 1024;

    bool fill(uint64_t offset, size_t n)
    {
        const size_t want = std::max(n, static_cast<size_t>(std::min<uint64_t>(kWindow, m_length - offset)));
        m_window.resize(want);
        m_start = offset;
        m_filled = 0;
        while (m_filled < want)
        {
            const ssize_t got = pread(m_fd, m_window.data() + m_filled, want - m_filled,
                                      static_cast<off_t>(offset + m_filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;  // cut short since it was measured, or unreadable
            m_filled += static_cast<size_t>(got);
        }
        return m_filled >= n;
    }

    int m_fd;
    uint64_t m_length = 0;
    std::vector<unsigned char> m_window;
    uint64_t m_start = 0;
    size_t m_filled = 0;
};

uint32_t be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t le16(const unsigned char* p) { return (uint32_t(p[1]) << 8) | p[0]; }
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }
uint32_t le32(const unsigned char* p) { return (le16(p + 2) << 16) | le16(p); }
uint64_t be64(const unsigned char* p) { return (uint64_t(be32(p)) << 32) | be32(p + 4); }
uint64_t le64(const unsigned char* p) { return (uint64_t(le32(p + 4)) << 32) | le32(p); }

// Whether `bytes` of data can hold `units` when a byte holds at most
// `perByte` of them.
bool canHold(uint64_t bytes, uint64_t perByte, uint64_t units)
{
    return units / perByte + (units % perByte != 0) <= bytes;
}

// Where a format leaves pixels to a background colour or unset (a GIF's
// screen outside its frames, a run-length bitmap's escapes), those cost no
// data: up to this many of them are taken whatever the data.
const uint64_t kUnfilledPixels = 4096ull * 4096;

ImageHeaderResult sized(long long w, long long h, int* width, int* height)
{
    if (!ImageSizeAllowed(w, h))
        return IMAGE_HEADER_INVALID;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return IMAGE_HEADER_SIZE;
}

// Samples a pixel of a PNG has; 0 for a depth its colour type does not take.
unsigned pngChannels(unsigned colourType, unsigned depth)
{
    const bool wide = depth == 8 || depth == 16;
    switch (colourType)
    {
    case 0:  // grey
        return wide || depth == 1 || depth == 2 || depth == 4 ? 1 : 0;
    case 2:  // RGB
        return wide ? 3 : 0;
    case 3:  // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? 1 : 0;
    case 4:  // grey and alpha
        return wide ? 2 : 0;
    case 6:  // RGBA
        return wide ? 4 : 0;
    default:
        return 0;
    }
}

// A deflate stream codes at most 258 bytes in two bits: none inflates more
// than 1032-fold.
const uint64_t kDeflateMaxRatio = 1032;

ImageHeaderResult readPng(ByteSource& in, int* width, int* height)
{
    unsigned char b[18];  // IHDR's length and type, width, height, depth, colour type
    if (!in.Read(0, 8, b) || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0)
        return IMAGE_HEADER_INVALID;  // its line ends rewritten in transfer
    if (!in.Read(8, sizeof b, b) || std::memcmp(b + 4, "IHDR", 4) != 0 || be32(b) != 13)
        return IMAGE_HEADER_INVALID;
    const long long w = be32(b + 8);
    const long long h = be32(b + 12);
    const unsigned channels = pngChannels(b[17], b[16]);
    if (!ImageSizeAllowed(w, h) || channels == 0)
        return IMAGE_HEADER_INVALID;
    // The least the pixels inflate to: their bits, without the rows' filter
    // bytes (an interlaced picture takes more still).
    const uint64_t pixelBytes = (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * b[16] * channels + 7) / 8;
    const uint64_t needed = pixelBytes / kDeflateMaxRatio + (pixelBytes % kDeflateMaxRatio != 0);
    // The data chunks are counted until they are enough: a real file holds
    // hundreds of times what the bound asks, so only its first chunks are read.
    uint64_t found = 0;
    uint64_t at = 8 + 12 + 13;  // past the IHDR chunk and its CRC
    while (found < needed)
    {
        unsigned char c[8];
        if (!in.Read(at, sizeof c, c))
            return IMAGE_HEADER_INVALID;  // the data ends before it could fill the picture
        const uint64_t length = be32(c);
        if (length > 0x7FFFFFFFu || std::memcmp(c + 4, "IEND", 4) == 0)
            return IMAGE_HEADER_INVALID;
        if (std::memcmp(c + 4, "IDAT", 4) == 0)
            found += std::min(length, in.Length() - (at + 8));  // a last chunk cut short counts what is there
        at += 12 + length;
    }
    return sized(w, h, width, height);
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
    const long long w = le16(b);
    const long long h = le16(b + 2);
    // An LZW code of 12 bits stands for 4096 pixels at most.
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (pixels > kUnfilledPixels && !canHold(in.Length(), 4096 * 8 / 12 + 1, pixels - kUnfilledPixels))
        return IMAGE_HEADER_INVALID;
    return sized(w, h, width, height);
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
    const uint64_t data = in.Length() > le32(f) ? in.Length() - le32(f) : 0;
    if (compression == 0 || compression == 3 || compression == 6)
    {
        // Plain and bit-field pixels take a known room: a file too short for
        // them is cut off (decoders would fill the rest with whatever is there).
        const uint64_t row = (static_cast<uint64_t>(w) * bits + 31) / 32 * 4;
        if (le32(f) + row * static_cast<uint64_t>(h) > in.Length())
            return IMAGE_HEADER_INVALID;
    }
    else
    {
        // Run-length pixels: a run of up to 255 in two bytes; the escapes
        // that leave the rest unset count as unfilled.
        const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
        if (pixels > kUnfilledPixels && !canHold(data, 128, pixels - kUnfilledPixels))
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

// Huffman-coded scans take at least a bit for each block of the full-size
// component (its first coefficient). Arithmetic coding may take a small
// fraction of a bit for a block that repeats the one before.
const uint64_t kJpegHuffmanBlocksPerByte = 8;
const uint64_t kJpegArithmeticBlocksPerByte = 1u << 17;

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
            // A height of 0 is to be given later by a DNL segment, which the
            // decoder does not take.
            const long long w = be16(f + 3);
            const long long h = be16(f + 1);
            if (!ImageSizeAllowed(w, h))
                return IMAGE_HEADER_INVALID;
            const uint64_t blocks = static_cast<uint64_t>((w + 7) / 8) * static_cast<uint64_t>((h + 7) / 8);
            const bool arithmetic = m[1] >= 0xC9;
            if (!canHold(in.Length(), arithmetic ? kJpegArithmeticBlocksPerByte : kJpegHuffmanBlocksPerByte,
                         blocks))
                return IMAGE_HEADER_INVALID;
            return sized(w, h, width, height);
        }
        at += be16(len);
    }
    return IMAGE_HEADER_INVALID;
}

// A lossy frame codes each 16 x 16 macroblock's modes with fixed
// probabilities, more than three bits; an eighth of a bit is allowed. A
// lossless one may code a picture of one colour in no bits at all: only
// the limits hold it.
const uint64_t kVp8MacroblocksPerByte = 64;

bool lossyCanHold(ByteSource& in, long long w, long long h)
{
    const uint64_t blocks = static_cast<uint64_t>((w + 15) / 16) * static_cast<uint64_t>((h + 15) / 16);
    return canHold(in.Length(), kVp8MacroblocksPerByte, blocks);
}

// The first image chunk after the extended header: "VP8 ", "VP8L", "ANMF",
// or none ("") when the chunks end first.
std::string webpImageChunk(ByteSource& in)
{
    uint64_t at = 12;
    for (int chunks = 0; chunks < 64; ++chunks)
    {
        unsigned char c[8];
        if (!in.Read(at, sizeof c, c))
            break;
        const std::string kind(reinterpret_cast<const char*>(c), 4);
        if (kind == "VP8 " || kind == "VP8L" || kind == "ANMF")
            return kind;
        const uint64_t size = le32(c + 4);
        at += 8 + size + (size & 1);
    }
    return std::string();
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
        const long long w = le16(data + 6) & 0x3FFF;
        const long long h = le16(data + 8) & 0x3FFF;
        if (!lossyCanHold(in, w, h))
            return IMAGE_HEADER_INVALID;
        return sized(w, h, width, height);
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
        const long long canvasWidth = static_cast<long long>(w) + 1;
        const long long canvasHeight = static_cast<long long>(h) + 1;
        if (ImageSizeAllowed(canvasWidth, canvasHeight) && webpImageChunk(in) == "VP8 " &&
            !lossyCanHold(in, canvasWidth, canvasHeight))
            return IMAGE_HEADER_INVALID;
        return sized(canvasWidth, canvasHeight, width, height);
    }
    return IMAGE_HEADER_INVALID;
}

// What a TIFF's strips inflate to at most, for each stored byte, by its
// compression.
uint64_t tiffMaxRatio(uint64_t compression)
{
    switch (compression)
    {
    case 1:  // none
        return 1;
    case 32773:  // PackBits: a run of 128 in two bytes
        return 64;
    case 5:  // LZW: a code of 9 bits or more stands for 4096 bytes at most
        return 4096;
    case 8:
    case 32946:  // deflate
        return kDeflateMaxRatio;
    default:  // fax, JPEG, LZMA, zstd and others: their best, with room to spare
        return 1u << 16;
    }
}

ImageHeaderResult readTiff(ByteSource& in, bool little, bool big, int* width, int* height)
{
    const auto u16 = [little](const unsigned char* p) { return little ? le16(p) : be16(p); };
    const auto u32 = [little](const unsigned char* p) { return little ? le32(p) : be32(p); };
    const auto u64 = [little](const unsigned char* p) { return little ? le64(p) : be64(p); };
    unsigned char b[12];
    uint64_t ifd = 0;
    if (big)
    {
        // Offsets of 8 bytes, and nothing else in the header.
        if (!in.Read(4, 12, b) || u16(b) != 8 || u16(b + 2) != 0)
            return IMAGE_HEADER_INVALID;
        ifd = u64(b + 4);
    }
    else
    {
        if (!in.Read(4, 4, b))
            return IMAGE_HEADER_INVALID;
        ifd = u32(b);
    }
    const size_t countSize = big ? 8 : 2;
    const size_t entrySize = big ? 20 : 12;
    const size_t valueSize = big ? 8 : 4;
    if (!in.Read(ifd, countSize, b))
        return IMAGE_HEADER_INVALID;
    const uint64_t entries = big ? u64(b) : u16(b);
    long long w = -1;
    long long h = -1;
    uint64_t bitsPerSample = 1;
    uint64_t compression = 1;
    int wanted = 4;  // width, height, bits per sample, compression
    for (uint64_t i = 0; i < entries && wanted > 0; ++i)
    {
        unsigned char e[20];
        if (!in.Read(ifd + countSize + entrySize * i, entrySize, e))
        {
            if (w < 0 || h < 0)
                return IMAGE_HEADER_INVALID;
            break;
        }
        const uint32_t tag = u16(e);
        if (tag < 256 || tag > 259)
            continue;
        --wanted;
        const uint32_t type = u16(e + 2);
        const uint64_t count = big ? u64(e + 4) : u32(e + 4);
        const unsigned char* value = e + (big ? 12 : 8);
        if (tag == 258)
        {
            // Bits of the first sample, in the entry or where it points.
            unsigned char s[2];
            if (type == 3 && count >= 1 && count * 2 <= valueSize)
                bitsPerSample = u16(value);
            else if (type == 3 && count >= 1 && in.Read(big ? u64(value) : u32(value), 2, s))
                bitsPerSample = u16(s);
            continue;
        }
        uint64_t number;
        if (type == 3)
            number = u16(value);
        else if (type == 4)
            number = u32(value);
        else if (type == 16 && big)
            number = u64(value);
        else if (tag == 259)
            continue;  // taken as none
        else
            return IMAGE_HEADER_INVALID;
        if (tag == 259)
            compression = number;
        else
            (tag == 256 ? w : h) = static_cast<long long>(std::min<uint64_t>(number, 1u << 31));
    }
    if (!ImageSizeAllowed(w, h))
        return IMAGE_HEADER_INVALID;
    // The least the samples take: the first one's bits for each pixel (the
    // colour planes of a subsampled picture may take less than the others).
    const uint64_t sampleBits = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * std::max<uint64_t>(1, bitsPerSample);
    if (!canHold(in.Length(), tiffMaxRatio(compression), sampleBits / 8 + (sampleBits % 8 != 0)))
        return IMAGE_HEADER_INVALID;
    return sized(w, h, width, height);
}

// True when the bytes at offset spell the signature.
bool startsWith(ByteSource& in, uint64_t offset, const char* signature, size_t length)
{
    unsigned char b[8];
    return length <= sizeof b && in.Read(offset, length, b) && std::memcmp(b, signature, length) == 0;
}

ImageFileFormat formatOf(ByteSource& in)
{
    if (startsWith(in, 0, "\xFF\xD8", 2))
        return IMAGE_FILE_JPEG;
    if (startsWith(in, 0, "BM", 2))
        return IMAGE_FILE_BMP;
    // The first four bytes name a PNG; the last four are there to show a
    // file damaged in transfer, which is a damaged PNG, not another format.
    if (startsWith(in, 0, "\x89PNG", 4))
        return IMAGE_FILE_PNG;
    if (startsWith(in, 0, "GIF87a", 6) || startsWith(in, 0, "GIF89a", 6))
        return IMAGE_FILE_GIF;
    if (startsWith(in, 0, "RIFF", 4) && startsWith(in, 8, "WEBP", 4))
        return IMAGE_FILE_WEBP;
    if (startsWith(in, 0, "II*\0", 4) || startsWith(in, 0, "MM\0*", 4) || startsWith(in, 0, "II+\0", 4) ||
        startsWith(in, 0, "MM\0+", 4))
        return IMAGE_FILE_TIFF;
    return IMAGE_FILE_NONE;
}

ImageHeaderResult readHeader(ByteSource& in, int* width, int* height, ImageFileFormat* format)
{
    const ImageFileFormat found = formatOf(in);
    if (format)
        *format = found;
    switch (found)
    {
    case IMAGE_FILE_JPEG:
        return readJpeg(in, width, height);
    case IMAGE_FILE_BMP:
        return readBmp(in, width, height);
    case IMAGE_FILE_PNG:
        return readPng(in, width, height);
    case IMAGE_FILE_GIF:
        return readGif(in, width, height);
    case IMAGE_FILE_WEBP:
        return readWebp(in, width, height);
    case IMAGE_FILE_TIFF:
    {
        unsigned char b[4];
        in.Read(0, 4, b);
        return readTiff(in, b[0] == 'I', b[2] == '+' || b[3] == '+', width, height);
    }
    case IMAGE_FILE_NONE:
        break;
    }
    return IMAGE_HEADER_UNKNOWN;
}

}  // namespace

const char* ImageFileFormatName(ImageFileFormat format)
{
    switch (format)
    {
    case IMAGE_FILE_PNG:
        return "png";
    case IMAGE_FILE_JPEG:
        return "jpeg";
    case IMAGE_FILE_GIF:
        return "gif";
    case IMAGE_FILE_BMP:
        return "bmp";
    case IMAGE_FILE_WEBP:
        return "webp";
    case IMAGE_FILE_TIFF:
        return "tiff";
    case IMAGE_FILE_NONE:
        break;
    }
    return "";
}

const char* ImageFileFormatTitle(ImageFileFormat format)
{
    switch (format)
    {
    case IMAGE_FILE_PNG:
        return "PNG";
    case IMAGE_FILE_JPEG:
        return "JPEG";
    case IMAGE_FILE_GIF:
        return "GIF";
    case IMAGE_FILE_BMP:
        return "BMP";
    case IMAGE_FILE_WEBP:
        return "WebP";
    case IMAGE_FILE_TIFF:
        return "TIFF";
    case IMAGE_FILE_NONE:
        break;
    }
    return "";
}

bool ImageSizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kImageHeaderMaxSide && height <= kImageHeaderMaxSide &&
           width * height * 4 <= kImageHeaderMaxBytes;
}

ImageHeaderResult ReadImageHeaderSize(const unsigned char* data, size_t length, int* width, int* height,
                                      ImageFileFormat* format)
{
    if (format)
        *format = IMAGE_FILE_NONE;
    if (!data || !width || !height)
        return IMAGE_HEADER_INVALID;
    MemorySource in(data, length);
    return readHeader(in, width, height, format);
}

ImageHeaderResult ReadOpenImageFileHeaderSize(int fd, int* width, int* height, ImageFileFormat* format)
{
    if (format)
        *format = IMAGE_FILE_NONE;
    if (fd < 0 || !width || !height)
        return IMAGE_HEADER_INVALID;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return IMAGE_HEADER_INVALID;
    FileSource in(fd);
    return readHeader(in, width, height, format);
}

ImageHeaderResult ReadImageFileHeaderSize(const char* path, int* width, int* height, ImageFileFormat* format)
{
    if (format)
        *format = IMAGE_FILE_NONE;
    if (!path || !width || !height)
        return IMAGE_HEADER_INVALID;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return IMAGE_HEADER_INVALID;
    const ImageHeaderResult result = ReadOpenImageFileHeaderSize(fd, width, height, format);
    close(fd);
    return result;
}

NS_CC_END
