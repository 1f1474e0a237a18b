#ifndef CC_USER_DEFAULT_H
#define CC_USER_DEFAULT_H

#include <string>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// The engine's small typed key-value settings store, kept in the user
// defaults. Values left in the older settings file "UserDefault.xml" in the
// user's cache folder move over one key at a time, the first time each key
// is read (a write just drops the key from the file); the file is deleted
// once it is empty. Main thread only.
class CC_DLL CCUserDefault
{
public:
    ~CCUserDefault();

    bool getBoolForKey(const char* pKey);
    bool getBoolForKey(const char* pKey, bool defaultValue);
    int getIntegerForKey(const char* pKey);
    int getIntegerForKey(const char* pKey, int defaultValue);
    float getFloatForKey(const char* pKey);
    float getFloatForKey(const char* pKey, float defaultValue);
    double getDoubleForKey(const char* pKey);
    double getDoubleForKey(const char* pKey, double defaultValue);
    std::string getStringForKey(const char* pKey);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue);

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setFloatForKey(const char* pKey, float value);
    void setDoubleForKey(const char* pKey, double value);
    void setStringForKey(const char* pKey, const std::string& value);

    // Asks the user defaults to write to disk.
    void flush();

    static CCUserDefault* sharedUserDefault();
    // Destroys the instance; the next sharedUserDefault makes a new one.
    static void purgeSharedUserDefault();
    static const std::string& getXMLFilePath();
    static bool isXMLFileExist();

private:
    CCUserDefault();
    // Nothing writes the legacy file any more: always false.
    static bool createXMLFile();
    static void initXMLFilePath();

    static CCUserDefault* m_spUserDefault;
    static std::string m_sFilePath;
    static bool m_sbIsFilePathInitialized;
};

NS_CC_END

#endif // CC_USER_DEFAULT_H
