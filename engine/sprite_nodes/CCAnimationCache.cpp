/*
 * Turns animation property lists into CCAnimation objects and hands them out by name from one
 * dictionary. A file is resolved to a path, read and passed to addAnimationsWithDictionary, which
 * loads the listed sprite sheets and then picks a parser by format number. Both parsers look
 * frames up in the shared sprite-frame cache and store their results through addAnimation, so
 * loaded and hand-made animations share one set of names. The dictionary exists only after init,
 * which sharedAnimationCache calls on the instance it creates.
 */
#include "sprite_nodes/CCAnimationCache.h"

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"

NS_CC_BEGIN

namespace {

CCAnimationCache* s_pSharedAnimationCache = nullptr;

// File contents of the wrong kind read as absent.
CCDictionary* dictionaryForKey(CCDictionary* dict, const char* key)
{
    return dict ? dynamic_cast<CCDictionary*>(dict->objectForKey(key)) : nullptr;
}

CCArray* arrayForKey(CCDictionary* dict, const char* key)
{
    return dict ? dynamic_cast<CCArray*>(dict->objectForKey(key)) : nullptr;
}

} // namespace

CCAnimationCache::CCAnimationCache()
    : m_pAnimations(nullptr)
{
}

CCAnimationCache::~CCAnimationCache()
{
    CC_SAFE_RELEASE(m_pAnimations);
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache(void)
{
    if (!s_pSharedAnimationCache)
    {
        s_pSharedAnimationCache = new CCAnimationCache();
        s_pSharedAnimationCache->init();
    }
    return s_pSharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache(void)
{
    CC_SAFE_RELEASE_NULL(s_pSharedAnimationCache);
}

bool CCAnimationCache::init(void)
{
    // The constructor nulls the pointer, so the first call releases nothing; calling init again
    // drops the stored animations and starts empty.
    CC_SAFE_RELEASE(m_pAnimations);
    m_pAnimations = new CCDictionary();
    return true;
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name)
{
    if (animation && name)
    {
        m_pAnimations->setObject(animation, name);
    }
}

void CCAnimationCache::removeAnimationByName(const char* name)
{
    if (name)
    {
        m_pAnimations->removeObjectForKey(name);
    }
}

CCAnimation* CCAnimationCache::animationByName(const char* name)
{
    // The static_cast holds because addAnimation is the only writer and takes nothing but
    // CCAnimation. The result is not retained for the caller, who must retain it to keep it past a
    // removal or purge.
    return name ? static_cast<CCAnimation*>(m_pAnimations->objectForKey(name)) : nullptr;
}

// Version 1 lists frames as plain sprite-frame names. Each gets one delay unit, so the delay is
// the time per frame, and the animation plays once: 5 frames with a delay of 0.2 last 1 second.
void CCAnimationCache::parseVersion1(CCDictionary* animations)
{
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element)
    {
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        // An entry that is not a dictionary makes animationDict null and therefore frameNames too,
        // so the check below also covers the later use of animationDict.
        CCArray* frameNames = arrayForKey(animationDict, "frames");
        if (!frameNames)
        {
            continue;
        }

        CCArray* frames = CCArray::createWithCapacity(frameNames->count());
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(frameNames, pObj)
        {
            CCString* frameName = dynamic_cast<CCString*>(pObj);
            CCSpriteFrame* spriteFrame = frameName ? frameCache->spriteFrameByName(frameName->getCString()) : nullptr;
            if (!spriteFrame)
            {
                continue;
            }
            CCAnimationFrame* animFrame = new CCAnimationFrame();
            animFrame->initWithSpriteFrame(spriteFrame, 1.0f, nullptr);
            frames->addObject(animFrame);
            animFrame->release();
        }

        // With no usable frame nothing is stored, and an animation already held under this name
        // stays as it was.
        if (frames->count() == 0)
        {
            continue;
        }
        const float delay = animationDict->valueForKey("delay")->floatValue();
        addAnimation(CCAnimation::create(frames, delay, 1), element->getStrKey());
    }
}

// Version 2 gives each frame its own length in delay units: a delayPerUnit of 0.1 and delayUnits
// of 3 show that frame for 0.3 seconds. Unlike in version 1, an entry whose frames all fail to
// resolve is still stored, with an empty frame list.
void CCAnimationCache::parseVersion2(CCDictionary* animations)
{
    CCSpriteFrameCache* frameCache = CCSpriteFrameCache::sharedSpriteFrameCache();

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(animations, element)
    {
        CCDictionary* animationDict = dynamic_cast<CCDictionary*>(element->getObject());
        CCArray* frameDicts = arrayForKey(animationDict, "frames");
        if (!frameDicts)
        {
            continue;
        }

        const CCString* loopsText = animationDict->valueForKey("loops");
        const unsigned int loops = loopsText->length() > 0 ? static_cast<unsigned int>(loopsText->intValue()) : 1u;
        const bool restoreOriginalFrame = animationDict->valueForKey("restoreOriginalFrame")->boolValue();
        const float delayPerUnit = animationDict->valueForKey("delayPerUnit")->floatValue();

        CCArray* frames = CCArray::createWithCapacity(frameDicts->count());
        CCObject* pObj = nullptr;
        CCARRAY_FOREACH(frameDicts, pObj)
        {
            CCDictionary* frameDict = dynamic_cast<CCDictionary*>(pObj);
            if (!frameDict)
            {
                continue;
            }
            const char* spriteFrameName = frameDict->valueForKey("spriteframe")->getCString();
            CCSpriteFrame* spriteFrame = frameCache->spriteFrameByName(spriteFrameName);
            if (!spriteFrame)
            {
                continue;
            }
            const float delayUnits = frameDict->valueForKey("delayUnits")->floatValue();
            CCDictionary* userInfo = dictionaryForKey(frameDict, "notification");

            CCAnimationFrame* animFrame = new CCAnimationFrame();
            animFrame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo);
            frames->addObject(animFrame);
            animFrame->release();
        }

        CCAnimation* animation = new CCAnimation();
        animation->initWithAnimationFrames(frames, delayPerUnit, loops);
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, element->getStrKey());
        animation->release();
    }
}

void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary)
{
    CCDictionary* animations = dictionaryForKey(dictionary, "animations");
    if (!animations)
    {
        return;
    }

    int version = 1;
    CCDictionary* properties = dictionaryForKey(dictionary, "properties");
    if (properties)
    {
        version = properties->valueForKey("format")->intValue();
        CCArray* spritesheets = arrayForKey(properties, "spritesheets");
        CCObject* pObj = nullptr;
        // The sheets must be loaded before the parsers run, because a frame name the cache does
        // not know by then is skipped. CCARRAY_FOREACH passes over a null array, so a missing list
        // needs no check.
        CCARRAY_FOREACH(spritesheets, pObj)
        {
            CCString* name = dynamic_cast<CCString*>(pObj);
            if (name)
            {
                CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(name->getCString());
            }
        }
    }

    switch (version)
    {
    case 1:
        parseVersion1(animations);
        break;
    case 2:
        parseVersion2(animations);
        break;
    default:
        break;
    }
}

void CCAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (!plist)
    {
        return;
    }
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    // This variant returns a dictionary that is not autoreleased, so it has to be released once
    // the parsers are done with it.
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(path.c_str());
    if (dict)
    {
        addAnimationsWithDictionary(dict);
        dict->release();
    }
}

NS_CC_END
