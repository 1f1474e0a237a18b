/*
 * Keeps one texture per full path in a dictionary and fills it either synchronously or through a
 * single background thread. For a background load, the main thread queues a request, the worker
 * decodes it into an image, and a scheduled callback turns one image per frame into a texture,
 * caches it and calls the target. Requests and results cross threads through two queues, each
 * behind its own mutex, while the dictionary, reference counts of targets and the pending count
 * stay on the main thread. The loader must be joined before its queues are freed, which both
 * purging and destruction do through the same function.
 */
#include "textures/CCTextureCache.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "cocoa/CCString.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

namespace {

CCTextureCache* g_sharedTextureCache = nullptr;

// One background load. It is allocated in addImageAsync, travels through the request queue to the
// worker and comes back inside an ImageInfo. discardRequest frees it, after delivery or when the
// loader stops.
struct AsyncStruct
{
    std::string filename;
    CCObject* target;        // retained while the request is pending
    SEL_CallFuncO selector;
    unsigned int maxSide;    // texture limit, read on the main thread
};

// The worker's answer to one request. It owns the request and one reference to the image, so
// whoever takes it off the result queue must release the image, discard the request and delete the
// struct.
struct ImageInfo
{
    AsyncStruct* asyncStruct;
    CCImage* image;          // null when the load failed
    CCImage::EImageFormat imageType;
};

// The background loader: one thread, a request queue and a result queue.
struct AsyncLoader
{
    // Started only after the struct is fully built, because the thread function uses the mutexes
    // and queues at once.
    std::thread thread;
    std::mutex asyncStructQueueMutex;
    std::condition_variable sleepCondition;   // waited on with the request mutex
    std::deque<AsyncStruct*> asyncStructQueue;
    // Written and read under the request mutex, like the request queue itself.
    bool needQuit = false;
    std::mutex imageInfoMutex;
    std::deque<ImageInfo*> imageQueue;
};

// Created by the first background load that misses the cache and null again after stopLoader, so a
// later load starts a fresh thread.
AsyncLoader* s_loader = nullptr;
// Requests handed to the loader and not yet delivered or dropped; main
// thread only.
unsigned int s_nAsyncRefCount = 0;

std::string lowerCased(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The loader's kind test: case-sensitive, anywhere in the path.
CCImage::EImageFormat computeImageFormatType(const std::string& filename)
{
    // Tests run in order and the first hit wins, so a path holding both ".jpg" and ".png" counts
    // as JPEG.
    auto has = [&filename](const char* text) { return filename.find(text) != std::string::npos; };
    if (has(".jpg") || has(".jpeg"))
    {
        return CCImage::kFmtJpg;
    }
    if (has(".png") || has(".PNG"))
    {
        return CCImage::kFmtPng;
    }
    if (has(".tiff") || has(".TIFF"))
    {
        return CCImage::kFmtTiff;
    }
    if (has(".webp") || has(".WEBP"))
    {
        return CCImage::kFmtWebp;
    }
    return CCImage::kFmtUnKnown;
}

// addImage's kind test on the lower-cased path.
CCImage::EImageFormat imageKindForPath(const std::string& lowerPath)
{
    // The order of entries does not matter for TIFF: "photo.tiff" already matches ".tif", and both
    // entries give the same kind.
    static const struct
    {
        const char* extension;
        CCImage::EImageFormat kind;
    } kinds[] = {
        {".png", CCImage::kFmtPng},   {".jpg", CCImage::kFmtJpg},   {".jpeg", CCImage::kFmtJpg},
        {".tif", CCImage::kFmtTiff},  {".tiff", CCImage::kFmtTiff}, {".webp", CCImage::kFmtWebp},
    };
    for (const auto& entry : kinds)
    {
        if (lowerPath.find(entry.extension) != std::string::npos)
        {
            return entry.kind;
        }
    }
    return CCImage::kFmtUnKnown;
}

// Thread body: takes one request at a time, decodes it and queues the outcome until asked to quit.
// It carries the target pointer along but never retains, releases or calls it, since that belongs
// to the main thread.
void loadImage(AsyncLoader* loader)
{
    for (;;)
    {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(loader->asyncStructQueueMutex);
            // The predicate is tested before sleeping and after each wake-up, so a request queued
            // before the thread got here is not missed and a spurious wake-up does no harm.
            loader->sleepCondition.wait(lock, [loader] {
                return loader->needQuit || !loader->asyncStructQueue.empty();
            });
            // Requests still queued at the end are dropped by the cache.
            if (loader->needQuit)
            {
                break;
            }
            request = loader->asyncStructQueue.front();
            loader->asyncStructQueue.pop_front();
        }

        // No lock is held while decoding.
        const CCImage::EImageFormat kind = computeImageFormatType(request->filename);
        CCImage* image = nullptr;
        if (kind != CCImage::kFmtUnKnown)
        {
            image = new CCImage();
            image->setMaxImageSide(request->maxSide);
            if (!image->initWithImageFileThreadSafe(request->filename.c_str(), kind))
            {
                image->release();
                image = nullptr;
            }
        }
        // Failures are queued too, so the main thread counts them off and
        // releases their targets.
        ImageInfo* info = new ImageInfo{request, image, kind};
        // The two mutexes are never held together, so neither side can deadlock on their order.
        std::lock_guard<std::mutex> lock(loader->imageInfoMutex);
        loader->imageQueue.push_back(info);
    }
}

// Balances the retain made in addImageAsync. Must run on the main thread, as the release may
// destroy the target.
void discardRequest(AsyncStruct* request)
{
    CC_SAFE_RELEASE(request->target);
    delete request;
}

// Ends the loader thread and drops everything still queued. Main thread.
void stopLoader()
{
    if (!s_loader)
    {
        return;
    }
    {
        // The flag is set under the mutex the worker waits with. Otherwise the worker could test
        // the flag, miss the change and the notification, and then sleep forever, hanging the join
        // below.
        std::lock_guard<std::mutex> lock(s_loader->asyncStructQueueMutex);
        s_loader->needQuit = true;
    }
    s_loader->sleepCondition.notify_all();
    // Waits for a decode in progress to finish. Its result still reaches the result queue and is
    // dropped below; after the join no other thread uses the queues, so they are walked without
    // locks.
    s_loader->thread.join();

    for (AsyncStruct* request : s_loader->asyncStructQueue)
    {
        discardRequest(request);
    }
    for (ImageInfo* info : s_loader->imageQueue)
    {
        CC_SAFE_RELEASE(info->image);
        discardRequest(info->asyncStruct);
        delete info;
    }
    delete s_loader;
    s_loader = nullptr;
    // The dropped requests will never be delivered, so the count restarts at zero. The next
    // addImageAsync then schedules the callback again.
    s_nAsyncRefCount = 0;
}

// A reported limit of 0 is replaced by 65535, so that images are not all refused for being larger
// than zero. Called on the main thread; the worker gets the value through its request.
unsigned int currentTextureLimit()
{
    const unsigned int limit = ccMaxTextureSize();
    return limit > 0 ? limit : 65535u;
}

} // namespace

CCTextureCache::CCTextureCache()
{
    m_pTextures = new CCDictionary();
}

CCTextureCache::~CCTextureCache()
{
    // Does nothing when purgeSharedTextureCache has already stopped the loader.
    stopLoader();
    CC_SAFE_RELEASE(m_pTextures);
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!g_sharedTextureCache)
    {
        g_sharedTextureCache = new CCTextureCache();
    }
    return g_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    CCTextureCache* cache = g_sharedTextureCache;
    // Cleared before the release, so a sharedTextureCache call made from here on creates a new
    // cache instead of returning the one being dropped.
    g_sharedTextureCache = nullptr;
    if (!cache)
    {
        return;
    }
    // The scheduler holds the cache while deliveries are pending: stop them
    // here, or the purged cache would live on and take the next cache's
    // results.
    if (s_nAsyncRefCount > 0)
    {
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CCTextureCache::addImageAsyncCallBack), cache);
    }
    stopLoader();
    // Drops the reference from creation. Anyone who retained the cache keeps it alive, but its
    // loader is already stopped.
    cache->release();
}

const char* CCTextureCache::description()
{
    // The string belongs to an autoreleased CCString, so callers must copy the text if they need
    // it beyond the current pool.
    return CCString::createWithFormat("<CCTextureCache | Number of textures = %u>",
                                      m_pTextures->count())
        ->getCString();
}

CCDictionary* CCTextureCache::snapshotTextures()
{
    // The snapshot holds its own references to the textures. While it lives, removeUnusedTextures
    // sees counts above one and keeps them.
    CCDictionary* snapshot = new CCDictionary();
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element)
    {
        snapshot->setObject(element->getObject(), element->getStrKey());
    }
    return snapshot;
}

unsigned int CCTextureCache::pendingAsyncCount()
{
    return s_nAsyncRefCount;
}

void CCTextureCache::addImageAsync(const char* path, CCObject* target, SEL_CallFuncO selector)
{
    CCAssert(path != nullptr, "a file to load");
    if (!path)
    {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPath));
    if (texture)
    {
        // On a cache hit the callback runs right here, before addImageAsync returns, so callers
        // must be ready for it at once.
        if (target && selector)
        {
            (target->*selector)(texture);
        }
        return;
    }

    if (!s_loader)
    {
        s_loader = new AsyncLoader();
        s_loader->thread = std::thread(loadImage, s_loader);
    }
    // Only the step from zero to one pending request schedules the callback. Further requests
    // share it until the count falls back to zero. Interval 0 means every frame.
    if (s_nAsyncRefCount == 0)
    {
        CCDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(CCTextureCache::addImageAsyncCallBack), this, 0, false);
    }
    ++s_nAsyncRefCount;

    // Keeps the target alive until its result is delivered or dropped, even if its owner lets go
    // of it meanwhile.
    CC_SAFE_RETAIN(target);
    AsyncStruct* request = new AsyncStruct{fullPath, target, selector, currentTextureLimit()};
    {
        std::lock_guard<std::mutex> lock(s_loader->asyncStructQueueMutex);
        s_loader->asyncStructQueue.push_back(request);
    }
    s_loader->sleepCondition.notify_one();
}

// Handles at most one result per call, which spreads texture uploads over frames: five finished
// images take five frames.
void CCTextureCache::addImageAsyncCallBack(float dt)
{
    CC_UNUSED_PARAM(dt);
    if (!s_loader)
    {
        return;
    }
    ImageInfo* info = nullptr;
    {
        // The lock covers only the pop. The upload and callback below run without it, so the
        // worker can go on queuing results and the callback may itself call into the cache.
        std::lock_guard<std::mutex> lock(s_loader->imageInfoMutex);
        if (s_loader->imageQueue.empty())
        {
            return;
        }
        info = s_loader->imageQueue.front();
        s_loader->imageQueue.pop_front();
    }

    AsyncStruct* request = info->asyncStruct;
    CCTexture2D* texture = nullptr;
    if (info->image)
    {
        texture = new CCTexture2D();
        if (texture->initWithImage(info->image))
        {
            m_pTextures->setObject(texture, request->filename);
            // Autorelease rather than release, so the texture outlives the callback even if the
            // callback removes it from the cache.
            texture->autorelease();
        }
        else
        {
            texture->release();
            texture = nullptr;
        }
        info->image->release();
    }
    if (texture && request->target && request->selector)
    {
        (request->target->*request->selector)(texture);
    }
    // Only now may the target go: it had to survive its own callback.
    discardRequest(request);
    delete info;

    // The callback may have purged the cache, which sets the count to zero. The first test then
    // prevents an unsigned wrap-around and also keeps this branch from using a cache that may be
    // destroyed.
    if (s_nAsyncRefCount > 0 && --s_nAsyncRefCount == 0)
    {
        CCDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(CCTextureCache::addImageAsyncCallBack), this);
    }
}

CCTexture2D* CCTextureCache::addImage(const char* path)
{
    CCAssert(path != nullptr, "a file to load");
    if (!path)
    {
        return nullptr;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path);
    if (fullPath.empty())
    {
        return nullptr;
    }
    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPath));
    if (texture)
    {
        return texture;
    }

    const std::string lowerPath = lowerCased(fullPath);
    // Also catches compressed names such as "a.pvr.gz". These go to the PVR loader, which reads
    // the file itself.
    if (lowerPath.find(".pvr") != std::string::npos)
    {
        return addPVRImage(fullPath.c_str());
    }
    const CCImage::EImageFormat kind = imageKindForPath(lowerPath);

    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    // The upper bound is the largest int, because the length is cast to int for the decoder. A
    // buffer that came with size zero is still freed.
    if (!bytes || size == 0 || size > 0x7FFFFFFFul)
    {
        delete[] bytes;
        return nullptr;
    }
    CCImage* image = new CCImage();
    // Images the GL could not take are refused before they are decoded.
    image->setMaxImageSide(currentTextureLimit());
    const bool decoded = image->initWithImageData(bytes, static_cast<int>(size), kind, 0, 0, 8);
    delete[] bytes;

    if (decoded)
    {
        texture = new CCTexture2D();
        if (texture->initWithImage(image))
        {
            m_pTextures->setObject(texture, fullPath);
            // The dictionary now holds the only reference, so the returned pointer lasts as long
            // as the entry unless the caller retains it.
            texture->release();
        }
        else
        {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path)
{
    CCAssert(path != nullptr, "a file to load");
    if (!path)
    {
        return nullptr;
    }
    // The key is the path exactly as passed in. addImage passes a full path, so its own lookup
    // finds the entry next time.
    const std::string key(path);
    CCTexture2D* texture = static_cast<CCTexture2D*>(m_pTextures->objectForKey(key));
    if (texture)
    {
        return texture;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(key.c_str());
    texture = new CCTexture2D();
    if (texture->initWithPVRFile(fullPath.c_str()))
    {
        m_pTextures->setObject(texture, key);
        texture->autorelease();
        return texture;
    }
    texture->release();
    return nullptr;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    CCAssert(image != nullptr, "an image");
    std::string forKey;
    if (key)
    {
        forKey = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
        CCTexture2D* cached = static_cast<CCTexture2D*>(m_pTextures->objectForKey(forKey));
        // An existing entry wins: the image passed in is then ignored.
        if (cached)
        {
            return cached;
        }
    }
    CCTexture2D* texture = new CCTexture2D();
    // A texture without pixels is never handed out or cached.
    if (!texture->initWithImage(image))
    {
        texture->release();
        return nullptr;
    }
    if (key)
    {
        m_pTextures->setObject(texture, forKey);
        texture->autorelease();
    }
    // Without a key the reference from new passes to the caller, who must release it.
    return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (!key)
    {
        return nullptr;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(key);
    return static_cast<CCTexture2D*>(m_pTextures->objectForKey(fullPath));
}

void CCTextureCache::removeAllTextures()
{
    // Drops only the cache's references; textures retained elsewhere live on, but a later load of
    // the same file makes a second texture.
    m_pTextures->removeAllObjects();
}

void CCTextureCache::removeUnusedTextures()
{
    // Collect first, then remove: removing while walking the dictionary
    // would invalidate the walk.
    std::vector<std::string> unused;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element)
    {
        // One reference means the dictionary alone holds it. A texture still waiting in an
        // autorelease pool counts two and is kept until a later call.
        if (element->getObject()->retainCount() == 1)
        {
            unused.push_back(element->getStrKey());
        }
    }
    for (const std::string& key : unused)
    {
        m_pTextures->removeObjectForKey(key);
    }
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    if (!texture)
    {
        return;
    }
    // One texture may be stored under several keys, so every key that maps to it is removed.
    CCArray* keys = m_pTextures->allKeysForObject(texture);
    if (keys)
    {
        m_pTextures->removeObjectsForKeys(keys);
    }
}

void CCTextureCache::removeTextureForKey(const char* textureKeyName)
{
    if (!textureKeyName)
    {
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(textureKeyName);
    m_pTextures->removeObjectForKey(fullPath);
}

void CCTextureCache::reloadAllTextures()
{
}

void CCTextureCache::dumpCachedTextureInfo()
{
    unsigned int count = 0;
    unsigned long long bytes = 0;
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pTextures, element)
    {
        CCTexture2D* texture = static_cast<CCTexture2D*>(element->getObject());
        bytes += static_cast<unsigned long long>(texture->getPixelsWide()) * texture->getPixelsHigh() *
                 texture->bitsPerPixelForFormat() / 8;
        ++count;
    }
    (void)count;
    (void)bytes;
}

NS_CC_END
