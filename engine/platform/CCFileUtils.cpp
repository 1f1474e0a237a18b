/*
 * Turns resource names into full paths and reads whole files into memory, from disk or out of a
 * zip archive. A name passes through the path cache, then the optional lookup dictionary that may
 * replace it, and is then tried in each search path combined with each resolution directory until
 * a file exists. getFileData resolves its name this way, whereas getFileDataFromZip opens the
 * archive path as given. Paths are joined by plain concatenation, so directories have to carry
 * their trailing '/'. init must run after the default resource root is set, as it copies that root
 * into the search list.
 */
#include "platform/CCFileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "ResourceRoot.h"
#include "support/zip_support/ZipUtils.h"
#include "unzip.h"

NS_CC_BEGIN

CCFileUtils* CCFileUtils::s_sharedFileUtils = nullptr;
static bool s_popupNotify = true;

long CCFileUtils::getClassTypeInfo()
{
    // Hashed on the first call only, then kept.
    static const long id = getHashCodeByString(typeid(CCFileUtils).name());
    return id;
}

void CCFileUtils::purgeFileUtils()
{
    // The macro also nulls the pointer, so no stale instance is left to be used.
    CC_SAFE_DELETE(s_sharedFileUtils);
}

CCFileUtils::CCFileUtils() : m_pFilenameLookupDict(nullptr) {}

CCFileUtils::~CCFileUtils()
{
    CC_SAFE_RELEASE(m_pFilenameLookupDict);
}

bool CCFileUtils::init()
{
    // Both lists need an entry, or the nested search in fullPathForFilename would try nothing. The
    // empty resolution stands for the plain folder.
    m_searchPathArray.push_back(m_strDefaultResRootPath);
    m_searchResolutionsOrderArray.push_back("");
    return true;
}

void CCFileUtils::purgeCachedEntries()
{
    // A name that was found keeps its cached path, even if the file has since moved, until this
    // runs.
    m_fullPathCache.clear();
}

unsigned char* CCFileUtils::getFileData(const char* pszFileName, const char* pszMode,
                                        unsigned long* pSize)
{
    // Zeroed first so that each failing return below reports null together with a size of 0.
    if (pSize) *pSize = 0;
    if (!pszFileName || !pszMode) return nullptr;

    // An unknown name comes back unchanged and is opened as it stands; a refused one comes back
    // empty, and the open fails.
    const std::string fullPath = fullPathForFilename(pszFileName);
    FILE* fp = std::fopen(fullPath.c_str(), pszMode);
    if (!fp) return nullptr;

    // Only regular files have a length worth trusting: a directory opens
    // fine but reports a meaningless size.
    struct stat info;
    if (fstat(fileno(fp), &info) != 0 || !S_ISREG(info.st_mode) ||
        std::fseek(fp, 0, SEEK_END) != 0) {
        std::fclose(fp);
        return nullptr;
    }
    const long length = std::ftell(fp);
    if (length < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return nullptr;
    }

    // At least one byte, so that an empty file gives a buffer with size 0 and null still means
    // failure. The caller frees the buffer with delete[].
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) {
        std::fclose(fp);
        return nullptr;
    }
    const size_t read = std::fread(buffer, 1, (size_t)length, fp);
    const bool failed = std::ferror(fp) != 0;
    std::fclose(fp);
    if (failed) {
        delete[] buffer;
        return nullptr;
    }
    // Reports the bytes actually read, which can be fewer than the measured length if the file
    // shrank in between.
    if (pSize) *pSize = (unsigned long)read;
    return buffer;
}

unsigned char* CCFileUtils::getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize)
{
    if (pSize) *pSize = 0;
    if (!pszZipFilePath || !pszFileName || !*pszZipFilePath) return nullptr;

    unzFile zipFile = unzOpen(pszZipFilePath);
    if (!zipFile) return nullptr;

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Runs once; a break from any step leads to the single unzClose below.
    do {
        // The 1 asks for a case-sensitive match of the entry name.
        if (unzLocateFile(zipFile, pszFileName, 1) != UNZ_OK) break;

        char filePathA[260];
        unz_file_info fileInfo;
        if (unzGetCurrentFileInfo(zipFile, &fileInfo, filePathA, sizeof(filePathA), nullptr, 0,
                                  nullptr, 0) != UNZ_OK)
            break;
        // Nothing is allocated for a size the archive cannot hold.
        if (!ZipUtils::ccZipEntrySizeIsPlausible(fileInfo.compression_method, fileInfo.uncompressed_size,
                                                 ZipUtils::ccFileSize(pszZipFilePath)))
            break;
        if (unzOpenCurrentFile(zipFile) != UNZ_OK) break;

        size = fileInfo.uncompressed_size;
        buffer = new (std::nothrow) unsigned char[size > 0 ? size : 1];
        bool ok = buffer != nullptr;

        // A damaged entry reads short or fails its CRC, which is only checked
        // when the entry is closed after its last byte.
        unsigned long total = 0;
        while (ok && total < size) {
            // unzReadCurrentFile returns its count as an int, so a read is capped at 1 GiB to keep
            // the count positive. An entry of 2.5 GiB needs at least three reads.
            const unsigned long chunk = std::min<unsigned long>(size - total, 1u << 30);
            const int n = unzReadCurrentFile(zipFile, buffer + total, (unsigned)chunk);
            // Zero means the data ended before the declared size, which counts as damage just as a
            // negative error code does.
            if (n <= 0) ok = false;
            else total += (unsigned long)n;
        }
        // The entry is closed even when the allocation failed, since it is already open by then.
        if (unzCloseCurrentFile(zipFile) != UNZ_OK) ok = false;
        if (!ok) {
            delete[] buffer;
            buffer = nullptr;
            size = 0;
        }
    } while (0);

    unzClose(zipFile);
    if (pSize) *pSize = buffer ? size : 0;
    return buffer;
}

std::string CCFileUtils::getNewFilename(const char* pszFileName)
{
    // A name without an entry, or with an empty one, is used unchanged.
    if (m_pFilenameLookupDict) {
        CCString* fileNameFound =
            dynamic_cast<CCString*>(m_pFilenameLookupDict->objectForKey(pszFileName));
        if (fileNameFound && fileNameFound->length() > 0) return fileNameFound->getCString();
    }
    return pszFileName;
}

std::string CCFileUtils::getPathForFilename(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath)
{
    // The resolution directory goes between the name's own folder and the file: "ui/a.png" with
    // "hd/" and "/res/" is looked for as "/res/ui/hd/a.png".
    std::string file = filename;
    std::string filePath;
    const size_t pos = filename.find_last_of('/');
    if (pos != std::string::npos) {
        filePath = filename.substr(0, pos + 1);
        file = filename.substr(pos + 1);
    }
    const std::string path = searchPath + filePath + resolutionDirectory;
    return getFullPathForDirectoryAndFilename(path, file);
}

std::string CCFileUtils::getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                            const std::string& strFilename)
{
    const std::string ret = strDirectory + strFilename;
    // An empty string means not found; fullPathForFilename relies on this to go on to the next
    // combination.
    return isFileExist(ret) ? ret : std::string();
}

std::string CCFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (!pszFileName) return std::string();
    const std::string name(pszFileName);
    // An absolute path is returned as it is, with no lookup, existence test or caching.
    if (isAbsolutePath(name)) return name;

    const auto cached = m_fullPathCache.find(name);
    if (cached != m_fullPathCache.end()) return cached->second;

    const std::string newFilename = getNewFilename(pszFileName);
    // Names come from data files too (a font's atlas, a sprite sheet's
    // texture): one that climbs out of the folders searched is refused,
    // rather than handed back to be opened against the working folder.
    if (!isAbsolutePath(newFilename) && !velmora::staysInsideFolder(newFilename)) {
        CCLog("CCFileUtils: \"%s\" leaves the resource folders; refused", pszFileName);
        return std::string();
    }
    // Search paths take precedence over resolutions: with A/ and B/ and the order "hd/", "", the
    // folders tried are A/hd/, A/, B/hd/, B/.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            const std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty()) {
                // Cached under the name as asked, not the looked-up one.
                m_fullPathCache[name] = fullPath;
                return fullPath;
            }
        }
    }
    // A miss returns the name as asked, not an empty string, and is not cached, so a file that
    // appears later will be found.
    return name;
}

// Puts the name into the folder of the other file, without testing that the result exists: "a.png"
// beside "fonts/a.fnt" gives "fonts/a.png". The pointer belongs to an autoreleased string, so a
// caller that keeps the path must copy it.
const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    const std::string relativeFile(pszRelativeFile ? pszRelativeFile : "");
    const size_t slash = relativeFile.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : relativeFile.substr(0, slash + 1);
    const std::string name = getNewFilename(pszFilename ? pszFilename : "");
    // The name is read from the file itself: it must stay in that file's
    // folder.
    if (!velmora::staysInsideFolder(name)) {
        CCLog("CCFileUtils: \"%s\" leaves the folder of \"%s\"; refused", name.c_str(), relativeFile.c_str());
        return CCString::create("")->getCString();
    }
    CCString* pRet = CCString::create(folder + name);
    return pRet->getCString();
}

void CCFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    bool existDefault = false;
    m_searchResolutionsOrderArray.clear();
    // Taken by value because a missing '/' is appended: "hd" is stored as "hd/".
    for (std::string resolution : searchResolutionsOrder) {
        if (resolution.empty()) existDefault = true;
        else if (resolution.back() != '/') resolution += "/";
        m_searchResolutionsOrderArray.push_back(resolution);
    }
    // The plain folder is the last resort unless the caller placed it elsewhere in the order.
    if (!existDefault) m_searchResolutionsOrderArray.push_back("");
}

void CCFileUtils::addSearchResolutionsOrder(const char* order)
{
    // Tried after the entries already present. The text is stored as given, so the caller supplies
    // the trailing '/'.
    m_searchResolutionsOrderArray.push_back(order ? order : "");
}

const std::vector<std::string>& CCFileUtils::getSearchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

const std::vector<std::string>& CCFileUtils::getSearchPaths()
{
    return m_searchPathArray;
}

void CCFileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    bool existDefaultRootPath = false;
    m_searchPathArray.clear();
    for (const std::string& entry : searchPaths) {
        // Relative entries lie under the default root: with "/res/", "dlc" becomes "/res/dlc/" and
        // an empty entry the root itself.
        std::string path = isAbsolutePath(entry) ? entry : m_strDefaultResRootPath + entry;
        if (!path.empty() && path.back() != '/') path += "/";
        if (!existDefaultRootPath && path == m_strDefaultResRootPath) existDefaultRootPath = true;
        m_searchPathArray.push_back(path);
    }
    // Keeps the root searchable as the last place, unless the list already names it at a position
    // of its own.
    if (!existDefaultRootPath) m_searchPathArray.push_back(m_strDefaultResRootPath);
}

void CCFileUtils::addSearchPath(const char* path_)
{
    const std::string entry(path_ ? path_ : "");
    std::string path = isAbsolutePath(entry) ? entry : m_strDefaultResRootPath + entry;
    if (!path.empty() && path.back() != '/') path += "/";
    // Appended, so files in the earlier search paths win over those here.
    m_searchPathArray.push_back(path);
}

void CCFileUtils::setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict)
{
    // Retain first: the new dictionary may be the one already held.
    ccSetRetained(m_pFilenameLookupDict, pFilenameLookupDict);
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    // Empty for a null or refused name; a name that was merely not found still goes on to the load
    // below.
    if (fullPath.empty()) return;

    CCDictionary* pDict = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!pDict) return;
    CCDictionary* pMetadata = dynamic_cast<CCDictionary*>(pDict->objectForKey("metadata"));
    if (!pMetadata) return;
    // A missing version reads as an empty string and so as 0, which is turned down. Each early
    // return leaves the current dictionary in place.
    const int version = pMetadata->valueForKey("version")->intValue();
    if (version != 1) return;
    // pDict is autoreleased, so the inner dictionary has to be retained to outlive it.
    setFilenameLookupDictionary(dynamic_cast<CCDictionary*>(pDict->objectForKey("filenames")));
}

bool CCFileUtils::isAbsolutePath(const std::string& strPath)
{
    // Only a leading '/' counts, so a path with a drive letter is treated as relative.
    return !strPath.empty() && strPath[0] == '/';
}

void CCFileUtils::setPopupNotify(bool bNotify)
{
    // The flag lives outside the object, so the setting survives purgeFileUtils.
    s_popupNotify = bNotify;
}

bool CCFileUtils::isPopupNotify()
{
    return s_popupNotify;
}

CCDictionary* CCFileUtils::createCCDictionaryWithContentsOfFile(const std::string& filename)
{
    CC_UNUSED_PARAM(filename);
    return nullptr;
}

CCArray* CCFileUtils::createCCArrayWithContentsOfFile(const std::string& filename)
{
    CC_UNUSED_PARAM(filename);
    return nullptr;
}

NS_CC_END
