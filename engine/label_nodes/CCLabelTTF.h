#ifndef CC_LABEL_TTF_H
#define CC_LABEL_TTF_H

#include <string>

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"
#include "label_nodes/CCLabelProtocol.h"
#include "sprite_nodes/CCSprite.h"

NS_CC_BEGIN

// A sprite whose texture is a line or block of text rendered with a system
// font. Every change of text, font, size, box or alignment renders a whole
// new texture at once, so the setters compare first; font, size, box and
// alignment changes on an empty label only store the value. The label's
// content size is the rendered image's: the text's own size with a 0 x 0
// box, else the box widened to the text's height when that is taller. A
// family the system lacks (Helvetica, Arial on Linux) falls back to a
// metric-compatible face; the label keeps the requested name.
class CC_DLL CCLabelTTF : public CCSprite, public CCLabelProtocol
{
public:
    CCLabelTTF();
    virtual ~CCLabelTTF();

    // "<CCLabelTTF | FontName = %s, FontSize = %.1f>", autoreleased.
    const char* description();

    // Autoreleased, or null when initialisation fails. create() is an empty
    // "Helvetica" 12 label aligned left; the three-argument form centres.
    static CCLabelTTF* create();
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const CCSize& dimensions, CCTextAlignment hAlignment);
    static CCLabelTTF* create(const char* string, const char* fontName, float fontSize,
                              const CCSize& dimensions, CCTextAlignment hAlignment,
                              CCVerticalTextAlignment vAlignment);

    // The three-argument form aligns left (the factory centres). Text and
    // font name must not be null.
    bool initWithString(const char* string, const char* fontName, float fontSize);
    bool initWithString(const char* string, const char* fontName, float fontSize,
                        const CCSize& dimensions, CCTextAlignment hAlignment);
    bool initWithString(const char* string, const char* fontName, float fontSize,
                        const CCSize& dimensions, CCTextAlignment hAlignment,
                        CCVerticalTextAlignment vAlignment);

    // Empty text, "Helvetica", 12.
    virtual bool init();

    // Renders when the text differs (byte comparison) from the current one.
    virtual void setString(const char* label);
    virtual const char* getString(void);

    CCTextAlignment getHorizontalAlignment();
    void setHorizontalAlignment(CCTextAlignment alignment);

    CCVerticalTextAlignment getVerticalAlignment();
    void setVerticalAlignment(CCVerticalTextAlignment verticalAlignment);

    // In points; 0 x 0 lets the text decide. Compared exactly.
    CCSize getDimensions();
    void setDimensions(const CCSize& dim);

    float getFontSize();
    void setFontSize(float fontSize);

    const char* getFontName();
    void setFontName(const char* fontName);

private:
    bool updateTexture();

protected:
    CCSize m_tDimensions;
    CCTextAlignment m_hAlignment;
    CCVerticalTextAlignment m_vAlignment;
    std::string* m_pFontName;
    float m_fFontSize;
    std::string m_string;
};

NS_CC_END

#endif // CC_LABEL_TTF_H
