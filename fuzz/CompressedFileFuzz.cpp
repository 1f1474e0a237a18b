// Compressed engine files: zlib and gzip blocks in memory, gzip and CCZ
// files, and zip archives with their entries.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "support/zip_support/ZipFile.h"
#include "support/zip_support/ZipUtils.h"

using namespace cocos2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char* out = nullptr;
    const int inflated = ZipUtils::ccInflateMemory(data, static_cast<unsigned int>(size), &out);
    // A positive length must come with a block, and zero or a negative length with null.
    if ((inflated > 0) != (out != nullptr)) velmora::fuzz::Fail("inflate length and block disagree");
    delete[] out;

    const std::string path = velmora::fuzz::WriteInput("fuzz.gz", data, size);
    // Releasing a block leaves the pointer as it was, so it is cleared before each call; otherwise
    // the old address would look like a block left by a failed one.
    out = nullptr;
    if (ZipUtils::ccInflateGZipFile(path.c_str(), &out) < 0 && out) velmora::fuzz::Fail("failed gzip left a block");
    // Blocks from the two file readers go back through free, the in-memory one and the zip entries
    // through delete[]; mixing the two is undefined.
    std::free(out);
    out = nullptr;
    if (ZipUtils::ccInflateCCZFile(path.c_str(), &out) < 0 && out) velmora::fuzz::Fail("failed CCZ left a block");
    std::free(out);

    ZipFile zip(path);
    for (const char* name : {"a.txt", "pen_1.bru", "sheet.plist"})
    {
        if (!zip.fileExists(name)) continue;
        unsigned long length = 0;
        unsigned char* entry = zip.getFileData(name, &length);
        delete[] entry;
    }
    return 0;
}
