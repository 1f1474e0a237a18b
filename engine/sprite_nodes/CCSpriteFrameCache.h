#ifndef CC_SPRITE_FRAME_CACHE_H
#define CC_SPRITE_FRAME_CACHE_H

#include <set>
#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

// Process-wide registry of named sprite frames, filled from sprite-sheet
// property lists (formats 0 to 3; format 3 adds aliases) or by hand. The
// first sheet to define a frame name wins. Main thread only.
class CC_DLL CCSpriteFrameCache : public CCObject
{
public:
    CCSpriteFrameCache();
    virtual ~CCSpriteFrameCache();

    // Created on first use; purging releases it and the next call makes a
    // fresh, empty cache.
    static CCSpriteFrameCache* sharedSpriteFrameCache(void);
    static void purgeSharedSpriteFrameCache(void);

    bool init(void);

    // Loads a sheet whose texture is named by its "textureFileName" or, by
    // default, is the sheet's file name with its extension replaced by
    // ".png". A sheet already loaded this way is not read again; a sheet
    // whose texture cannot be loaded adds nothing.
    void addSpriteFramesWithFile(const char* pszPlist);
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    void addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture);
    // Frames of a sheet dictionary with the texture they cut from.
    void addSpriteFramesWithDictionary(CCDictionary* pobDictionary, CCTexture2D* pobTexture);

    // Stores the frame under the name, replacing one of that name.
    void addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName);

    // The frame of that name, else the frame an alias of that name points
    // to, else null.
    CCSpriteFrame* spriteFrameByName(const char* pszName);

    void removeSpriteFrames(void);
    // Frames nothing but the cache holds.
    void removeUnusedSpriteFrames(void);
    // A frame by name or by alias (the alias goes too).
    void removeSpriteFrameByName(const char* pszName);
    void removeSpriteFramesFromFile(const char* plist);
    void removeSpriteFramesFromDictionary(CCDictionary* dictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

    // The texture a sheet names by default: the sheet's file name with
    // everything from its last "." on replaced by ".png" (a dot in a folder
    // name does not count).
    static std::string defaultTextureFileName(const std::string& plist);

protected:
    CCDictionary* m_pSpriteFrames;
    CCDictionary* m_pSpriteFramesAliases;
    std::set<std::string>* m_pLoadedFileNames;
};

NS_CC_END

#endif // CC_SPRITE_FRAME_CACHE_H
