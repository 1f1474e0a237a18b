#ifndef CC_TEXTURE_CACHE_H
#define CC_TEXTURE_CACHE_H

#include <string>

#include "cocoa/CCDictionary.h"
#include "cocoa/CCObject.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

// Process-wide map from image file (its full path) to texture, so that every
// user of a file shares one GL texture. Main thread only, except for the
// background loader, which reads and decodes files and never touches GL.
class CC_DLL CCTextureCache : public CCObject
{
public:
    CCTextureCache();
    virtual ~CCTextureCache();

    const char* description(void);

    // A new dictionary of the same keys and textures, owned by the caller.
    CCDictionary* snapshotTextures();

    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // Null when the file cannot be read, decoded or uploaded. The cache
    // keeps the result; the caller does not own it.
    CCTexture2D* addImage(const char* fileimage);

    // Decodes the file on the loader thread; the texture is made and the
    // callback called on the main thread by addImageAsyncCallBack, one
    // result per frame. A failed load calls nothing but is counted off and
    // releases its target like a delivered one.
    void addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector);

    // Per-frame delivery of background loads.
    void addImageAsyncCallBack(float dt);

    // With a key the texture is cached and autoreleased; without one the
    // caller owns it. Null when the image cannot be uploaded.
    CCTexture2D* addUIImage(CCImage* image, const char* key);

    CCTexture2D* textureForKey(const char* key);

    void removeAllTextures();
    // Frees the textures that only the cache holds.
    void removeUnusedTextures();
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);

    void dumpCachedTextureInfo();

    CCTexture2D* addPVRImage(const char* filename);

    // Nothing to reload on this platform.
    static void reloadAllTextures();

    // Background requests handed out and not yet delivered or dropped.
    static unsigned int pendingAsyncCount();

protected:
    CCDictionary* m_pTextures;
};

NS_CC_END

#endif // CC_TEXTURE_CACHE_H
