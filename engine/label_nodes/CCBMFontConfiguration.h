#ifndef CC_BMFONT_CONFIGURATION_H
#define CC_BMFONT_CONFIGURATION_H

#include <set>
#include <string>
#include <unordered_map>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

// One glyph of a bitmap font: where it lies in the atlas image and how it
// is placed on the line, all in pixels.
typedef struct _BMFontDef
{
    unsigned int charID;
    CCRect rect;
    short xOffset;
    short yOffset;
    short xAdvance;
} ccBMFontDef;

typedef struct _BMFontPadding
{
    int left;
    int top;
    int right;
    int bottom;
} ccBMFontPadding;

// The parsed text form of a bitmap-font description (.fnt): glyphs,
// kerning pairs, line height and the atlas image.
//
// Damaged files are handled line by line: a glyph or kerning line that
// lacks one of its keys, or carries a value out of range, is skipped with a
// log line. A file that cannot be read, has no valid line height or names
// no atlas image is refused as a whole.
class CC_DLL CCBMFontConfiguration : public CCObject
{
public:
    CCBMFontConfiguration();
    virtual ~CCBMFontConfiguration();

    // Autoreleased; null when the file cannot be read or is refused.
    static CCBMFontConfiguration* create(const char* FNTfile);
    bool initWithFNTfile(const char* FNTfile);

    // "<CCBMFontConfiguration = addr | Glphys:n Kernings:n | Image = path>".
    const char* description();

    // Ids that have a glyph definition, ascending.
    std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet; }
    // Full path of the atlas image.
    const char* getAtlasName() { return m_sAtlasName.c_str(); }
    void setAtlasName(const char* atlasName) { m_sAtlasName = atlasName ? atlasName : ""; }

    int getCommonHeight() const { return m_nCommonHeight; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }

    // Null when the font has no glyph for the id.
    const ccBMFontDef* fontDefForCharacter(unsigned int charID) const;
    // 0 when the pair has no kerning entry.
    int kerningAmountForPairKey(unsigned int key) const;
    // (first << 16) | low 16 bits of second.
    static unsigned int kerningPairKey(unsigned int first, unsigned int second)
    {
        return (first << 16) | (second & 0xffff);
    }

    unsigned int getFontDefCount() const { return static_cast<unsigned int>(m_pFontDefDictionary.size()); }
    unsigned int getKerningCount() const { return static_cast<unsigned int>(m_pKerningDictionary.size()); }

private:
    // The character set of the parsed file (owned by the configuration),
    // or null when the file is refused.
    std::set<unsigned int>* parseConfigFile(const char* controlFile);
    void parseInfoArguments(const std::string& line);
    bool parseCommonArguments(const std::string& line);
    bool parseImageFileName(const std::string& line, const char* fntFile);
    bool parseCharacterDefinition(const std::string& line, ccBMFontDef* characterDefinition);
    void parseKerningEntry(const std::string& line);
    void purgeKerningDictionary();
    void purgeFontDefDictionary();

    std::unordered_map<unsigned int, ccBMFontDef> m_pFontDefDictionary;
    int m_nCommonHeight;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    std::unordered_map<unsigned int, int> m_pKerningDictionary;
    std::set<unsigned int>* m_pCharacterSet;
};

// The configuration of a .fnt file, parsed once per name (as given) and
// kept in a process-wide cache. Null when the file cannot be loaded.
CC_DLL CCBMFontConfiguration* FNTConfigLoadFile(const char* file);
// Empties and frees the cache.
CC_DLL void FNTConfigRemoveCache(void);

NS_CC_END

#endif // CC_BMFONT_CONFIGURATION_H
