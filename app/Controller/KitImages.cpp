/*
 * Loads images through the shared texture cache and turns them into plain, nine-slice or
 * pre-rendered sprites. The functions that build sprites go through texture() first, so a file
 * that fails to load yields null and a log entry before any sprite is created. The results are not
 * owned by the caller, who has to retain them or add them to a parent to keep them.
 */
#include "KitImages.h"

#include <algorithm>
#include <set>
#include <string>

#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "misc_nodes/CCRenderTexture.h"
#include "platform/CCCommon.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace KitImages {

namespace {

void logMissingOnce(const char* file)
{
    static std::set<std::string> s_logged;
    const std::string name = file ? file : "(null)";
    // insert reports true just for a new name, so a part rebuilt many times logs its missing image
    // once.
    if (s_logged.insert(name).second)
    {
        CCLog("Widget kit: image \"%s\" cannot be loaded; the part that shows it is left out", name.c_str());
    }
}

} // namespace

CCTexture2D* texture(const char* file)
{
    CCTexture2D* pTexture = file ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (!pTexture)
    {
        logMissingOnce(file);
    }
    return pTexture;
}

CCSprite* sprite(const char* file)
{
    CCTexture2D* pTexture = texture(file);
    return pTexture ? CCSprite::createWithTexture(pTexture) : nullptr;
}

CCScale9Sprite* nineSlice(const char* file, float x, float y, float dw, float dh)
{
    CCTexture2D* pTexture = texture(file);
    if (!pTexture)
    {
        return nullptr;
    }
    const CCSize size = pTexture->getContentSize();
    // For a 30 x 20 image with x = 10 and dw = 20, the insets are (10, 0, 10, 20): ten points stay
    // fixed at each side and the middle ten stretch.
    CCScale9Sprite* pSprite = CCScale9Sprite::create(file, CCRect(0, 0, size.width, size.height),
                                                     CCRect(x, y, size.width - dw, size.height - dh));
    if (!pSprite)
    {
        logMissingOnce(file);
    }
    return pSprite;
}

CCScale9Sprite* nineSlice(const char* file)
{
    return nineSlice(file, 0, 0, 0, 0);
}

CCScale9Sprite* nineSliceCentreThird(const char* file)
{
    if (!texture(file))
    {
        return nullptr;
    }
    CCScale9Sprite* pSprite = CCScale9Sprite::create(file);
    if (!pSprite)
    {
        logMissingOnce(file);
    }
    return pSprite;
}

CCSprite* stretchedSprite(const char* file, float width)
{
    CCTexture2D* pTexture = texture(file);
    if (!pTexture)
    {
        return nullptr;
    }
    const CCSize size = pTexture->getContentSize();
    // A 30 x 20 image gets caps of 10. A narrow 16 x 20 one is limited to 7.5, which leaves a
    // middle of one point to stretch.
    const float cap = std::min(size.height / 2, size.width / 2 - 0.5f);
    CCScale9Sprite* pSlice = nineSlice(file, cap, 0, 2 * cap, 0);
    CCRenderTexture* pTarget = CCRenderTexture::create((int)width, (int)size.height);
    if (!pSlice || !pTarget)
    {
        return nullptr;
    }
    pSlice->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The width is cut to whole points, as for the target: 120.7 gives 120 in both, so the slice
    // fills the texture exactly.
    pSlice->setPreferredSize(CCSize((float)(int)width, size.height));
    pSlice->setPosition(CCPoint((float)(int)width / 2, size.height / 2));
    // Clearing to transparent keeps the see-through parts of the image see-through in the texture.
    pTarget->beginWithClear(0, 0, 0, 0);
    pSlice->visit();
    pTarget->end();

    // The new sprite retains the texture, so the picture outlives the render target and the slice.
    CCSprite* pSprite = CCSprite::createWithTexture(pTarget->getSprite()->getTexture());
    // The texture holds the image bottom row first.
    pSprite->setFlipY(true);
    return pSprite;
}

}  // namespace KitImages
