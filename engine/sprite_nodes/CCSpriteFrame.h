#ifndef CC_SPRITE_FRAME_H
#define CC_SPRITE_FRAME_H

#include <string>

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCTexture2D;
class CCZone;

// One picture inside a texture: its rectangle, whether it is stored turned a
// quarter, and how it was trimmed (offset of the trimmed centre from the
// untrimmed centre, untrimmed size). Every value is kept both in points and
// in pixels; the setters keep each pair in step through the director's
// content scale factor. The texture is either held (retained) or named by a
// file that the texture cache loads on each getTexture.
class CC_DLL CCSpriteFrame : public CCObject
{
public:
    CCSpriteFrame();
    virtual ~CCSpriteFrame();

    // Rect in points; not rotated, no offset, original size = rect size.
    static CCSpriteFrame* create(const char* pszFilename, const CCRect& rect);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    // Rect, offset and original size in pixels.
    static CCSpriteFrame* create(const char* pszFilename, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);
    static CCSpriteFrame* createWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                            const CCPoint& offset, const CCSize& originalSize);

    // Rect in points.
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect);
    bool initWithTextureFilename(const char* pszFilename, const CCRect& rect);
    // Rect, offset and original size in pixels.
    bool initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                         const CCPoint& offset, const CCSize& originalSize);
    bool initWithTextureFilename(const char* pszFilename, const CCRect& rect, bool rotated,
                                 const CCPoint& offset, const CCSize& originalSize);

    const CCRect& getRectInPixels() const { return m_obRectInPixels; }
    void setRectInPixels(const CCRect& rectInPixels);

    const CCRect& getRect() const { return m_obRect; }
    void setRect(const CCRect& rect);

    bool isRotated() const { return m_bRotated; }
    void setRotated(bool bRotated) { m_bRotated = bRotated; }

    const CCPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    void setOffsetInPixels(const CCPoint& offsetInPixels);

    const CCPoint& getOffset() const { return m_obOffset; }
    void setOffset(const CCPoint& offset);

    const CCSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    void setOriginalSizeInPixels(const CCSize& sizeInPixels);

    const CCSize& getOriginalSize() const { return m_obOriginalSize; }
    void setOriginalSize(const CCSize& size);

    // The held texture; else the texture cache's texture of the file name
    // (null when there is none or it cannot be loaded).
    CCTexture2D* getTexture(void);
    void setTexture(CCTexture2D* pobTexture);

    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    // A new frame owned by the caller, sharing the texture.
    virtual CCObject* copyWithZone(CCZone* pZone);

protected:
    CCPoint m_obOffset;
    CCSize m_obOriginalSize;
    CCRect m_obRectInPixels;
    bool m_bRotated;
    CCRect m_obRect;
    CCPoint m_obOffsetInPixels;
    CCSize m_obOriginalSizeInPixels;
    CCTexture2D* m_pobTexture;
    std::string m_strTextureFilename;
};

NS_CC_END

#endif // CC_SPRITE_FRAME_H
