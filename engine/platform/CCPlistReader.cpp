/*
 * Turns the XML of a property list into a tree of engine containers and strings. The public calls
 * load or accept bytes, parse checks them and finds the top element, and a Reader descends from
 * there: readValue hands containers to readDict and readArray, which call it back for their
 * children. Failure travels as text in the Reader's error, because a null object alone can also
 * mean a value left out. Half-built containers are released on the way up, and the public calls
 * replace a null result with an empty container.
 */
#include "platform/CCPlistReader.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

// Deeper nesting than any real property list; keeps the recursion bounded.
const int kMaxDepth = 256;

// Created on first use and kept for the life of the process. It fixes the decimal point as "."
// whatever locale the process runs in; when it is null, realText falls back to plain strtod.
locale_t cLocale()
{
    static locale_t locale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
    return locale;
}

// Null and all-blank text both give an empty string, which the number readers refuse. For "  42\n"
// first is 2 and the last non-blank is 3, so 3 - 2 + 1 = 2 characters are kept.
std::string trimmed(const char* text)
{
    std::string s(text ? text : "");
    const char* ws = " \t\r\n";
    const size_t first = s.find_first_not_of(ws);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// Parses and prints the number again, so "+007" becomes "7". Writes out only on success.
bool integerText(const char* text, std::string* out)
{
    const std::string s = trimmed(text);
    if (s.empty()) return false;
    // strtoll leaves errno alone when it succeeds, so an old value would otherwise look like an
    // overflow here.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(s.c_str(), &end, 10);
    // errno catches values outside long long; *end catches trailing characters, so "12px" and
    // "0x1F" are refused.
    if (errno != 0 || *end != 0) return false;
    *out = std::to_string(value);
    return true;
}

bool realText(const char* text, std::string* out)
{
    const std::string s = trimmed(text);
    if (s.empty()) return false;
    char* end = nullptr;
    const double value =
        cLocale() ? strtod_l(s.c_str(), &end, cLocale()) : std::strtod(s.c_str(), &end);
    if (*end != 0) return false;
    // The shortest text that reads back as the same number, as the
    // platform's number formatting gives it.
    char buffer[64];
    // 17 significant digits are enough to restore a double, so the loop ends with a faithful text.
    // 0.1 stops at 15 digits as "0.1", while one third needs 16.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        const double back =
            cLocale() ? strtod_l(buffer, nullptr, cLocale()) : std::strtod(buffer, nullptr);
        // NaN never equals itself, so it needs its own way out.
        if (back == value || std::isnan(value)) break;
    }
    *out = buffer;
    return true;
}

class Reader
{
public:
    // Empty while nothing has failed. The containers test it to tell a failure from a skipped
    // value, and it is never cleared, so each document needs a fresh Reader.
    std::string error;

    // A new object for a value element; null with error set when the
    // element is malformed, null with error empty for a skipped kind.
    CCObject* readValue(const tinyxml2::XMLElement* element, int depth)
    {
        // The top value has depth 0 and each container adds one, so depth 256 is still read and
        // 257 is refused.
        if (depth > kMaxDepth) return fail("nesting too deep");
        const char* name = element->Name();
        std::string text;
        if (std::strcmp(name, "dict") == 0) return readDict(element, depth);
        if (std::strcmp(name, "array") == 0) return readArray(element, depth);
        if (std::strcmp(name, "string") == 0) return new CCString(element->GetText() ? element->GetText() : "");
        if (std::strcmp(name, "integer") == 0) {
            if (!integerText(element->GetText(), &text)) return fail("bad integer");
            return new CCString(text);
        }
        if (std::strcmp(name, "real") == 0) {
            if (!realText(element->GetText(), &text)) return fail("bad real");
            return new CCString(text);
        }
        if (std::strcmp(name, "true") == 0) return new CCString("1");
        if (std::strcmp(name, "false") == 0) return new CCString("0");
        if (std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) return nullptr;
        return fail(std::string("unknown element <") + name + ">");
    }

    CCDictionary* readDict(const tinyxml2::XMLElement* element, int depth)
    {
        CCDictionary* dict = new CCDictionary();
        for (const tinyxml2::XMLElement* key = element->FirstChildElement(); key;
             key = key->NextSiblingElement()) {
            // Entries are flat siblings, key then value. A last key with no value after it gives
            // null here and fails the whole dict.
            const tinyxml2::XMLElement* value = key->NextSiblingElement();
            if (std::strcmp(key->Name(), "key") != 0 || !value) {
                dict->release();
                return static_cast<CCDictionary*>(fail("dict entries must be <key> and a value"));
            }
            CCObject* object = readValue(value, depth + 1);
            if (!object && !error.empty()) {
                dict->release();
                return nullptr;
            }
            if (object) {
                dict->setObject(object, std::string(key->GetText() ? key->GetText() : ""));
                // Drops the reference held since creation, leaving the container as the holder.
                object->release();
            }
            // Steps onto the value, so that the loop's own advance lands on the next key.
            key = value;
        }
        return dict;
    }

    CCArray* readArray(const tinyxml2::XMLElement* element, int depth)
    {
        CCArray* array = new CCArray();
        array->init();
        for (const tinyxml2::XMLElement* item = element->FirstChildElement(); item;
             item = item->NextSiblingElement()) {
            CCObject* object = readValue(item, depth + 1);
            if (!object && !error.empty()) {
                array->release();
                return nullptr;
            }
            // A skipped data or date item leaves no gap: the items after it move up one index.
            if (object) {
                array->addObject(object);
                object->release();
            }
        }
        return array;
    }

private:
    CCObject* fail(const std::string& why)
    {
        if (error.empty()) error = why;
        return nullptr;
    }
};

// The top value of a property list, of the element kind wanted.
CCObject* parse(const unsigned char* data, unsigned long size, const char* wanted, std::string* error)
{
    std::string why;
    CCObject* result = nullptr;
    do {
        if (!data) {
            why = "file cannot be read";
            break;
        }
        // The size test comes first so that memcmp never reads past a shorter buffer.
        if (size >= 6 && std::memcmp(data, "bplist", 6) == 0) {
            why = "binary property lists are not supported";
            break;
        }
        // Whitespace is preserved so that string values keep their blanks; the number readers trim
        // theirs for the same reason.
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
            why = std::string("not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "");
            break;
        }
        const tinyxml2::XMLElement* root = doc.RootElement();
        // The plist wrapper is optional: a bare dict or array root is taken as the top value
        // itself. Inside a wrapper only the first child element is read.
        const tinyxml2::XMLElement* top =
            (root && std::strcmp(root->Name(), "plist") == 0) ? root->FirstChildElement() : root;
        if (!top) {
            why = "no value";
            break;
        }
        // The callers' static_cast relies on this check: a top element named "dict" can only yield
        // a CCDictionary, and "array" only a CCArray.
        if (std::strcmp(top->Name(), wanted) != 0) {
            why = std::string("the top value is not <") + wanted + ">";
            break;
        }
        Reader reader;
        result = reader.readValue(top, 0);
        why = reader.error;
    } while (0);

    // Written on success too, as an empty string, so the file readers can test it alone.
    if (error) *error = why;
    return result;
}

unsigned char* readFile(const std::string& fullPath, unsigned long* size)
{
    return CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", size);
}

}  // namespace

CCDictionary* CCPlistReader::createDictionaryWithData(const unsigned char* data, unsigned long size,
                                                      std::string* error)
{
    CCObject* result = parse(data, size, "dict", error);
    return result ? static_cast<CCDictionary*>(result) : new CCDictionary();
}

CCArray* CCPlistReader::createArrayWithData(const unsigned char* data, unsigned long size,
                                            std::string* error)
{
    CCObject* result = parse(data, size, "array", error);
    if (result) return static_cast<CCArray*>(result);
    CCArray* empty = new CCArray();
    empty->init();
    return empty;
}

CCDictionary* CCPlistReader::createDictionaryWithContentsOfFile(const std::string& fullPath)
{
    unsigned long size = 0;
    // A null buffer needs no check here: parse reports it as unreadable, and delete[] accepts
    // null.
    unsigned char* data = readFile(fullPath, &size);
    std::string error;
    CCDictionary* dict = createDictionaryWithData(data, size, &error);
    delete[] data;
    if (!error.empty()) CCLog("property list %s: %s", fullPath.c_str(), error.c_str());
    return dict;
}

CCArray* CCPlistReader::createArrayWithContentsOfFile(const std::string& fullPath)
{
    unsigned long size = 0;
    unsigned char* data = readFile(fullPath, &size);
    std::string error;
    CCArray* array = createArrayWithData(data, size, &error);
    delete[] data;
    if (!error.empty()) CCLog("property list %s: %s", fullPath.c_str(), error.c_str());
    return array;
}

NS_CC_END
