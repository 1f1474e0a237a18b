/*
 * Turns the text form of a bitmap-font description into lookup tables for glyphs and kerning
 * pairs, and keeps loaded configurations in one process-wide dictionary. FNTConfigLoadFile answers
 * from that dictionary or calls create, which runs initWithFNTfile and, through it,
 * parseConfigFile. That method splits the file into lines, picks a parser by how each line begins
 * and returns the set of glyph ids, where null marks a refused file. The glyph, common and kerning
 * parsers look values up by key, so the keys after a line's opening words may come in any order.
 * The dictionary is shared without a lock, so loading and purging belong on one thread.
 */
#include "label_nodes/CCBMFontConfiguration.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

// ---- configuration cache ---------------------------------------------------------------

static CCDictionary* s_pConfigurations = nullptr;

CCBMFontConfiguration* FNTConfigLoadFile(const char* fntFile)
{
    if (!fntFile)
    {
        return nullptr;
    }
    if (!s_pConfigurations)
    {
        s_pConfigurations = new CCDictionary();
    }
    CCBMFontConfiguration* pRet =
        static_cast<CCBMFontConfiguration*>(s_pConfigurations->objectForKey(std::string(fntFile)));
    if (!pRet)
    {
        // create returns an autoreleased object; the dictionary's own reference is what keeps it
        // alive afterwards. A failed load stores nothing, so the next call with that name reads
        // the file again.
        pRet = CCBMFontConfiguration::create(fntFile);
        if (pRet)
        {
            s_pConfigurations->setObject(pRet, std::string(fntFile));
        }
    }
    return pRet;
}

void FNTConfigRemoveCache(void)
{
    if (s_pConfigurations)
    {
        s_pConfigurations->removeAllObjects();
        CC_SAFE_RELEASE(s_pConfigurations);
        // The null pointer makes the next FNTConfigLoadFile build a new dictionary. Configurations
        // that a label has retained outlive the purge.
        s_pConfigurations = nullptr;
    }
}

// ---- description file parsing ------------------------------------------------------------

namespace {

// Glyph rectangles lie inside an atlas image; nothing larger is a real one.
const float kMaxAtlasSide = 65536.0f;
const long kMaxLineHeight = 65535;

bool isKeySeparator(char c)
{
    // The carriage return counts as a blank because lines are split at the line feed alone, which
    // leaves it at the end of each line of a CRLF file.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text after `key` (such as "xoffset=") up to the next blank, where the
// key begins a token of the line. False when the line has no such key.
bool findValue(const std::string& line, const char* key, std::string* value)
{
    const size_t keyLength = std::strlen(key);
    size_t pos = line.find(key);
    // Passes over hits inside a longer key. For "x=" in "max=5 x=7" the first hit follows the 'a'
    // of "max=" and is rejected; the second follows a blank, so the value is "7".
    while (pos != std::string::npos && pos > 0 && !isKeySeparator(line[pos - 1]))
    {
        pos = line.find(key, pos + 1);
    }
    if (pos == std::string::npos)
    {
        return false;
    }
    const size_t start = pos + keyLength;
    size_t end = start;
    while (end < line.size() && !isKeySeparator(line[end]))
    {
        ++end;
    }
    value->assign(line, start, end - start);
    return true;
}

// A whole number at the start of the key's value, within [min, max].
bool readInteger(const std::string& line, const char* key, long long min, long long max, long long* out)
{
    std::string value;
    if (!findValue(line, key, &value))
    {
        return false;
    }
    const char* begin = value.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(begin, &end, 10);
    // end == begin means that no digits were read, as with an empty value. Text after the digits
    // is accepted, so "12px" reads as 12.
    if (end == begin || errno == ERANGE || parsed < min || parsed > max)
    {
        return false;
    }
    *out = parsed;
    return true;
}

// A finite number at the start of the key's value, within [min, max].
bool readFloat(const std::string& line, const char* key, float min, float max, float* out)
{
    std::string value;
    if (!findValue(line, key, &value))
    {
        return false;
    }
    const char* begin = value.c_str();
    char* end = nullptr;
    const double parsed = std::strtod(begin, &end);
    // isfinite is needed for "nan", which strtod accepts and which would pass both range
    // comparisons, since each comparison with it is false.
    if (end == begin || !std::isfinite(parsed) || parsed < min || parsed > max)
    {
        return false;
    }
    *out = static_cast<float>(parsed);
    return true;
}

bool beginsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

CCBMFontConfiguration::CCBMFontConfiguration()
    : m_nCommonHeight(0)
    , m_pCharacterSet(nullptr)
{
    m_tPadding.left = m_tPadding.top = m_tPadding.right = m_tPadding.bottom = 0;
}

CCBMFontConfiguration::~CCBMFontConfiguration()
{
    purgeFontDefDictionary();
    purgeKerningDictionary();
    m_sAtlasName.clear();
    CC_SAFE_DELETE(m_pCharacterSet);
}

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* FNTfile)
{
    CCBMFontConfiguration* pRet = new CCBMFontConfiguration();
    if (pRet->initWithFNTfile(FNTfile))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* FNTfile)
{
    // Both tables are emptied first, so that initialising again cannot mix glyphs or pairs of two
    // files.
    purgeKerningDictionary();
    purgeFontDefDictionary();
    std::set<unsigned int>* characterSet = parseConfigFile(FNTfile);
    if (characterSet != m_pCharacterSet)
    {
        CC_SAFE_DELETE(m_pCharacterSet);
        m_pCharacterSet = characterSet;
    }
    return m_pCharacterSet != nullptr;
}

const char* CCBMFontConfiguration::description(void)
{
    // The address is cut to 32 bits to match %08X, so a 64-bit build shows its low half only. The
    // text belongs to an autoreleased CCString: copy it if it has to outlast the current pool.
    return CCString::createWithFormat(
               "<CCBMFontConfiguration = %08X | Glphys:%d Kernings:%d | Image = %s>",
               static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)),
               static_cast<int>(m_pFontDefDictionary.size()),
               static_cast<int>(m_pKerningDictionary.size()), m_sAtlasName.c_str())
        ->getCString();
}

void CCBMFontConfiguration::purgeKerningDictionary()
{
    m_pKerningDictionary.clear();
}

void CCBMFontConfiguration::purgeFontDefDictionary()
{
    m_pFontDefDictionary.clear();
}

const ccBMFontDef* CCBMFontConfiguration::fontDefForCharacter(unsigned int charID) const
{
    // The pointer leads into the map itself. It stays good while the map grows, but not after
    // purgeFontDefDictionary, which a new initWithFNTfile also calls.
    auto it = m_pFontDefDictionary.find(charID);
    return it == m_pFontDefDictionary.end() ? nullptr : &it->second;
}

int CCBMFontConfiguration::kerningAmountForPairKey(unsigned int key) const
{
    if (m_pKerningDictionary.empty())
    {
        return 0;
    }
    auto it = m_pKerningDictionary.find(key);
    return it == m_pKerningDictionary.end() ? 0 : it->second;
}

std::set<unsigned int>* CCBMFontConfiguration::parseConfigFile(const char* controlFile)
{
    if (!controlFile)
    {
        return nullptr;
    }
    const std::string fullpath = CCFileUtils::sharedFileUtils()->fullPathForFilename(controlFile);
    CCString* contents = CCString::createWithContentsOfFile(fullpath.c_str());
    if (!contents)
    {
        CCLog("Error parsing FNTfile %s: cannot be read", controlFile);
        return nullptr;
    }

    std::set<unsigned int>* validCharsString = new std::set<unsigned int>();
    // Cleared so that the check after the loop sees only a name found in this file, not one left
    // from an earlier parse or from setAtlasName.
    m_sAtlasName.clear();
    bool hasLineHeight = false;

    const std::string strLeft(contents->getCString(), contents->length());
    size_t lineStart = 0;
    unsigned int lineNumber = 0;
    while (lineStart < strLeft.size())
    {
        size_t lineEnd = strLeft.find('\n', lineStart);
        if (lineEnd == std::string::npos)
        {
            lineEnd = strLeft.size();
        }
        const std::string line = strLeft.substr(lineStart, lineEnd - lineStart);
        // For a last line without a line feed this steps one past the end of the text, which ends
        // the loop.
        lineStart = lineEnd + 1;
        ++lineNumber;

        // The first matching prefix wins, so "chars c" has to be tested before "char", which it
        // also begins with. Otherwise "chars count=95" would go to the glyph parser, fail there
        // for want of "id=" and be logged as a bad glyph.
        if (beginsWith(line, "info face"))
        {
            parseInfoArguments(line);
        }
        else if (beginsWith(line, "common lineHeight"))
        {
            if (!parseCommonArguments(line))
            {
                CCLog("Error parsing FNTfile %s: line %u has no valid lineHeight",
                      controlFile, lineNumber);
                delete validCharsString;
                return nullptr;
            }
            hasLineHeight = true;
        }
        else if (beginsWith(line, "page id"))
        {
            if (!parseImageFileName(line, fullpath.c_str()))
            {
                CCLog("FNTfile %s: line %u names no image; ignored", controlFile, lineNumber);
            }
        }
        else if (beginsWith(line, "chars c"))
        {
            // The glyph count; the glyphs are counted as they come.
        }
        else if (beginsWith(line, "char"))
        {
            ccBMFontDef characterDefinition;
            if (parseCharacterDefinition(line, &characterDefinition))
            {
                // A repeated id replaces the earlier glyph, while the set keeps the id once; the
                // table and the set therefore list the same ids.
                m_pFontDefDictionary[characterDefinition.charID] = characterDefinition;
                validCharsString->insert(characterDefinition.charID);
            }
            else
            {
                CCLog("FNTfile %s: line %u is not a valid glyph; skipped", controlFile,
                      lineNumber);
            }
        }
        else if (beginsWith(line, "kerning first"))
        {
            parseKerningEntry(line);
        }
    }

    // The required parts are checked after the loop because lines may come in any order. An empty
    // file never enters the loop and is refused here.
    if (!hasLineHeight)
    {
        CCLog("Error parsing FNTfile %s: no lineHeight", controlFile);
        delete validCharsString;
        return nullptr;
    }
    if (m_sAtlasName.empty())
    {
        CCLog("Error parsing FNTfile %s: no atlas image", controlFile);
        delete validCharsString;
        return nullptr;
    }
    return validCharsString;
}

bool CCBMFontConfiguration::parseImageFileName(const std::string& line, const char* fntFile)
{
    // page id=0 file="name.png"
    const size_t first = line.find('"');
    if (first == std::string::npos)
    {
        return false;
    }
    const size_t second = line.find('"', first + 1);
    // Nothing between the quotes counts as no name, so the earlier atlas name, if there is one,
    // stays.
    if (second == std::string::npos || second == first + 1)
    {
        return false;
    }
    const std::string value = line.substr(first + 1, second - first - 1);
    // The image name is resolved against the path of the description file, so the two can be moved
    // together. With several page lines the last one that names an image decides.
    m_sAtlasName = CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(value.c_str(), fntFile);
    return true;
}

void CCBMFontConfiguration::parseInfoArguments(const std::string& line)
{
    // Padding is kept for callers; the layout does not use it.
    std::string value;
    if (findValue(line, "padding=", &value))
    {
        int padding[4] = {0, 0, 0, 0};
        // All four numbers have to be read before one is stored; a shorter list leaves the padding
        // as it was.
        if (std::sscanf(value.c_str(), "%d,%d,%d,%d", &padding[0], &padding[1], &padding[2],
                        &padding[3]) == 4)
        {
            m_tPadding.left = padding[0];
            m_tPadding.top = padding[1];
            m_tPadding.right = padding[2];
            m_tPadding.bottom = padding[3];
        }
    }
}

bool CCBMFontConfiguration::parseCommonArguments(const std::string& line)
{
    // scaleW, scaleH and pages are not needed: the atlas image tells its
    // own size.
    long long height = 0;
    if (!readInteger(line, "lineHeight=", 0, kMaxLineHeight, &height))
    {
        return false;
    }
    m_nCommonHeight = static_cast<int>(height);
    return true;
}

bool CCBMFontConfiguration::parseCharacterDefinition(const std::string& line,
                                                     ccBMFontDef* characterDefinition)
{
    long long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    float x = 0, y = 0, width = 0, height = 0;
    // Values go into locals first, and the definition is written only when all eight keys have
    // passed, so a rejected line leaves it untouched. The ranges also make the narrowing casts
    // below lossless: the id fits 32 bits, and the offsets and the advance fit a short.
    if (!readInteger(line, "id=", 0, 0xFFFFFFFFLL, &id)
        || !readFloat(line, "x=", 0, kMaxAtlasSide, &x)
        || !readFloat(line, "y=", 0, kMaxAtlasSide, &y)
        || !readFloat(line, "width=", 0, kMaxAtlasSide, &width)
        || !readFloat(line, "height=", 0, kMaxAtlasSide, &height)
        || !readInteger(line, "xoffset=", INT16_MIN, INT16_MAX, &xOffset)
        || !readInteger(line, "yoffset=", INT16_MIN, INT16_MAX, &yOffset)
        || !readInteger(line, "xadvance=", INT16_MIN, INT16_MAX, &xAdvance))
    {
        return false;
    }
    characterDefinition->charID = static_cast<unsigned int>(id);
    characterDefinition->rect = CCRect(x, y, width, height);
    characterDefinition->xOffset = static_cast<short>(xOffset);
    characterDefinition->yOffset = static_cast<short>(yOffset);
    characterDefinition->xAdvance = static_cast<short>(xAdvance);
    return true;
}

void CCBMFontConfiguration::parseKerningEntry(const std::string& line)
{
    // Text is held in 16-bit units, so pairs beyond them could never apply
    // and would only alias other pairs in the key.
    long long first = 0, second = 0, amount = 0;
    if (!readInteger(line, "first=", 0, 0xFFFF, &first)
        || !readInteger(line, "second=", 0, 0xFFFF, &second)
        || !readInteger(line, "amount=", INT16_MIN, INT16_MAX, &amount))
    {
        CCLog("FNTfile kerning line is not valid; skipped: %s", line.c_str());
        return;
    }
    // With both ids within 16 bits each pair has a key of its own: 65 and 86 give 0x00410056.
    // kerningAmountForPairKey expects a key built by the same function.
    const unsigned int key =
        kerningPairKey(static_cast<unsigned int>(first), static_cast<unsigned int>(second));
    // A pair listed twice keeps the later amount.
    m_pKerningDictionary[key] = static_cast<int>(amount);
}

NS_CC_END
