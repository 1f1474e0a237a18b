#ifndef CC_FILE_UTILS_H
#define CC_FILE_UTILS_H

#include <map>
#include <string>
#include <vector>

#include "platform/CCPlatformMacros.h"
#include "platform/CCTypeInfo.h"

NS_CC_BEGIN

class CCArray;
class CCDictionary;

// The engine's single place for turning a resource name into a full path
// and for reading files. A name is looked up along the search paths
// combined with the resolution folders, after an optional renaming through
// the filename lookup dictionary; found paths are cached by name. One shared
// instance, used from one thread at a time (lookups write the cache).
class CC_DLL CCFileUtils : public TypeInfo
{
public:
    virtual long getClassTypeInfo();

    // The shared instance, created (platform subclass) and initialised on
    // first use.
    static CCFileUtils* sharedFileUtils();
    // Destroys the shared instance; the next sharedFileUtils makes a new one.
    static void purgeFileUtils();

    virtual ~CCFileUtils();

    virtual void purgeCachedEntries();

    // The whole file, resolved through fullPathForFilename, in a new[] block
    // owned by the caller; null and *pSize 0 when it cannot be read.
    virtual unsigned char* getFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);
    // One entry of a zip archive (case-sensitive name), as getFileData.
    virtual unsigned char* getFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                              unsigned long* pSize);

    // The full path of a resource, or the name itself when nothing is found.
    // Results are cached under the name as asked; changing the search lists
    // does not clear the cache (purgeCachedEntries does).
    virtual std::string fullPathForFilename(const char* pszFileName);
    std::string fullPathForFilename(const std::string& fileName)
    {
        return fullPathForFilename(fileName.c_str());
    }

    // Installs the "filenames" dictionary of a lookup file whose
    // metadata/version is 1; anything else changes nothing.
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    virtual void setFilenameLookupDictionary(CCDictionary* pFilenameLookupDict);

    // The relative file's folder followed by the (looked up) name. The text
    // lives in an autoreleased string until the pool drains.
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);

    // Folder names get a trailing "/"; an empty entry ends the list unless
    // one was given.
    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    // Appended unchanged.
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();

    // Relative entries are taken from the default resource root; each gets a
    // trailing "/"; the root itself is appended when missing.
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    void addSearchPath(const char* path);
    virtual const std::vector<std::string>& getSearchPaths();

    // A writable folder, ending in "/".
    virtual std::string getWritablePath() = 0;
    virtual bool isFileExist(const std::string& strFilePath) = 0;
    virtual bool isAbsolutePath(const std::string& strPath);

    // A process-wide flag that nothing else reads.
    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    virtual bool init();

    // The lookup dictionary's replacement for the name, or the name.
    virtual std::string getNewFilename(const char* pszFileName);
    virtual std::string getPathForFilename(const std::string& filename,
                                           const std::string& resolutionDirectory,
                                           const std::string& searchPath);
    // directory + filename when it exists, else empty.
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& strDirectory,
                                                           const std::string& strFilename);

    // Property lists as engine containers owned by the caller; the base class
    // reads none.
    virtual CCDictionary* createCCDictionaryWithContentsOfFile(const std::string& filename);
    virtual CCArray* createCCArrayWithContentsOfFile(const std::string& filename);

protected:
    CCFileUtils();

    CCDictionary* m_pFilenameLookupDict;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;

    static CCFileUtils* s_sharedFileUtils;
};

NS_CC_END

#endif // CC_FILE_UTILS_H
