/*
 * Fills sprite frames from a texture or a file name and keeps their point and pixel values paired.
 * The create functions share one helper that runs an initialiser on a new frame, and the
 * initialisers all end in the five-argument initWithTexture, which takes pixels and divides by the
 * director's content scale factor to get points. The factor is read at each call and not stored,
 * so a frame filled before the factor changes keeps its old pairs until it is set again.
 */
#include "sprite_nodes/CCSpriteFrame.h"

#include "CCDirector.h"
#include "cocoa/CCZone.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

float scaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

CCRect scaledRect(const CCRect& r, float f)
{
    return CCRect(r.origin.x * f, r.origin.y * f, r.size.width * f, r.size.height * f);
}

CCRect unscaledRect(const CCRect& r, float f)
{
    return CCRect(r.origin.x / f, r.origin.y / f, r.size.width / f, r.size.height / f);
}

// Runs init on a frame fresh from new, whose single reference belongs to this function. Success
// hands that reference to the autorelease pool, so a caller that wants to keep the frame must
// retain it; failure deletes the frame and gives null.
template <typename Frame, typename Init>
Frame* autoreleased(Frame* frame, Init init)
{
    if (init(frame))
    {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

} // namespace

CCSpriteFrame::CCSpriteFrame()
    : m_bRotated(false)
    , m_pobTexture(nullptr)
{
}

CCSpriteFrame::~CCSpriteFrame()
{
    CC_SAFE_RELEASE(m_pobTexture);
}

CCSpriteFrame* CCSpriteFrame::create(const char* pszFilename, const CCRect& rect)
{
    return autoreleased(new CCSpriteFrame(), [&](CCSpriteFrame* f) {
        return f->initWithTextureFilename(pszFilename, rect);
    });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    return autoreleased(new CCSpriteFrame(), [&](CCSpriteFrame* f) {
        return f->initWithTexture(pobTexture, rect);
    });
}

CCSpriteFrame* CCSpriteFrame::create(const char* pszFilename, const CCRect& rect, bool rotated,
                                     const CCPoint& offset, const CCSize& originalSize)
{
    return autoreleased(new CCSpriteFrame(), [&](CCSpriteFrame* f) {
        return f->initWithTextureFilename(pszFilename, rect, rotated, offset, originalSize);
    });
}

CCSpriteFrame* CCSpriteFrame::createWithTexture(CCTexture2D* pobTexture, const CCRect& rect,
                                                bool rotated, const CCPoint& offset,
                                                const CCSize& originalSize)
{
    return autoreleased(new CCSpriteFrame(), [&](CCSpriteFrame* f) {
        return f->initWithTexture(pobTexture, rect, rotated, offset, originalSize);
    });
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    // Points become pixels here because the longer overload expects pixels. With a factor of 2, a
    // rect of (10, 20, 30, 40) becomes (20, 40, 60, 80), which that overload halves again for the
    // point values.
    const CCRect rectInPixels = scaledRect(rect, scaleFactor());
    return initWithTexture(pobTexture, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTextureFilename(const char* pszFilename, const CCRect& rect)
{
    const CCRect rectInPixels = scaledRect(rect, scaleFactor());
    return initWithTextureFilename(pszFilename, rectInPixels, false, CCPointZero, rectInPixels.size);
}

bool CCSpriteFrame::initWithTexture(CCTexture2D* pobTexture, const CCRect& rect, bool rotated,
                                    const CCPoint& offset, const CCSize& originalSize)
{
    setTexture(pobTexture);
    // A name left from an earlier initialisation must go, or getTexture would load that old file
    // whenever the new texture is null.
    m_strTextureFilename.clear();

    const float f = scaleFactor();
    m_obRectInPixels = rect;
    m_obRect = unscaledRect(rect, f);
    m_obOffsetInPixels = offset;
    m_obOffset = CCPoint(offset.x / f, offset.y / f);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = CCSize(originalSize.width / f, originalSize.height / f);
    m_bRotated = rotated;
    return true;
}

bool CCSpriteFrame::initWithTextureFilename(const char* pszFilename, const CCRect& rect,
                                            bool rotated, const CCPoint& offset,
                                            const CCSize& originalSize)
{
    // Has to come before the name is stored, because initWithTexture clears it. Passing a null
    // texture makes getTexture go by the name.
    initWithTexture(nullptr, rect, rotated, offset, originalSize);
    // A std::string cannot be assigned a null pointer; with an empty name getTexture returns null.
    m_strTextureFilename = pszFilename ? pszFilename : "";
    return true;
}

void CCSpriteFrame::setRect(const CCRect& rect)
{
    m_obRect = rect;
    m_obRectInPixels = scaledRect(rect, scaleFactor());
}

void CCSpriteFrame::setRectInPixels(const CCRect& rectInPixels)
{
    m_obRectInPixels = rectInPixels;
    m_obRect = unscaledRect(rectInPixels, scaleFactor());
}

void CCSpriteFrame::setOffset(const CCPoint& offset)
{
    const float f = scaleFactor();
    m_obOffset = offset;
    m_obOffsetInPixels = CCPoint(offset.x * f, offset.y * f);
}

void CCSpriteFrame::setOffsetInPixels(const CCPoint& offsetInPixels)
{
    const float f = scaleFactor();
    m_obOffsetInPixels = offsetInPixels;
    m_obOffset = CCPoint(offsetInPixels.x / f, offsetInPixels.y / f);
}

void CCSpriteFrame::setOriginalSize(const CCSize& size)
{
    const float f = scaleFactor();
    m_obOriginalSize = size;
    m_obOriginalSizeInPixels = CCSize(size.width * f, size.height * f);
}

void CCSpriteFrame::setOriginalSizeInPixels(const CCSize& sizeInPixels)
{
    const float f = scaleFactor();
    m_obOriginalSizeInPixels = sizeInPixels;
    m_obOriginalSize = CCSize(sizeInPixels.width / f, sizeInPixels.height / f);
}

CCTexture2D* CCSpriteFrame::getTexture(void)
{
    // A held texture wins over the name, so a frame that has both never asks the texture cache.
    if (m_pobTexture)
    {
        return m_pobTexture;
    }
    if (!m_strTextureFilename.empty())
    {
        // Not kept: the cache owns the texture and may drop it.
        return CCTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void CCSpriteFrame::setTexture(CCTexture2D* pobTexture)
{
    ccSetRetained(m_pobTexture, pobTexture);
}

CCObject* CCSpriteFrame::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    CCSpriteFrame* pCopy = new CCSpriteFrame();
    // Passes the pixel values, which this overload expects; the copy's point values are derived
    // again with the factor in force now.
    pCopy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated,
                                   m_obOffsetInPixels, m_obOriginalSizeInPixels);
    // Must follow the initialiser, which leaves the copy's texture null. setTexture does not touch
    // the file name, so the copy carries both.
    pCopy->setTexture(m_pobTexture);
    return pCopy;
}

NS_CC_END
