/*
 * Implements animations as a list of frames, each lasting a number of delay units, plus the length
 * of one unit in seconds. The list can be built from sprite frames, which are wrapped one by one
 * with a delay of one unit, or from ready-made animation frames. Both ways keep a running total of
 * units next to the list, and the duration is derived from it. An animation must be initialised
 * before frames are added, since its constructor leaves the list null.
 */
#include "sprite_nodes/CCAnimation.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCZone.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

// ---- CCAnimationFrame ------------------------------------------------------

CCAnimationFrame::CCAnimationFrame()
    : m_pSpriteFrame(nullptr)
    , m_fDelayUnits(0.0f)
    , m_pUserInfo(nullptr)
{
}

CCAnimationFrame::~CCAnimationFrame()
{
    CC_SAFE_RELEASE(m_pSpriteFrame);
    CC_SAFE_RELEASE(m_pUserInfo);
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits,
                                           CCDictionary* userInfo)
{
    // Going through the setters lets a repeated init swap the held objects with their reference
    // counts kept in balance.
    setSpriteFrame(spriteFrame);
    setDelayUnits(delayUnits);
    setUserInfo(userInfo);
    return true;
}

CCSpriteFrame* CCAnimationFrame::getSpriteFrame()
{
    return m_pSpriteFrame;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* pSpriteFrame)
{
    ccSetRetained(m_pSpriteFrame, pSpriteFrame);
}

float CCAnimationFrame::getDelayUnits()
{
    return m_fDelayUnits;
}

void CCAnimationFrame::setDelayUnits(float fDelayUnits)
{
    m_fDelayUnits = fDelayUnits;
}

CCDictionary* CCAnimationFrame::getUserInfo()
{
    return m_pUserInfo;
}

void CCAnimationFrame::setUserInfo(CCDictionary* pUserInfo)
{
    ccSetRetained(m_pUserInfo, pUserInfo);
}

// Copies the sprite frame and the user info too, so the result shares neither object with the
// source. That differs from copying a CCAnimation, which shares its frames.
CCObject* CCAnimationFrame::copyWithZone(CCZone* pZone)
{
    CCAnimationFrame* pCopy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        // A zone may bring an object that is already allocated; it is filled in place and
        // returned. The cast is unchecked, so that object must be a CCAnimationFrame.
        pCopy = static_cast<CCAnimationFrame*>(pZone->m_pCopyObject);
    }
    else
    {
        pCopy = new CCAnimationFrame();
    }

    CCSpriteFrame* frame = m_pSpriteFrame ? static_cast<CCSpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    CCDictionary* info = m_pUserInfo ? static_cast<CCDictionary*>(m_pUserInfo->copy()) : nullptr;
    pCopy->initWithSpriteFrame(frame, m_fDelayUnits, info);
    // The setters took their own references, so the ones obtained from copy are given up here.
    CC_SAFE_RELEASE(frame);
    CC_SAFE_RELEASE(info);
    return pCopy;
}

// ---- CCAnimation -----------------------------------------------------------

CCAnimation::CCAnimation()
    : m_fTotalDelayUnits(0.0f)
    , m_fDelayPerUnit(0.0f)
    , m_pFrames(nullptr)
    , m_bRestoreOriginalFrame(false)
    , m_uLoops(0)
{
}

CCAnimation::~CCAnimation()
{
    CC_SAFE_RELEASE(m_pFrames);
}

CCAnimation* CCAnimation::create(void)
{
    CCAnimation* pAnimation = new CCAnimation();
    pAnimation->init();
    pAnimation->autorelease();
    return pAnimation;
}

CCAnimation* CCAnimation::createWithSpriteFrames(CCArray* frames, float delay)
{
    CCAnimation* pAnimation = new CCAnimation();
    pAnimation->initWithSpriteFrames(frames, delay);
    pAnimation->autorelease();
    return pAnimation;
}

CCAnimation* CCAnimation::create(CCArray* arrayOfAnimationFrameNames, float delayPerUnit,
                                 unsigned int loops)
{
    CCAnimation* pAnimation = new CCAnimation();
    pAnimation->initWithAnimationFrames(arrayOfAnimationFrameNames, delayPerUnit, loops);
    pAnimation->autorelease();
    return pAnimation;
}

bool CCAnimation::init()
{
    // Passing null yields an empty list that is ready for addSpriteFrame, with loops set to 1.
    return initWithSpriteFrames(nullptr, 0.0f);
}

bool CCAnimation::initWithSpriteFrames(CCArray* pFrames, float delay)
{
    m_uLoops = 1;
    m_fDelayPerUnit = delay;
    // addSpriteFrame raises the total one by one, so it has to start from zero, and the new list
    // must be in place before the loop below.
    m_fTotalDelayUnits = 0.0f;

    CCArray* frames = new CCArray();
    CC_SAFE_RELEASE(m_pFrames);
    m_pFrames = frames;

    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(pFrames, pObj)
    {
        // Objects of another type are skipped and add no delay units.
        CCSpriteFrame* spriteFrame = dynamic_cast<CCSpriteFrame*>(pObj);
        if (spriteFrame)
        {
            addSpriteFrame(spriteFrame);
        }
    }
    return true;
}

bool CCAnimation::initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit,
                                          unsigned int loops)
{
    m_fDelayPerUnit = delayPerUnit;
    m_uLoops = loops;

    // A separate array is filled, so adding to or removing from the caller's array later does not
    // alter this animation, although the frame objects are the same ones.
    CCArray* frames = new CCArray();
    if (arrayOfAnimationFrames)
    {
        frames->addObjectsFromArray(arrayOfAnimationFrames);
    }
    // setFrames also works out the total delay units, so they are not set here.
    setFrames(frames);
    frames->release();
    return true;
}

void CCAnimation::addSpriteFrame(CCSpriteFrame* pFrame)
{
    CCAnimationFrame* animFrame = new CCAnimationFrame();
    animFrame->initWithSpriteFrame(pFrame, 1.0f, nullptr);
    m_pFrames->addObject(animFrame);
    animFrame->release();

    // Matches the 1.0 delay given to the frame above; the two must change together. Three sprite
    // frames at 0.2 seconds per unit make a total of 3 and a duration of 0.6 seconds.
    m_fTotalDelayUnits++;
}

void CCAnimation::addSpriteFrameWithFileName(const char* pszFileName)
{
    CCTexture2D* pTexture = pszFileName ? CCTextureCache::sharedTextureCache()->addImage(pszFileName) : nullptr;
    if (!pTexture)
    {
        // No image, so no size to cut a frame from.
        return;
    }
    // The frame starts at the origin and spans the content size, so a 64 by 32 image gives the
    // rectangle (0, 0, 64, 32).
    CCRect rect = CCRectZero;
    rect.size = pTexture->getContentSize();
    addSpriteFrame(CCSpriteFrame::createWithTexture(pTexture, rect));
}

void CCAnimation::addSpriteFrameWithTexture(CCTexture2D* pobTexture, const CCRect& rect)
{
    addSpriteFrame(CCSpriteFrame::createWithTexture(pobTexture, rect));
}

CCObject* CCAnimation::copyWithZone(CCZone* pZone)
{
    CCAnimation* pCopy = nullptr;
    if (pZone && pZone->m_pCopyObject)
    {
        pCopy = static_cast<CCAnimation*>(pZone->m_pCopyObject);
    }
    else
    {
        pCopy = new CCAnimation();
    }
    // The copy gets its own array holding the same frame objects, so a delay changed on one of
    // those frames is seen through both animations.
    pCopy->initWithAnimationFrames(m_pFrames, m_fDelayPerUnit, m_uLoops);
    // The init call does not cover this flag, so it is carried over separately.
    pCopy->setRestoreOriginalFrame(m_bRestoreOriginalFrame);
    return pCopy;
}

float CCAnimation::getTotalDelayUnits()
{
    return m_fTotalDelayUnits;
}

float CCAnimation::getDelayPerUnit()
{
    return m_fDelayPerUnit;
}

void CCAnimation::setDelayPerUnit(float fDelayPerUnit)
{
    m_fDelayPerUnit = fDelayPerUnit;
}

float CCAnimation::getDuration()
{
    // Frames of 1, 2 and 0.5 units total 3.5, which at 0.1 seconds per unit lasts 0.35 seconds.
    return m_fTotalDelayUnits * m_fDelayPerUnit;
}

CCArray* CCAnimation::getFrames()
{
    // This is the live list, not a copy. Adding to it directly, or changing a frame's delay, does
    // not update the stored total; setFrames does.
    return m_pFrames;
}

void CCAnimation::setFrames(CCArray* pFrames)
{
    ccSetRetained(m_pFrames, pFrames);
    // The total must describe the frames actually held, or the player's
    // timing drifts from the list it walks.
    m_fTotalDelayUnits = 0.0f;
    CCObject* pObj = nullptr;
    CCARRAY_FOREACH(m_pFrames, pObj)
    {
        CCAnimationFrame* frame = dynamic_cast<CCAnimationFrame*>(pObj);
        // An object that is not a CCAnimationFrame stays in the list but contributes no time.
        if (frame)
        {
            m_fTotalDelayUnits += frame->getDelayUnits();
        }
    }
}

bool CCAnimation::getRestoreOriginalFrame()
{
    return m_bRestoreOriginalFrame;
}

void CCAnimation::setRestoreOriginalFrame(bool bRestoreOriginalFrame)
{
    m_bRestoreOriginalFrame = bRestoreOriginalFrame;
}

unsigned int CCAnimation::getLoops()
{
    return m_uLoops;
}

void CCAnimation::setLoops(unsigned int uLoops)
{
    m_uLoops = uLoops;
}

NS_CC_END
