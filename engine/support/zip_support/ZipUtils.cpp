/*
 * Inflates compressed data from memory, gzip files and CCZ files into blocks the caller owns. The
 * memory routines share one inflater with a doubling buffer and return new[] blocks, while the
 * file routines return malloc blocks, so each result must be released the matching way. Sizes
 * returned as int are kept within INT_MAX. The last two helpers let archive readers compare an
 * entry's claimed size with the archive's real one before allocating.
 */
#include "support/zip_support/ZipUtils.h"

#include <sys/stat.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

const unsigned int kDefaultHint = 256 * 1024;
// Size of the first read from a gzip file; each later read is twice the one before.
const unsigned int kGZipChunk = 512 * 1024;
const size_t kCCZHeaderSize = 16;
// Deflate cannot expand input by more than about 1032 times.
const unsigned long long kMaxDeflateRatio = 1032;

// Bytes 00 01 00 00 give 65536 on any host. The casts come before the shifts because a first byte
// of 0x80 or more would overflow a signed int.
unsigned int readBigEndian32(const unsigned char* p)
{
    return ((unsigned int)p[0] << 24) | ((unsigned int)p[1] << 16) | ((unsigned int)p[2] << 8) |
           (unsigned int)p[3];
}

unsigned short readBigEndian16(const unsigned char* p)
{
    return (unsigned short)(((unsigned int)p[0] << 8) | (unsigned int)p[1]);
}

}  // namespace

int ZipUtils::ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                      unsigned char** out, unsigned int* outLength,
                                      unsigned int outLengthHint)
{
    *out = nullptr;
    *outLength = 0;

    // A zero hint could never grow.
    unsigned int bufferSize = outLengthHint > 0 ? outLengthHint : 1;
    // With a hint of 4 and 10 bytes of output, the buffer grows 4, 8, 16; the last step leaves 6
    // bytes free, so the length is 16 - 6 = 10.
    unsigned char* buffer = new (std::nothrow) unsigned char[bufferSize];
    if (!buffer) return Z_MEM_ERROR;

    z_stream d_stream;
    std::memset(&d_stream, 0, sizeof(d_stream));
    d_stream.next_in = const_cast<unsigned char*>(in);
    d_stream.avail_in = inLength;
    d_stream.next_out = buffer;
    d_stream.avail_out = bufferSize;

    // 15 + 32: accept a zlib or a gzip header.
    int err = inflateInit2(&d_stream, 15 + 32);
    if (err != Z_OK) {
        delete[] buffer;
        return err;
    }

    for (;;) {
        err = inflate(&d_stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) break;
        // No preset dictionary can be supplied here, so a stream asking for one ends as bad data.
        if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
        // Z_BUF_ERROR is not final: inflate also returns it when the output is full, which the
        // growth below cures.
        if (err != Z_OK && err != Z_BUF_ERROR) break;
        // Output space left but no end of stream: the input ran out. Growing
        // the buffer would not help.
        if (d_stream.avail_out > 0) {
            err = Z_BUF_ERROR;
            break;
        }
        // Doubling past this point would wrap the unsigned size.
        if (bufferSize > UINT_MAX / 2) {
            err = Z_MEM_ERROR;
            break;
        }
        unsigned char* grown = new (std::nothrow) unsigned char[bufferSize * 2];
        if (!grown) {
            err = Z_MEM_ERROR;
            break;
        }
        std::memcpy(grown, buffer, bufferSize);
        delete[] buffer;
        buffer = grown;
        // Output resumes where the old block ended, and the free half equals the old size, so both
        // lines must use bufferSize before it doubles.
        d_stream.next_out = buffer + bufferSize;
        d_stream.avail_out = bufferSize;
        bufferSize *= 2;
    }

    if (err != Z_STREAM_END) {
        inflateEnd(&d_stream);
        delete[] buffer;
        return err;
    }
    *outLength = bufferSize - d_stream.avail_out;
    err = inflateEnd(&d_stream);
    if (err != Z_OK) {
        delete[] buffer;
        *outLength = 0;
        return err;
    }
    *out = buffer;
    return Z_OK;
}

// A valid stream that inflates to nothing also returns 0, but with *out set; a caller has to test
// *out to tell it from a failure, and still has to free it.
int ZipUtils::ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                      unsigned char** out, unsigned int outLengthHint)
{
    unsigned int outLength = 0;
    const int err = ccInflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint);
    if (err != Z_OK || !*out || outLength > INT_MAX) {
        delete[] *out;
        *out = nullptr;
        return 0;
    }
    return (int)outLength;
}

int ZipUtils::ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return ccInflateMemoryWithHint(in, inLength, out, kDefaultHint);
}

int ZipUtils::ccInflateGZipFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    if (!path) return -1;

    gzFile inFile = gzopen(path, "rb");
    if (!inFile) return -1;
    // zlib would pass a file without a gzip header through unchanged.
    if (gzdirect(inFile)) {
        gzclose(inFile);
        return -1;
    }

    // Each growth adds exactly the room the next read asks for: 512 KiB is read first, then the
    // block grows to 1.5 MiB for a 1 MiB read, then to 3.5 MiB for a 2 MiB read.
    unsigned int bufferSize = kGZipChunk;
    size_t totalBufferSize = bufferSize;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(totalBufferSize));
    if (!buffer) {
        gzclose(inFile);
        return -1;
    }

    size_t offset = 0;
    bool failed = false;
    for (;;) {
        const int len = gzread(inFile, buffer + offset, bufferSize);
        if (len < 0) {
            failed = true;
            break;
        }
        if (len == 0) break;
        offset += (size_t)len;
        // A short read means the end of the data, or an error that the gzerror check below picks
        // up.
        if ((unsigned int)len < bufferSize) break;

        // The offset is returned as an int, so the block may not outgrow INT_MAX. The first test
        // keeps the doubling in the second from overflowing.
        if (bufferSize > (unsigned int)INT_MAX / 2 || totalBufferSize + bufferSize * 2 > INT_MAX) {
            failed = true;
            break;
        }
        bufferSize *= 2;
        totalBufferSize += bufferSize;
        // Held in a second pointer because a failed realloc leaves the old block allocated, and
        // the failure path frees it.
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, totalBufferSize));
        if (!grown) {
            failed = true;
            break;
        }
        buffer = grown;
    }

    // A truncated stream reads short without an error from gzread; zlib
    // only remembers it.
    int errnum = Z_OK;
    // Must come before gzclose, which releases the state this reads.
    gzerror(inFile, &errnum);
    // gzclose stands first in the condition so that it runs whatever errnum holds.
    if (gzclose(inFile) != Z_OK || errnum != Z_OK) failed = true;

    if (failed) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return (int)offset;
}

int ZipUtils::ccInflateCCZFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    if (!path) return -1;

    unsigned long fileLen = 0;
    unsigned char* compressed = CCFileUtils::sharedFileUtils()->getFileData(path, "rb", &fileLen);
    if (!compressed || fileLen == 0) {
        delete[] compressed;
        return -1;
    }
    // The header fields below are read without further bounds checks.
    if (fileLen < kCCZHeaderSize) {
        delete[] compressed;
        return -1;
    }

    const unsigned char* header = compressed;
    // Fields are picked out by byte offset rather than through CCZHeader, so host byte order and
    // alignment do not matter. The reserved word at offset 8 is skipped.
    const unsigned short compressionType = readBigEndian16(header + 4);
    const unsigned short version = readBigEndian16(header + 6);
    const unsigned int len = readBigEndian32(header + 12);
    // With 100 bytes of data, the check below accepts a claimed length up to 100 * 1032 + 64 =
    // 103264.
    const unsigned long dataLen = fileLen - kCCZHeaderSize;

    // The claimed length must be something the data could inflate to.
    if (std::memcmp(header, "CCZ!", 4) != 0 || compressionType != CCZ_COMPRESSION_ZLIB ||
        version > 2 || len == 0 || len > (unsigned int)INT_MAX ||
        (unsigned long long)len > (unsigned long long)dataLen * kMaxDeflateRatio + 64) {
        delete[] compressed;
        return -1;
    }

    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(len));
    if (!buffer) {
        delete[] compressed;
        return -1;
    }

    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    uLongf destlen = len;
    const int ret = uncompress(buffer, &destlen, compressed + kCCZHeaderSize, dataLen);
    delete[] compressed;

    // Data that inflates short of the header's length would leave the rest of
    // the buffer undefined.
    if (ret != Z_OK || destlen != len) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return (int)len;
}

bool ZipUtils::ccZipEntrySizeIsPlausible(unsigned long method, unsigned long long claimedSize,
                                         unsigned long long archiveBytes)
{
    // For an archive of 1000 bytes the limit is 1000 for a stored entry and 1032000 for a
    // compressed one. An archive size of 0 admits just empty entries.
    const unsigned long long limit = method == 0 ? archiveBytes : archiveBytes * kMaxDeflateRatio;
    return claimedSize <= limit;
}

unsigned long long ZipUtils::ccFileSize(const char* path)
{
    struct stat info;
    // Directories and other non-regular files count as unreadable.
    if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode))
    {
        return 0;
    }
    return static_cast<unsigned long long>(info.st_size);
}

NS_CC_END
