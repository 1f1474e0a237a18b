#ifndef CC_LABEL_BMFONT_H
#define CC_LABEL_BMFONT_H

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base_nodes/CCRGBAProtocol.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "ccTypes.h"
#include "label_nodes/CCBMFontConfiguration.h"
#include "label_nodes/CCLabelProtocol.h"
#include "sprite_nodes/CCSpriteBatchNode.h"

NS_CC_BEGIN

class CCSprite;
class CCTexture2D;

// A label drawn with a bitmap font. It is a sprite batch node over the
// font's atlas with one child sprite per visible character (tag and
// z-order = the character's index in the displayed text). It lays the
// characters out, wraps lines at a maximum width and aligns them.
//
// Sprites are reused by tag across text changes and never removed: a
// shorter text hides the rest. Colour and opacity are pushed into the glyph
// sprites; the label itself never pulls them from a parent's children.
// Main thread only.
class CC_DLL CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol
{
public:
    CCLabelBMFont();
    virtual ~CCLabelBMFont();

    // Empties the shared configuration cache.
    static void purgeCachedData();

    // Autoreleased; null when initialisation fails (font file that cannot
    // be loaded, or an atlas image that cannot be).
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width,
                                 CCTextAlignment alignment, CCPoint imageOffset);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width,
                                 CCTextAlignment alignment);
    static CCLabelBMFont* create(const char* str, const char* fntFile, float width);
    static CCLabelBMFont* create(const char* str, const char* fntFile);
    // No text and no font until one is set.
    static CCLabelBMFont* create();

    virtual bool init();
    bool initWithString(const char* str, const char* fntFile, float width = -1,
                        CCTextAlignment alignment = kCCTextAlignmentLeft,
                        CCPoint imageOffset = CCPointZero);

    // Lays the glyphs of the display text out on their lines.
    void createFontChars();

    // ---- node -----------------------------------------------------------
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScale(float scale);
    // Lays out again only when the point really changes.
    virtual void setAnchorPoint(const CCPoint& var);

    // ---- text -----------------------------------------------------------
    virtual void setString(const char* newString);
    // With needUpdateLabel the text becomes the initial text and is wrapped
    // and aligned; without, it only becomes the display text.
    virtual void setString(const char* newString, bool needUpdateLabel);
    virtual const char* getString(void);
    virtual void setCString(const char* label);
    // Wraps the initial text to the width and aligns its lines.
    virtual void updateLabel();
    virtual void setAlignment(CCTextAlignment alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);

    // ---- colour and opacity ---------------------------------------------
    virtual bool isOpacityModifyRGB();
    virtual void setOpacityModifyRGB(bool isOpacityModifyRGB);
    virtual GLubyte getOpacity();
    virtual GLubyte getDisplayedOpacity();
    virtual void setOpacity(GLubyte opacity);
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    // Always false: the label pushes its values, nobody pulls them.
    virtual bool isCascadeOpacityEnabled();
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const ccColor3B& getColor(void);
    virtual const ccColor3B& getDisplayedColor();
    virtual void setColor(const ccColor3B& color);
    virtual void updateDisplayedColor(const ccColor3B& parentColor);
    virtual bool isCascadeColorEnabled();
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);

    // Zero-terminated UTF-16 (one unit per character).
    virtual void setString(unsigned short* newString, bool needUpdateLabel);

    // ---- font -----------------------------------------------------------
    // A font that cannot be loaded, or whose atlas image cannot be, is
    // refused with a log line and the current font stays.
    void setFntFile(const char* fntFile);
    const char* getFntFile();

    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }
    CCTextAlignment getAlignment() const { return m_pAlignment; }
    float getWidth() const { return m_fWidth; }
    bool isLineBreakWithoutSpace() const { return m_bLineBreakWithoutSpaces; }
    const CCPoint& getImageOffset() const { return m_tImageOffset; }

    // Kerning in pixels between two characters, 0 without an entry.
    int kerningAmountForFirst(unsigned short first, unsigned short second);

    // Left and right edge of a glyph sprite, scaled by the label's scale x.
    float getLetterPosXLeft(CCSprite* characterSprite);
    float getLetterPosXRight(CCSprite* characterSprite);

protected:
    // Replaces the initial or the display text and hides every glyph,
    // without touching the UTF-8 initial text.
    void setUTF16String(const unsigned short* newString, bool needUpdateLabel);
    // The glyph sprite of each character index below count (null where
    // there is none), visible or not.
    std::vector<CCSprite*> glyphSpritesByTag(unsigned int count);
    void wrapLines();
    void alignLines();

    unsigned short* m_sString;
    std::string m_sFntFile;
    unsigned short* m_sInitialString;
    std::string m_sInitialStringUTF8;

    CCTextAlignment m_pAlignment;
    float m_fWidth;

    CCBMFontConfiguration* m_pConfiguration;

    bool m_bLineBreakWithoutSpaces;
    CCPoint m_tImageOffset;

    GLubyte m_cDisplayedOpacity;
    GLubyte m_cRealOpacity;
    ccColor3B m_tDisplayedColor;
    ccColor3B m_tRealColor;
    bool m_bCascadeColorEnabled;
    bool m_bCascadeOpacityEnabled;
    bool m_bIsOpacityModifyRGB;
};

NS_CC_END

#endif // CC_LABEL_BMFONT_H
