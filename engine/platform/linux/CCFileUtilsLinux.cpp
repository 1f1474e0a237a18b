/*
 * Resolves file names for the engine on Linux. A path that begins with a slash is tested against
 * the file system as it stands; a relative one goes through the local resourcePath, which looks
 * below the resource root. A lookup that finds nothing gives an empty string, not an error. The
 * plist loaders first turn their name into a full path with fullPathForFilename and leave the
 * parsing to CCPlistReader.
 */
#include "platform/linux/CCFileUtilsLinux.h"

#include <sys/stat.h>

#include "Paths.h"
#include "ResourceRoot.h"
#include "platform/CCPlistReader.h"

NS_CC_BEGIN

namespace {

// stat succeeds for directories as well as files, so true does not promise a readable file.
bool pathExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The resource lookup of the bundle: file in directory, both relative to
// the resource root; empty when there is no such resource.
std::string resourcePath(const std::string& directory, const std::string& file)
{
    if (file.empty()) return std::string();
    std::string relative = directory;
    if (!relative.empty() && relative.back() != '/') relative += "/";
    relative += file;
    // Nothing outside the resource root is a resource.
    const std::string path = velmora::resourcePath(relative);
    return !path.empty() && pathExists(path) ? path : std::string();
}

}  // namespace

CCFileUtils* CCFileUtils::sharedFileUtils()
{
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new CCFileUtilsLinux();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

CCFileUtilsLinux::CCFileUtilsLinux() {}

long CCFileUtilsLinux::getClassTypeInfo()
{
    static const long id = getHashCodeByString(typeid(CCFileUtilsLinux).name());
    return id;
}

std::string CCFileUtilsLinux::getWritablePath()
{
    std::string path = velmora::cachesDirectory().toStdString();
    // "/a/b" becomes "/a/b/", while "/a/b/" stays as it is.
    if (path.empty() || path.back() != '/') path += "/";
    return path;
}

bool CCFileUtilsLinux::isFileExist(const std::string& strFilePath)
{
    if (strFilePath.empty()) return false;
    if (strFilePath[0] == '/') return pathExists(strFilePath);

    const size_t slash = strFilePath.rfind('/');
    if (slash == std::string::npos) return false;
    // "fonts/a.png" is split into "fonts/" and "a.png"; "fonts/" alone leaves an empty file name,
    // which resourcePath refuses.
    return !resourcePath(strFilePath.substr(0, slash + 1), strFilePath.substr(slash + 1)).empty();
}

bool CCFileUtilsLinux::isAbsolutePath(const std::string& strPath)
{
    return !strPath.empty() && strPath[0] == '/';
}

std::string CCFileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                                 const std::string& strFilename)
{
    if (!strDirectory.empty() && strDirectory[0] == '/') {
        // No slash is added here, unlike in resourcePath: an absolute directory must bring its
        // own, as in "/data/" with "a.png".
        const std::string fullPath = strDirectory + strFilename;
        return pathExists(fullPath) ? fullPath : std::string();
    }
    return resourcePath(strDirectory, strFilename);
}

CCDictionary* CCFileUtilsLinux::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    return CCPlistReader::createDictionaryWithContentsOfFile(fullPathForFilename(filename.c_str()));
}

CCArray* CCFileUtilsLinux::createCCArrayWithContentsOfFile(const std::string& filename)
{
    return CCPlistReader::createArrayWithContentsOfFile(fullPathForFilename(filename.c_str()));
}

NS_CC_END
