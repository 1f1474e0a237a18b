#ifndef CC_ZIP_UTILS_H
#define CC_ZIP_UTILS_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Header of the engine's CCZ container; every field is big-endian on disk.
struct CCZHeader {
    unsigned char sig[4];             // "CCZ!"
    unsigned short compression_type;  // 0: zlib
    unsigned short version;           // at most 2
    unsigned int reserved;
    unsigned int len;                 // size of the inflated data
};

enum {
    CCZ_COMPRESSION_ZLIB = 0,
};

// Reading of compressed resources: zlib or gzip blocks in memory, gzip files
// and CCZ files. Failures are reported only through the results.
class CC_DLL ZipUtils
{
public:
    // Inflates a zlib or gzip block; returns the inflated length, or 0 with
    // *out null on any failure. The block is new[]-allocated for the caller.
    static int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);
    // The same, starting from an output buffer of outLengthHint bytes that
    // doubles whenever it fills up.
    static int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out, unsigned int outLengthHint);
    // The inflater behind both: returns a zlib status (Z_OK on success) and
    // sets *out and *outLength. On failure *out is null. Input that ends
    // before its stream does fails with Z_BUF_ERROR.
    static int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength,
                                       unsigned char** out, unsigned int* outLength,
                                       unsigned int outLengthHint);

    // A whole gzip file: the inflated length with a malloc'ed block (which
    // may be larger than the data), or -1 with *out null. Files that are not
    // gzip, or are truncated or corrupt, fail.
    static int ccInflateGZipFile(const char* filename, unsigned char** out);

    // A CCZ file: the length from its header with a malloc'ed block, or -1
    // with *out null. The data must inflate to exactly that length.
    static int ccInflateCCZFile(const char* filename, unsigned char** out);

    // Whether a zip entry of the given method (0 stored, else compressed)
    // can really inflate to claimedSize inside an archive file of
    // archiveBytes: a stored entry holds at most the archive's bytes and
    // deflate expands at most 1032 times. Readers check this before they
    // allocate what the entry claims.
    static bool ccZipEntrySizeIsPlausible(unsigned long method, unsigned long long claimedSize,
                                          unsigned long long archiveBytes);
    // The size of the file at path; 0 when it cannot be read.
    static unsigned long long ccFileSize(const char* path);
};

NS_CC_END

#endif // CC_ZIP_UTILS_H
