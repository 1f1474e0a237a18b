/*
 * Registers sprite frames by name, reading them from sprite-sheet dictionaries. The file overloads
 * read a sheet and pass it with its texture to addSpriteFramesWithDictionary, which decodes each
 * entry by the sheet's format and stores a frame. Aliases live in a second dictionary that maps
 * them to frame names, so a lookup through one takes two steps. A set of sheet paths lets the
 * one-argument load skip sheets it has done. init must run before other use, since the constructor
 * leaves the containers null; sharedSpriteFrameCache does both.
 */
#include "sprite_nodes/CCSpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

CCSpriteFrameCache* s_pSharedSpriteFrameCache = nullptr;

// Sheet contents come from files: anything of the wrong kind reads as absent.
CCDictionary* dictionaryForKey(CCDictionary* dict, const char* key)
{
    // The dynamic_cast gives null for a missing key as well as for an object of another class, so
    // callers need only one null check.
    return dict ? dynamic_cast<CCDictionary*>(dict->objectForKey(key)) : nullptr;
}

CCArray* arrayForKey(CCDictionary* dict, const char* key)
{
    return dict ? dynamic_cast<CCArray*>(dict->objectForKey(key)) : nullptr;
}

const char* text(CCDictionary* dict, const char* key)
{
    // Unlike the two lookups above, this one does not check dict, which must not be null.
    return dict->valueForKey(key)->getCString();
}

float number(CCDictionary* dict, const char* key)
{
    return dict->valueForKey(key)->floatValue();
}

// The sheet dictionary of a file, owned by the caller; empty when the file
// cannot be read.
CCDictionary* readSheet(const char* pszPlist)
{
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(pszPlist);
    CCDictionary* dict = CCDictionary::createWithContentsOfFileThreadSafe(fullPath.c_str());
    return dict ? dict : new CCDictionary();
}

} // namespace

CCSpriteFrameCache::CCSpriteFrameCache()
    : m_pSpriteFrames(nullptr)
    , m_pSpriteFramesAliases(nullptr)
    , m_pLoadedFileNames(nullptr)
{
}

CCSpriteFrameCache::~CCSpriteFrameCache()
{
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
    CC_SAFE_DELETE(m_pLoadedFileNames);
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache(void)
{
    if (!s_pSharedSpriteFrameCache)
    {
        s_pSharedSpriteFrameCache = new CCSpriteFrameCache();
        s_pSharedSpriteFrameCache->init();
    }
    return s_pSharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache(void)
{
    // Clears the pointer as well, which is what makes the next sharedSpriteFrameCache call build a
    // new cache. Frames that others have retained outlive this one.
    CC_SAFE_RELEASE_NULL(s_pSharedSpriteFrameCache);
}

bool CCSpriteFrameCache::init(void)
{
    // Lets init be called again on a filled cache: the old containers are given up first and the
    // cache starts empty.
    CC_SAFE_RELEASE(m_pSpriteFrames);
    CC_SAFE_RELEASE(m_pSpriteFramesAliases);
    CC_SAFE_DELETE(m_pLoadedFileNames);
    m_pSpriteFrames = new CCDictionary();
    m_pSpriteFramesAliases = new CCDictionary();
    m_pLoadedFileNames = new std::set<std::string>();
    return true;
}

void CCSpriteFrameCache::addSpriteFramesWithDictionary(CCDictionary* pobDictionary,
                                                       CCTexture2D* pobTexture)
{
    CCDictionary* metadata = dictionaryForKey(pobDictionary, "metadata");
    CCDictionary* frames = dictionaryForKey(pobDictionary, "frames");
    if (!frames)
    {
        return;
    }
    // A sheet without metadata is read as format 0, the layout with a plain number for each field.
    const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    if (format < 0 || format > 3)
    {
        // A layout this cache does not know: no entry could be read right.
        return;
    }

    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element)
    {
        CCDictionary* frameDict = dynamic_cast<CCDictionary*>(element->getObject());
        const std::string name = element->getStrKey();
        // Skipping a known name is what makes the first sheet win, and it also makes loading a
        // sheet twice harmless to frames already handed out. The aliases of a skipped entry are
        // not registered either.
        if (!frameDict || m_pSpriteFrames->objectForKey(name))
        {
            continue;
        }

        CCRect rect;
        bool rotated = false;
        CCPoint offset;
        CCSize originalSize;
        if (format == 0)
        {
            rect = CCRect(number(frameDict, "x"), number(frameDict, "y"), number(frameDict, "width"),
                          number(frameDict, "height"));
            offset = CCPoint(number(frameDict, "offsetX"), number(frameDict, "offsetY"));
            const int ow = frameDict->valueForKey("originalWidth")->intValue();
            const int oh = frameDict->valueForKey("originalHeight")->intValue();
            // The sign is dropped, so an original width of -64 counts as 64. Both values pass
            // through int, which cuts off any fraction.
            originalSize = CCSize(static_cast<float>(std::abs(ow)), static_cast<float>(std::abs(oh)));
        }
        else if (format == 1 || format == 2)
        {
            rect = CCRectFromString(text(frameDict, "frame"));
            // Format 1 differs from format 2 only here: its frames are taken as not rotated,
            // whatever the entry says.
            rotated = format == 2 && frameDict->valueForKey("rotated")->boolValue();
            offset = CCPointFromString(text(frameDict, "offset"));
            originalSize = CCSizeFromString(text(frameDict, "sourceSize"));
        }
        else
        {
            const CCSize spriteSize = CCSizeFromString(text(frameDict, "spriteSize"));
            const CCRect textureRect = CCRectFromString(text(frameDict, "textureRect"));
            // Only the origin comes from textureRect; the size comes from spriteSize. A
            // textureRect at (100, 50) with a spriteSize of 30 by 40 gives the rect (100, 50, 30,
            // 40).
            rect = CCRect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
            rotated = frameDict->valueForKey("textureRotated")->boolValue();
            offset = CCPointFromString(text(frameDict, "spriteOffset"));
            originalSize = CCSizeFromString(text(frameDict, "spriteSourceSize"));

            CCArray* aliases = arrayForKey(frameDict, "aliases");
            if (aliases && aliases->count() > 0)
            {
                // One string object with the frame's name serves all its aliases. Each dictionary
                // entry retains it, so the release after the loop gives up only the reference from
                // new.
                CCString* frameName = new CCString(name);
                CCObject* alias = nullptr;
                CCARRAY_FOREACH(aliases, alias)
                {
                    CCString* aliasName = dynamic_cast<CCString*>(alias);
                    if (aliasName)
                    {
                        m_pSpriteFramesAliases->setObject(frameName, aliasName->getCString());
                    }
                }
                frameName->release();
            }
        }

        CCSpriteFrame* frame = new CCSpriteFrame();
        frame->initWithTexture(pobTexture, rect, rotated, offset, originalSize);
        m_pSpriteFrames->setObject(frame, name);
        // Leaves the dictionary as the sole owner. removeUnusedSpriteFrames relies on this, since
        // it takes a retain count of 1 to mean that nobody else holds the frame.
        frame->release();
    }
}

std::string CCSpriteFrameCache::defaultTextureFileName(const std::string& plist)
{
    const size_t slash = plist.rfind('/');
    const size_t dot = plist.rfind('.');
    // A dot counts only after the last slash. "ui/hero.plist" gives "ui/hero.png", while in
    // "v1.2/hero" the dot belongs to the folder, so the whole path is kept and the result is
    // "v1.2/hero.png".
    const bool dotInFileName = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (dotInFileName ? plist.substr(0, dot) : plist) + ".png";
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist)
{
    // Paths are compared as the caller wrote them, not as resolved, so two spellings of one file
    // count as two sheets.
    if (!pszPlist || m_pLoadedFileNames->count(pszPlist))
    {
        return;
    }

    CCDictionary* dict = readSheet(pszPlist);

    std::string texturePath;
    CCDictionary* metadata = dictionaryForKey(dict, "metadata");
    if (metadata)
    {
        texturePath = metadata->valueForKey("textureFileName")->getCString();
    }
    if (!texturePath.empty())
    {
        // The name in the metadata is relative to the sheet, so it is resolved against the sheet's
        // path and not used as it stands.
        texturePath = CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(texturePath.c_str(), pszPlist);
    }
    else
    {
        texturePath = defaultTextureFileName(pszPlist);
    }

    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    if (texture)
    {
        addSpriteFramesWithDictionary(dict, texture);
        // Recorded only once the texture is there, so a sheet whose texture failed to load is
        // tried again on the next call.
        m_pLoadedFileNames->insert(pszPlist);
    }
    dict->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (!plist || !textureFileName)
    {
        return;
    }
    // The texture comes first, so the sheet is not even read when it fails. This overload and the
    // next neither consult nor fill the set of loaded sheets: each call reads the file again.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (texture)
    {
        addSpriteFramesWithFile(plist, texture);
    }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pobTexture)
{
    if (!pszPlist)
    {
        return;
    }
    CCDictionary* dict = readSheet(pszPlist);
    addSpriteFramesWithDictionary(dict, pobTexture);
    dict->release();
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* pobFrame, const char* pszFrameName)
{
    if (pobFrame && pszFrameName)
    {
        m_pSpriteFrames->setObject(pobFrame, pszFrameName);
    }
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* pszName)
{
    if (!pszName)
    {
        return nullptr;
    }
    // A real frame name takes precedence over an alias of the same spelling. The frame is returned
    // without an added reference, so a caller that keeps it must retain it.
    CCSpriteFrame* frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(pszName));
    if (!frame)
    {
        CCString* key = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(pszName));
        if (key)
        {
            // Aliases are followed one step only. An alias whose frame has been removed gives null
            // until a frame of that name is added again.
            frame = static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(key->m_sString));
        }
    }
    return frame;
}

void CCSpriteFrameCache::removeSpriteFrames(void)
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    // Without this, addSpriteFramesWithFile would take the sheets for loaded and leave the cache
    // empty.
    m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames(void)
{
    bool bRemoved = false;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, element)
    {
        if (element->getObject()->retainCount() == 1)
        {
            // Removing the current element is allowed here because CCDICT_FOREACH fetches the next
            // one beforehand. Aliases of the frame stay registered.
            m_pSpriteFrames->removeObjectForElememt(element);
            bRemoved = true;
        }
    }
    // The sheets those frames came from are no longer whole.
    if (bRemoved)
    {
        m_pLoadedFileNames->clear();
    }
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* pszName)
{
    if (!pszName)
    {
        return;
    }
    CCString* key = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(pszName));
    if (key)
    {
        // Keeps the frame name alive past the alias entry that holds it.
        const std::string frameName = key->m_sString;
        // Removing through an alias takes the real frame too: if "hero" stands for "hero_01", both
        // entries go. Other aliases of "hero_01" stay and then find nothing.
        m_pSpriteFrames->removeObjectForKey(frameName);
        m_pSpriteFramesAliases->removeObjectForKey(pszName);
    }
    else
    {
        m_pSpriteFrames->removeObjectForKey(pszName);
    }
    // Which sheet the frame came from is not recorded.
    m_pLoadedFileNames->clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (!plist)
    {
        return;
    }
    // The sheet is read again to learn its frame names, so an unreadable file removes no frames.
    // Matching is by name alone: a frame that came from elsewhere under a listed name goes as
    // well.
    CCDictionary* dict = readSheet(plist);
    removeSpriteFramesFromDictionary(dict);
    dict->release();
    m_pLoadedFileNames->erase(plist);
}

void CCSpriteFrameCache::removeSpriteFramesFromDictionary(CCDictionary* dictionary)
{
    CCDictionary* frames = dictionaryForKey(dictionary, "frames");
    if (!frames)
    {
        return;
    }
    // Names are gathered first and removed afterwards, and names the cache does not hold are left
    // out.
    std::vector<std::string> names;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(frames, element)
    {
        if (m_pSpriteFrames->objectForKey(element->getStrKey()))
        {
            names.push_back(element->getStrKey());
        }
    }
    for (const std::string& name : names)
    {
        m_pSpriteFrames->removeObjectForKey(name);
    }
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture)
{
    std::vector<std::string> names;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pSpriteFrames, element)
    {
        CCSpriteFrame* frame = static_cast<CCSpriteFrame*>(element->getObject());
        // For a frame that has only a file name, getTexture asks the texture cache, so this
        // comparison can load an image.
        if (frame->getTexture() == texture)
        {
            names.push_back(element->getStrKey());
        }
    }
    // Removal waits until the walk over m_pSpriteFrames is done, so the dictionary does not change
    // under the loop.
    for (const std::string& name : names)
    {
        m_pSpriteFrames->removeObjectForKey(name);
    }
}

NS_CC_END
