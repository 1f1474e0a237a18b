#ifndef CC_FILE_UTILS_LINUX_H
#define CC_FILE_UTILS_LINUX_H

#include "platform/CCFileUtils.h"

NS_CC_BEGIN

// Platform part of the file utilities. The application's resource root
// stands in for the bundle: a relative directory and a file name resolve
// below it. The writable path is the user's cache folder.
class CC_DLL CCFileUtilsLinux : public CCFileUtils
{
public:
    virtual long getClassTypeInfo();

    virtual std::string getWritablePath();
    // Absolute paths are tested as they are; a relative path must name a
    // folder ("dir/file") below the resource root. A bare name is false.
    virtual bool isFileExist(const std::string& strFilePath);
    virtual bool isAbsolutePath(const std::string& strPath);
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& filename);

    friend class CCFileUtils;

protected:
    CCFileUtilsLinux();
};

NS_CC_END

#endif // CC_FILE_UTILS_LINUX_H
