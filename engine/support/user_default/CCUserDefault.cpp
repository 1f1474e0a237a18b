/*
 * Serves typed settings from CCUserDefaultStore while emptying an older XML file key by key. A
 * getter first runs migrateLegacyKey: text found there is parsed, handed to the matching setter,
 * flushed and returned; otherwise the store is asked. Setters remove the key's legacy element
 * before they store, since a leftover element would win over the new value at the next read. The
 * file path is static state filled in by sharedUserDefault, so that call must come before the XML
 * helpers can find the file.
 */
#include "support/user_default/CCUserDefault.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "platform/linux/CCUserDefaultStore.h"

NS_CC_BEGIN

CCUserDefault* CCUserDefault::m_spUserDefault = nullptr;
std::string CCUserDefault::m_sFilePath;
bool CCUserDefault::m_sbIsFilePathInitialized = false;

namespace {

const char* kXMLFileName = "UserDefault.xml";

// The legacy file always wrote numbers with a decimal point.
double atofC(const char* text)
{
    // Created once and kept for the life of the process. Under a locale with a decimal comma,
    // plain atof would stop at the point and read "1.5" as 1.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
    if (!cLocale) return std::atof(text);
    return strtod_l(text, nullptr, cLocale);
}

// One read of the legacy file: the document and the key's element in it.
struct LegacyLookup {
    tinyxml2::XMLDocument doc{true, tinyxml2::PRESERVE_WHITESPACE};
    // Points into doc, so it is valid only while this struct lives and the element has not been
    // deleted.
    tinyxml2::XMLElement* node = nullptr;
};

// Finds the key's element in the legacy file; an empty file is deleted.
bool findLegacyNode(const char* pKey, LegacyLookup* lookup)
{
    // Once the file is gone, this failed open is all a lookup costs; until then each lookup reads
    // and parses the whole file.
    if (!pKey || !CCUserDefault::isXMLFileExist()) return false;
    const std::string& path = CCUserDefault::getXMLFilePath();

    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (!data) {
        CCLog("can not read xml file");
        return false;
    }
    lookup->doc.Parse(reinterpret_cast<const char*>(data), size);
    // Parse keeps its own copy of the text, so the raw bytes can go at once.
    delete[] data;

    tinyxml2::XMLElement* root = lookup->doc.RootElement();
    if (!root) {
        CCLog("read root node error");
        return false;
    }
    tinyxml2::XMLElement* first = root->FirstChildElement();
    if (!first) {
        // Every key has moved over: the migration is complete.
        std::remove(path.c_str());
        return false;
    }
    for (tinyxml2::XMLElement* node = first; node; node = node->NextSiblingElement()) {
        if (std::string(node->Name()) == pKey) {
            lookup->node = node;
            return true;
        }
    }
    return false;
}

// Deletes the element from the parsed document and rewrites the whole file from it. A file left
// with an empty root stays on disk until the next findLegacyNode deletes it.
void removeLegacyNode(LegacyLookup* lookup)
{
    if (!lookup->node) return;
    lookup->doc.DeleteNode(lookup->node);
    lookup->node = nullptr;
    lookup->doc.SaveFile(CCUserDefault::getXMLFilePath().c_str(), false);
}

void removeLegacyKey(const char* pKey)
{
    LegacyLookup lookup;
    if (findLegacyNode(pKey, &lookup)) removeLegacyNode(&lookup);
}

// Moves a key's legacy text over through `migrate`; true when the key had
// text there. An element without text is just dropped from the file.
template <typename Migrate>
bool migrateLegacyKey(const char* pKey, Migrate migrate)
{
    // The setter that migrate calls parses the file into a second LegacyLookup, so this document,
    // and the text pointer into it, stay intact meanwhile.
    LegacyLookup lookup;
    if (!findLegacyNode(pKey, &lookup)) return false;
    const char* text = lookup.node->GetText();
    if (text) {
        // The typed setter stores the value and drops the key from the file.
        migrate(text);
        CCUserDefault::sharedUserDefault()->flush();
    }
    // Has to follow migrate, because deleting the node also frees the text. After a migration the
    // setter has already dropped the key from the file, and this saves the same removal from the
    // older copy; for an element without text it is the one removal.
    removeLegacyNode(&lookup);
    return text != nullptr;
}

}  // namespace

CCUserDefault::CCUserDefault() {}

CCUserDefault::~CCUserDefault() {}

void CCUserDefault::purgeSharedUserDefault()
{
    // The instance holds no data, so nothing can depend on it outliving the
    // purge; forgetting it without deleting it would only leak it.
    CC_SAFE_DELETE(m_spUserDefault);
}

bool CCUserDefault::getBoolForKey(const char* pKey)
{
    return getBoolForKey(pKey, false);
}

// The legacy file wins over the store. An element without text makes migrateLegacyKey return
// false, so the store is still asked, with ret holding the default.
bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    bool ret = defaultValue;
    if (migrateLegacyKey(pKey, [&](const char* text) {
            // The match is exact: "1" or "True" becomes false, even when the default is true.
            ret = std::string(text) == "true";
            setBoolForKey(pKey, ret);
        }))
        return ret;
    CCUserDefaultStore::getBool(pKey, &ret);
    return ret;
}

int CCUserDefault::getIntegerForKey(const char* pKey)
{
    return getIntegerForKey(pKey, 0);
}

int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    int ret = defaultValue;
    if (migrateLegacyKey(pKey, [&](const char* text) {
            // Text that does not start with a number becomes 0 rather than the default; "12abc"
            // becomes 12.
            ret = std::atoi(text);
            setIntegerForKey(pKey, ret);
        }))
        return ret;
    CCUserDefaultStore::getInteger(pKey, &ret);
    return ret;
}

float CCUserDefault::getFloatForKey(const char* pKey)
{
    return getFloatForKey(pKey, 0.0f);
}

float CCUserDefault::getFloatForKey(const char* pKey, float defaultValue)
{
    float ret = defaultValue;
    if (migrateLegacyKey(pKey, [&](const char* text) {
            // Parsed as a double and then narrowed, so the value stored and the value returned are
            // the same float.
            ret = (float)atofC(text);
            setFloatForKey(pKey, ret);
        }))
        return ret;
    CCUserDefaultStore::getFloat(pKey, &ret);
    return ret;
}

double CCUserDefault::getDoubleForKey(const char* pKey)
{
    return getDoubleForKey(pKey, 0.0);
}

double CCUserDefault::getDoubleForKey(const char* pKey, double defaultValue)
{
    double ret = defaultValue;
    if (migrateLegacyKey(pKey, [&](const char* text) {
            ret = atofC(text);
            setDoubleForKey(pKey, ret);
        }))
        return ret;
    CCUserDefaultStore::getDouble(pKey, &ret);
    return ret;
}

std::string CCUserDefault::getStringForKey(const char* pKey)
{
    return getStringForKey(pKey, "");
}

std::string CCUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    std::string ret = defaultValue;
    if (migrateLegacyKey(pKey, [&](const char* text) {
            ret = text;
            setStringForKey(pKey, ret);
        }))
        return ret;
    CCUserDefaultStore::getString(pKey, &ret);
    return ret;
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value)
{
    // Goes first in each setter. With "false" still in the file, a stored true would be
    // overwritten by the migration at the next read.
    removeLegacyKey(pKey);
    CCUserDefaultStore::setBool(pKey, value);
}

void CCUserDefault::setIntegerForKey(const char* pKey, int value)
{
    removeLegacyKey(pKey);
    CCUserDefaultStore::setInteger(pKey, value);
}

void CCUserDefault::setFloatForKey(const char* pKey, float value)
{
    removeLegacyKey(pKey);
    CCUserDefaultStore::setFloat(pKey, value);
}

void CCUserDefault::setDoubleForKey(const char* pKey, double value)
{
    removeLegacyKey(pKey);
    CCUserDefaultStore::setDouble(pKey, value);
}

void CCUserDefault::setStringForKey(const char* pKey, const std::string& value)
{
    removeLegacyKey(pKey);
    CCUserDefaultStore::setString(pKey, value);
}

void CCUserDefault::flush()
{
    CCUserDefaultStore::synchronize();
}

// Creates the instance on first use without a lock. The path outlives a purge, so a new instance
// reuses it.
CCUserDefault* CCUserDefault::sharedUserDefault()
{
    initXMLFilePath();
    if (!m_spUserDefault) m_spUserDefault = new CCUserDefault();
    return m_spUserDefault;
}

bool CCUserDefault::isXMLFileExist()
{
    FILE* fp = std::fopen(m_sFilePath.c_str(), "r");
    if (!fp) return false;
    std::fclose(fp);
    return true;
}

void CCUserDefault::initXMLFilePath()
{
    if (m_sbIsFilePathInitialized) return;
    // Joined without a separator, so the writable path must end in one: "/data/" gives
    // "/data/UserDefault.xml".
    m_sFilePath = CCFileUtils::sharedFileUtils()->getWritablePath() + kXMLFileName;
    m_sbIsFilePathInitialized = true;
}

bool CCUserDefault::createXMLFile()
{
    return false;
}

const std::string& CCUserDefault::getXMLFilePath()
{
    return m_sFilePath;
}

NS_CC_END
