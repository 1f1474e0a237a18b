#ifndef CC_ANIMATION_CACHE_H
#define CC_ANIMATION_CACHE_H

#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCAnimation;
class CCDictionary;

// Process-wide registry of named animations, filled by hand or from
// animation property lists (versions 1 and 2) whose frames come from the
// sprite-frame cache. Main thread only.
class CC_DLL CCAnimationCache : public CCObject
{
public:
    CCAnimationCache();
    virtual ~CCAnimationCache();

    // Created on first use; purging releases it and the next call makes a
    // fresh, empty cache.
    static CCAnimationCache* sharedAnimationCache(void);
    static void purgeSharedAnimationCache(void);

    bool init(void);

    // Replaces an animation of the same name.
    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    // Null when there is none of that name.
    CCAnimation* animationByName(const char* name);

    // Loads the sprite sheets the file lists, then its animations. Frames
    // the sprite-frame cache does not know are skipped.
    void addAnimationsWithDictionary(CCDictionary* dictionary);
    void addAnimationsWithFile(const char* plist);

private:
    void parseVersion1(CCDictionary* animations);
    void parseVersion2(CCDictionary* animations);

    CCDictionary* m_pAnimations;
};

NS_CC_END

#endif // CC_ANIMATION_CACHE_H
