#ifndef CC_ZIP_FILE_H
#define CC_ZIP_FILE_H

#include <string>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class ZipFilePrivate;

// Indexed access to the entries of a zip archive. The archive stays open
// while the object lives; entries whose names start with the filter are
// listed.
class CC_DLL ZipFile
{
public:
    ZipFile(const std::string& zipFile, const std::string& filter = std::string());
    virtual ~ZipFile();

    // Relists the entries (an empty filter keeps all); false when no archive
    // is open.
    bool setFilter(const std::string& filter);
    bool fileExists(const std::string& fileName) const;
    // A listed entry in a new[] block owned by the caller; null with *pSize
    // 0 when it is not listed or cannot be read intact.
    unsigned char* getFileData(const std::string& fileName, unsigned long* pSize);

private:
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    ZipFilePrivate* m_data;
};

NS_CC_END

#endif // CC_ZIP_FILE_H
