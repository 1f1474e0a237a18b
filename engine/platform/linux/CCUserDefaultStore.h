#ifndef CC_USER_DEFAULT_STORE_H
#define CC_USER_DEFAULT_STORE_H

#include <string>

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// The persistent per-user key-value store behind CCUserDefault: the
// application's user defaults (organisation and application "Velmora").
// Keys are used unchanged. The getters return false when the key holds
// nothing, leaving *value alone.
class CC_DLL CCUserDefaultStore
{
public:
    static bool getBool(const char* key, bool* value);
    static bool getInteger(const char* key, int* value);
    static bool getFloat(const char* key, float* value);
    static bool getDouble(const char* key, double* value);
    static bool getString(const char* key, std::string* value);

    static void setBool(const char* key, bool value);
    static void setInteger(const char* key, int value);
    static void setFloat(const char* key, float value);
    static void setDouble(const char* key, double value);
    static void setString(const char* key, const std::string& value);

    // Writes pending changes to disk.
    static void synchronize();
};

NS_CC_END

#endif // CC_USER_DEFAULT_STORE_H
