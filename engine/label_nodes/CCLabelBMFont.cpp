/*
 * Draws text as a batch of glyph sprites cut from a font's atlas image. The text is held twice:
 * m_sInitialString is the text as set, m_sString the display text with the line feeds that
 * wrapping adds. updateLabel derives the second from the first: createFontChars places the glyphs,
 * wrapLines measures them, inserts breaks and has them placed again, and alignLines shifts each
 * line. A glyph sprite's tag is the index of its character in the display text; sprites are reused
 * by that index, and unused ones are hidden, not removed, so visibility tells which glyphs count.
 */
#include "label_nodes/CCLabelBMFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CCDirector.h"
#include "base_nodes/ccColorCascade.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "support/ccUTF8.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

// ---- label ---------------------------------------------------------------------------------

namespace {

// Null gives an array holding just the terminator, so the caller gets an array of its own to
// delete[] in either case.
unsigned short* copyUTF16StringN(const unsigned short* str)
{
    const int length = str ? cc_wcslen(str) : 0;
    unsigned short* ret = new unsigned short[length + 1];
    for (int i = 0; i < length; ++i)
    {
        ret[i] = str[i];
    }
    ret[length] = 0;
    return ret;
}

float contentScaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

void trimTrailingWhitespace(std::vector<unsigned short>* str)
{
    while (!str->empty() && isspace_unicode(str->back()))
    {
        str->pop_back();
    }
}

// Passed where there is no text. It must never be freed or stored; setUTF16String only copies from
// it.
const unsigned short kEmptyUTF16[1] = {0};

} // namespace

void CCLabelBMFont::purgeCachedData()
{
    // Labels that are already set up keep working, since each holds its own reference to its
    // configuration.
    FNTConfigRemoveCache();
}

CCLabelBMFont::CCLabelBMFont()
    : m_sString(nullptr)
    , m_sInitialString(nullptr)
    , m_pAlignment(kCCTextAlignmentCenter)
    , m_fWidth(-1.0f)
    , m_pConfiguration(nullptr)
    , m_bLineBreakWithoutSpaces(false)
    , m_tImageOffset(CCPointZero)
    , m_cDisplayedOpacity(255)
    , m_cRealOpacity(255)
    , m_tDisplayedColor(ccWHITE)
    , m_tRealColor(ccWHITE)
    , m_bCascadeColorEnabled(true)
    , m_bCascadeOpacityEnabled(true)
    , m_bIsOpacityModifyRGB(false)
{
}

CCLabelBMFont::~CCLabelBMFont()
{
    CC_SAFE_DELETE_ARRAY(m_sString);
    CC_SAFE_DELETE_ARRAY(m_sInitialString);
    CC_SAFE_RELEASE(m_pConfiguration);
}

CCLabelBMFont* CCLabelBMFont::create()
{
    CCLabelBMFont* pRet = new CCLabelBMFont();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     CCTextAlignment alignment, CCPoint imageOffset)
{
    CCLabelBMFont* pRet = new CCLabelBMFont();
    if (pRet->initWithString(str, fntFile, width, alignment, imageOffset))
    {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width,
                                     CCTextAlignment alignment)
{
    return create(str, fntFile, width, alignment, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width)
{
    return create(str, fntFile, width, kCCTextAlignmentLeft, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile)
{
    // A width of -1 leaves wrapping off, because updateLabel wraps only when the width is above
    // zero.
    return create(str, fntFile, -1, kCCTextAlignmentLeft, CCPointZero);
}

bool CCLabelBMFont::init()
{
    // Without a font file there is no configuration, and createFontChars returns at once; the text
    // is stored and shows nothing until a font is set.
    return initWithString(nullptr, nullptr, -1, kCCTextAlignmentLeft, CCPointZero);
}

bool CCLabelBMFont::initWithString(const char* theString, const char* fntFile, float width,
                                   CCTextAlignment alignment, CCPoint imageOffset)
{
    CCTexture2D* texture = nullptr;

    if (fntFile)
    {
        CCBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
        if (!newConf)
        {
            CCLog("CCLabelBMFont: impossible to create font. Please check file: '%s'",
                  fntFile);
            return false;
        }
        texture = CCTextureCache::sharedTextureCache()->addImage(newConf->getAtlasName());
        if (!texture)
        {
            CCLog("CCLabelBMFont: the atlas image '%s' of '%s' cannot be loaded",
                  newConf->getAtlasName(), fntFile);
            return false;
        }
        // Retained before the old one is released, so that initialising again with the same
        // configuration cannot drop its last reference in between.
        newConf->retain();
        CC_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = newConf;
        m_sFntFile = fntFile;
    }
    else
    {
        // The batch node needs a texture even when there is no font, so it gets an empty one.
        texture = new CCTexture2D();
        texture->autorelease();
    }

    if (!theString)
    {
        theString = "";
    }

    // The atlas grows as glyphs come; start with one quad per byte, within
    // what an atlas can hold.
    const unsigned int capacity = static_cast<unsigned int>(
        std::min<size_t>(std::strlen(theString), CCTextureAtlas::kCCTextureAtlasMaxCapacity));
    // One quad per byte covers the text as given, since UTF-8 never needs fewer bytes than UTF-16
    // needs units.
    if (!CCSpriteBatchNode::initWithTexture(texture, capacity))
    {
        return false;
    }

    m_fWidth = width;
    m_pAlignment = alignment;

    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ccWHITE;
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;

    m_obContentSize = CCSizeZero;

    m_bIsOpacityModifyRGB = getTexture()->hasPremultipliedAlpha();
    // The base setter: there is nothing to lay out yet.
    CCSpriteBatchNode::setAnchorPoint(CCPoint(0.5f, 0.5f));

    m_tImageOffset = imageOffset;

    // This comes last because it runs the whole layout, which reads the width, alignment, image
    // offset, colour and opacity set above.
    setString(theString, true);
    return true;
}

// ---- layout ------------------------------------------------------------------------------

int CCLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second)
{
    if (!m_pConfiguration)
    {
        return 0;
    }
    return m_pConfiguration->kerningAmountForPairKey(CCBMFontConfiguration::kerningPairKey(first, second));
}

// Entry i is the sprite of character i, or null when there is none. Children with a negative tag
// or one beyond the text are passed over, and the first child with a given tag wins. Hidden
// sprites are included, so wrapLines and alignLines check visibility themselves. The pointers are
// not retained: build the list anew once children may have changed.
std::vector<CCSprite*> CCLabelBMFont::glyphSpritesByTag(unsigned int count)
{
    // One pass over the children keeps every layout linear in the text.
    std::vector<CCSprite*> sprites(count, nullptr);
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        CCSprite* sprite = dynamic_cast<CCSprite*>(child);
        if (!sprite || sprite->getTag() < 0)
        {
            continue;
        }
        const unsigned int tag = static_cast<unsigned int>(sprite->getTag());
        if (tag < count && !sprites[tag])
        {
            sprites[tag] = sprite;
        }
    }
    return sprites;
}

void CCLabelBMFont::createFontChars()
{
    if (!m_pConfiguration || !m_sString)
    {
        return;
    }
    const unsigned int stringLen = static_cast<unsigned int>(cc_wcslen(m_sString));
    if (stringLen == 0)
    {
        // Without this an emptied label would keep the size of its former text.
        setContentSize(CCSizeZero);
        return;
    }

    // The pen, the offsets and the line height are in pixels of the font file. Dividing by csf
    // turns them into points, which sprites and the content size use.
    const float csf = contentScaleFactor();
    const long long commonHeight = m_pConfiguration->getCommonHeight();

    // A trailing line feed starts no line.
    long long quantityOfLines = 1;
    for (unsigned int i = 0; i + 1 < stringLen; ++i)
    {
        if (m_sString[i] == '\n')
        {
            ++quantityOfLines;
        }
    }
    const long long totalHeight = commonHeight * quantityOfLines;

    long long nextFontPositionX = 0;
    // Lines are stacked upwards from y = 0, so the first one starts highest. With a line height of
    // 20, "ab\ncd" has two lines at 20 and 0 and a total height of 40.
    long long nextFontPositionY = commonHeight * (quantityOfLines - 1);
    long long longestLine = 0;
    // 0xffff means that no character comes before. Its kerning lookup gives 0 unless the font
    // itself lists a pair starting with that value.
    unsigned short prev = 0xffff;
    const ccBMFontDef* lastLaidOut = nullptr;
    bool atlasFull = false;
    const std::vector<CCSprite*> glyphs = glyphSpritesByTag(stringLen);

    for (unsigned int i = 0; i < stringLen; ++i)
    {
        const unsigned short c = m_sString[i];

        if (c == '\n')
        {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            // Kerning pairs do not reach across a line break.
            prev = 0xffff;
            continue;
        }

        const ccBMFontDef* fontDef = m_pConfiguration->fontDefForCharacter(c);
        if (!fontDef)
        {
            // A character without a glyph takes no room and leaves prev alone, so its two
            // neighbours are kerned as if they were adjacent.
            continue;
        }

        const int kerningAmount = kerningAmountForFirst(prev, c);

        // A copy, because fontDef points into the shared configuration. It becomes the rectangle
        // in points, moved by the image offset, while fontDef->rect stays in pixels for the
        // position below.
        CCRect rect = fontDef->rect;
        rect.origin.x /= csf;
        rect.origin.y /= csf;
        rect.size.width /= csf;
        rect.size.height /= csf;
        rect.origin.x += m_tImageOffset.x;
        rect.origin.y += m_tImageOffset.y;

        CCSprite* fontChar = glyphs[i];
        if (fontChar)
        {
            fontChar->setVisible(true);
        }
        else if (!atlasFull)
        {
            fontChar = new CCSprite();
            fontChar->initWithTexture(getTexture(), rect);
            // The index serves as both z-order and tag; the tag is how glyphSpritesByTag finds the
            // sprite in the next layout.
            addChild(fontChar, static_cast<int>(i), static_cast<int>(i));
            if (fontChar->getParent() != this)
            {
                // The atlas cannot hold more quads; the rest of the text
                // keeps its place but shows no glyphs.
                atlasFull = true;
                fontChar->release();
                fontChar = nullptr;
            }
            else
            {
                // Gives up the reference from new; the batch node holds its own. In the refused
                // case above the same call destroys the sprite.
                fontChar->release();
                // Colour and opacity changes reach only children that exist at the time, so a new
                // sprite has to be given the current values here.
                fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
                fontChar->updateDisplayedColor(m_tDisplayedColor);
                fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
            }
        }

        if (fontChar)
        {
            // A reused sprite may have shown another character before, so its rectangle is set on
            // each layout.
            fontChar->setTextureRect(rect, false, rect.size);

            // The position is the glyph's centre. With the pen at 30, an xOffset of 2, a width of
            // 10 and a kerning of -1, x is 30 + 2 + 5 - 1 = 36. With a line at 0, a line height of
            // 20, a yOffset of 3 and a height of 12, y is 0 + 17 - 6 = 11. A csf of 2 then gives
            // the point (18, 5.5).
            const float x = static_cast<float>(nextFontPositionX) + fontDef->xOffset
                            + fontDef->rect.size.width * 0.5f + kerningAmount;
            const float y = static_cast<float>(nextFontPositionY)
                            + static_cast<float>(commonHeight - fontDef->yOffset)
                            - rect.size.height * 0.5f * csf;
            fontChar->setPosition(CCPoint(x / csf, y / csf));
        }

        // The pen moves on even when there is no sprite, so a full atlas does not change the
        // measured size.
        nextFontPositionX += fontDef->xAdvance + kerningAmount;
        prev = c;
        if (longestLine < nextFontPositionX)
        {
            longestLine = nextFontPositionX;
        }
        lastLaidOut = fontDef;
    }

    CCSize tmpSize;
    // A glyph wider than its advance sticks out past the pen, and the width grows by the
    // difference: a longest line of 100 with a last glyph 12 wide and an advance of 9 gives 103.
    if (lastLaidOut && lastLaidOut->rect.size.width > lastLaidOut->xAdvance)
    {
        tmpSize.width = static_cast<float>(longestLine) + lastLaidOut->rect.size.width - lastLaidOut->xAdvance;
    }
    else
    {
        tmpSize.width = static_cast<float>(longestLine);
    }
    tmpSize.height = static_cast<float>(totalHeight);
    setContentSize(CCSize(tmpSize.width / csf, tmpSize.height / csf));
}

float CCLabelBMFont::getLetterPosXLeft(CCSprite* sp)
{
    // Edges are measured with the label's horizontal scale applied, so the wrap width limits the
    // text at its scaled size. At position 50, with a width of 10, an anchor of 0.5 and a scale of
    // 2, the left edge is 100 - 10 = 90 and the right edge 110.
    return sp->getPosition().x * m_fScaleX - (sp->getContentSize().width * m_fScaleX * sp->getAnchorPoint().x);
}

float CCLabelBMFont::getLetterPosXRight(CCSprite* sp)
{
    return sp->getPosition().x * m_fScaleX + (sp->getContentSize().width * m_fScaleX * sp->getAnchorPoint().x);
}

void CCLabelBMFont::updateLabel()
{
    // Starting again from the text as set drops the breaks of an earlier wrap. Passing false
    // matters: true would store the text as new and call updateLabel again without end.
    setUTF16String(m_sInitialString ? m_sInitialString : kEmptyUTF16, false);

    if (m_fWidth > 0)
    {
        // Wrapping has to come before aligning, since it places every glyph again and sets the
        // content size that alignLines measures against.
        wrapLines();
    }
    if (m_pAlignment != kCCTextAlignmentLeft)
    {
        alignLines();
    }
}

// Breaks the display text into lines no wider than the width, measured on
// the glyphs as laid out on one line. Line feeds and characters without a
// glyph keep their places in the text.
void CCLabelBMFont::wrapLines()
{
    const unsigned int stringLength = static_cast<unsigned int>(cc_wcslen(m_sString));

    std::vector<unsigned short> result;
    // The word being read is kept apart from the finished text, so that a line break can still be
    // put in front of it.
    std::vector<unsigned short> word;
    result.reserve(stringLength + stringLength / 4 + 1);

    bool wordStarted = false;
    bool lineStarted = false;
    float startOfWord = 0;
    float startOfLine = 0;
    unsigned int firstOfLine = 0;
    const std::vector<CCSprite*> glyphs = glyphSpritesByTag(stringLength);

    auto moveWord = [&]() {
        result.insert(result.end(), word.begin(), word.end());
        word.clear();
    };

    unsigned int i = 0;
    while (i < stringLength)
    {
        const unsigned short c = m_sString[i];

        if (c == '\n')
        {
            trimTrailingWhitespace(&word);
            word.push_back('\n');
            moveWord();
            // The layout put the next character back at x = 0, so the start of the new line has to
            // be measured afresh.
            wordStarted = lineStarted = false;
            ++i;
            continue;
        }

        CCSprite* characterSprite = glyphs[i];
        if (characterSprite && !characterSprite->isVisible())
        {
            // A hidden sprite is left over from other text and its position is stale, so it must
            // not be measured.
            characterSprite = nullptr;
        }
        if (!characterSprite)
        {
            // No glyph: it takes no room.
            word.push_back(c);
            // A blank ends the word even when the font has no glyph for it.
            if (isspace_unicode(c))
            {
                moveWord();
                wordStarted = false;
            }
            ++i;
            continue;
        }

        if (!wordStarted)
        {
            startOfWord = getLetterPosXLeft(characterSprite);
            wordStarted = true;
        }
        if (!lineStarted)
        {
            startOfLine = startOfWord;
            lineStarted = true;
            // Remembered so that breaking inside words can tell when a line holds nothing before
            // the current character.
            firstOfLine = i;
        }

        // A blank never causes a break, even beyond the width. It goes into the finished text with
        // its word and is trimmed there if the next word moves down.
        if (isspace_unicode(c))
        {
            word.push_back(c);
            moveWord();
            wordStarted = false;
            ++i;
            continue;
        }

        if (getLetterPosXRight(characterSprite) - startOfLine > m_fWidth)
        {
            if (!m_bLineBreakWithoutSpaces)
            {
                // The whole word moves to a new line; a word that starts a
                // line is never broken.
                word.push_back(c);
                // Take "aa bb" with glyphs and advances of 10 and a width of 35. The first 'b'
                // ends at 40, so "aa " is trimmed to "aa" and gets a line feed, while 'b' waits in
                // the word. The result is "aa\nbb".
                trimTrailingWhitespace(&result);
                if (!result.empty())
                {
                    result.push_back('\n');
                }
                // wordStarted stays true, so the next glyph measures the new line from
                // startOfWord, the left edge of the word that moved. In the example that is 30,
                // and the second 'b' needs 50 - 30 = 20.
                lineStarted = false;
                ++i;
                continue;
            }
            // The first glyph of a line is kept even when it is wider than the limit. The branch
            // does not advance i, so breaking before that glyph would repeat forever. With glyphs
            // of 10 and a width of 25, "aaaa" breaks at index 2, where the third glyph ends at 30,
            // and becomes "aa\naa".
            if (i != firstOfLine)
            {
                // Break before this character and look at it again as the
                // first of the new line.
                trimTrailingWhitespace(&word);
                word.push_back('\n');
                moveWord();
                wordStarted = lineStarted = false;
                continue;
            }
        }

        word.push_back(c);
        ++i;
    }
    moveWord();
    // setUTF16String reads up to a zero, which the vector does not add by itself.
    result.push_back(0);

    // Replaces only the display text and places all glyphs again; the text as set stays available
    // for the next wrap.
    setUTF16String(result.data(), false);
}

// Moves each line right so that it is centred in, or flush with the right
// of, the label's width.
void CCLabelBMFont::alignLines()
{
    const unsigned int stringLength = static_cast<unsigned int>(cc_wcslen(m_sString));
    // This is the laid-out width that createFontChars stored, not the wrap width in m_fWidth, so
    // lines are aligned to the extent of the text itself.
    const float labelWidth = m_obContentSize.width;
    const std::vector<CCSprite*> glyphs = glyphSpritesByTag(stringLength);

    unsigned int lineStart = 0;
    // Runs one step past the last character so that a final line without a line feed is handled
    // too; the test on i comes first and keeps that step from reading the text.
    for (unsigned int i = 0; i <= stringLength; ++i)
    {
        if (i < stringLength && m_sString[i] != '\n')
        {
            continue;
        }
        if (i > lineStart)
        {
            // The rightmost glyph of the line measures it.
            CCSprite* lastChar = nullptr;
            // Searches backwards because a line may end in characters that show no glyph. A line
            // with none visible is left alone.
            for (unsigned int j = i; j > lineStart && !lastChar; --j)
            {
                CCSprite* sprite = glyphs[j - 1];
                if (sprite && sprite->isVisible())
                {
                    lastChar = sprite;
                }
            }
            if (lastChar)
            {
                const float lineWidth = lastChar->getPosition().x + lastChar->getContentSize().width / 2.0f;
                float shift = 0;
                switch (m_pAlignment)
                {
                case kCCTextAlignmentCenter:
                    // With a label width of 100 and a line ending at 60, centring moves the line
                    // by 50 - 30 = 20 and right alignment by 100 - 60 = 40.
                    shift = labelWidth / 2.0f - lineWidth / 2.0f;
                    break;
                case kCCTextAlignmentRight:
                    shift = labelWidth - lineWidth;
                    break;
                default:
                    break;
                }
                if (shift != 0)
                {
                    for (unsigned int j = lineStart; j < i; ++j)
                    {
                        CCSprite* characterSprite = glyphs[j];
                        if (characterSprite && characterSprite->isVisible())
                        {
                            characterSprite->setPosition(
                                CCPoint(characterSprite->getPosition().x + shift, characterSprite->getPosition().y));
                        }
                    }
                }
            }
        }
        lineStart = i + 1;
    }
}

// ---- text --------------------------------------------------------------------------------

void CCLabelBMFont::setString(const char* newString)
{
    setString(newString, true);
}

void CCLabelBMFont::setCString(const char* label)
{
    setString(label);
}

void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    if (!newString)
    {
        newString = "";
    }
    if (needUpdateLabel)
    {
        // Only a real change of text is recorded; with needUpdateLabel false the display text
        // changes and getString keeps its answer.
        m_sInitialStringUTF8 = newString;
    }
    unsigned short* utf16String = cc_utf8_to_utf16(newString);
    // A failed conversion shows as empty text. The converted array can be freed right after,
    // because setUTF16String makes its own copy.
    setUTF16String(utf16String ? utf16String : kEmptyUTF16, needUpdateLabel);
    delete[] utf16String;
}

void CCLabelBMFont::setString(unsigned short* newString, bool needUpdateLabel)
{
    if (needUpdateLabel)
    {
        // Keep the text getString returns in step with the new one.
        char* utf8 = newString ? cc_utf16_to_utf8(newString, -1, nullptr, nullptr) : nullptr;
        m_sInitialStringUTF8 = utf8 ? utf8 : "";
        delete[] utf8;
    }
    setUTF16String(newString, needUpdateLabel);
}

void CCLabelBMFont::setUTF16String(const unsigned short* newString, bool needUpdateLabel)
{
    // Copied before either buffer is freed, so newString may point into the very buffer that is
    // about to be replaced.
    unsigned short* copy = copyUTF16StringN(newString);
    if (needUpdateLabel)
    {
        CC_SAFE_DELETE_ARRAY(m_sInitialString);
        m_sInitialString = copy;
    }
    else
    {
        CC_SAFE_DELETE_ARRAY(m_sString);
        m_sString = copy;
    }

    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        // Everything is hidden first and createFontChars shows again what it uses, so sprites left
        // over from a longer text stay out of sight.
        static_cast<CCNode*>(child)->setVisible(false);
    }

    if (needUpdateLabel)
    {
        // updateLabel comes back here with needUpdateLabel false, and that second call fills
        // m_sString and places the glyphs.
        updateLabel();
    }
    else
    {
        createFontChars();
    }
}

const char* CCLabelBMFont::getString(void)
{
    return m_sInitialStringUTF8.c_str();
}

// ---- layout settings ---------------------------------------------------------------------

void CCLabelBMFont::setAlignment(CCTextAlignment alignment)
{
    m_pAlignment = alignment;
    updateLabel();
}

void CCLabelBMFont::setWidth(float width)
{
    // Zero or a negative width turns wrapping off, and the new layout drops the breaks it had
    // added.
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void CCLabelBMFont::setScale(float scale)
{
    // The scale has to be stored before the layout runs, since wrapping measures the glyphs with
    // it.
    CCSpriteBatchNode::setScale(scale);
    updateLabel();
}

void CCLabelBMFont::setScaleX(float scaleX)
{
    CCSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void CCLabelBMFont::setScaleY(float scaleY)
{
    CCSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point)
{
    // An unchanged anchor skips the whole layout.
    if (!point.equals(m_obAnchorPoint))
    {
        CCSpriteBatchNode::setAnchorPoint(point);
        updateLabel();
    }
}

// ---- font --------------------------------------------------------------------------------

void CCLabelBMFont::setFntFile(const char* fntFile)
{
    // Null or the name already in use changes nothing. Below, both the configuration and the atlas
    // image are loaded before a member is touched, so a failure leaves the old font in place.
    if (!fntFile || m_sFntFile == fntFile)
    {
        return;
    }
    CCBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
    if (!newConf)
    {
        CCLog("CCLabelBMFont: impossible to create font. Please check file: '%s'", fntFile);
        return;
    }
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(newConf->getAtlasName());
    if (!texture)
    {
        CCLog("CCLabelBMFont: the atlas image '%s' of '%s' cannot be loaded",
              newConf->getAtlasName(), fntFile);
        return;
    }

    m_sFntFile = fntFile;
    newConf->retain();
    CC_SAFE_RELEASE(m_pConfiguration);
    m_pConfiguration = newConf;

    // The texture has to be switched before the layout, because sprites created there take it from
    // getTexture.
    setTexture(texture);
    createFontChars();
}

const char* CCLabelBMFont::getFntFile()
{
    return m_sFntFile.c_str();
}

// ---- colour and opacity ------------------------------------------------------------------

const ccColor3B& CCLabelBMFont::getColor()
{
    return m_tRealColor;
}

const ccColor3B& CCLabelBMFont::getDisplayedColor()
{
    return m_tDisplayedColor;
}

void CCLabelBMFont::setColor(const ccColor3B& color)
{
    // The displayed colour starts equal to the label's own, which is what remains when cascading
    // is off; otherwise the parent's colour is worked in below.
    ccCascadeStore(&m_tRealColor, color);
    ccCascadeStore(&m_tDisplayedColor, color);
    if (m_bCascadeColorEnabled)
    {
        updateDisplayedColor(ccCascadeParentColor(m_pParent));
    }
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Computed from the label's own colour, not from the last displayed one, so repeated updates
    // from the parent do not pile up.
    ccCascadeStore(&m_tDisplayedColor, ccCascadeMultiply(m_tRealColor, parentColor));
    ccCascadeColorToChildren(m_pChildren, m_tDisplayedColor);
}

GLubyte CCLabelBMFont::getOpacity()
{
    return m_cRealOpacity;
}

GLubyte CCLabelBMFont::getDisplayedOpacity()
{
    return m_cDisplayedOpacity;
}

void CCLabelBMFont::setOpacity(GLubyte opacity)
{
    ccCascadeStore(&m_cRealOpacity, opacity);
    ccCascadeStore(&m_cDisplayedOpacity, opacity);
    if (m_bCascadeOpacityEnabled)
    {
        updateDisplayedOpacity(ccCascadeParentOpacity(m_pParent));
    }
}

void CCLabelBMFont::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // As with colour, the own opacity stays untouched, so the label returns to it when the parent
    // becomes opaque again.
    ccCascadeStore(&m_cDisplayedOpacity, ccCascadeMultiply(m_cRealOpacity, parentOpacity));
    ccCascadeOpacityToChildren(m_pChildren, m_cDisplayedOpacity);
}

void CCLabelBMFont::setOpacityModifyRGB(bool var)
{
    // Kept in a member as well, because createFontChars hands it to sprites made later.
    m_bIsOpacityModifyRGB = var;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        CCRGBAProtocol* pRGBAProtocol = dynamic_cast<CCRGBAProtocol*>(child);
        // Children without the colour protocol are passed over.
        if (pRGBAProtocol)
        {
            pRGBAProtocol->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
        }
    }
}

bool CCLabelBMFont::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

bool CCLabelBMFont::isCascadeOpacityEnabled()
{
    return false;
}

void CCLabelBMFont::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
}

bool CCLabelBMFont::isCascadeColorEnabled()
{
    return false;
}

void CCLabelBMFont::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    m_bCascadeColorEnabled = cascadeColorEnabled;
}

NS_CC_END
