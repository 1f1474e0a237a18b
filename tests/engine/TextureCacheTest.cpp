/*
 * Drives the shared texture cache against a live GL context. Tests encode small pictures into a
 * scratch directory, load them through the cache, and compare the returned pointers, lookups,
 * retain counts and GL names. Background loads are only delivered while the director's scheduler
 * is being ticked, so those tests queue requests first, then run frames until the pending count
 * reaches zero. The last test runs in a child process, because it judges memory by peak figures
 * that never go down.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CCDirector.h"
#include "CCScheduler.h"
#include "ScratchHome.h"
#include "TextureTestSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// Returns the full path, which the tests use as a lookup key. No test here compares pixels, so one
// flat colour is enough, even for lossy JPEG.
std::string writePicture(const std::string& name, int width = 4, int height = 3,
                         const char* format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    const std::string path = scratchFile(name);
    writeFile(path, encodeImage(image, format));
    return path;
}

// Receives background loads.
class LoadTarget : public CCObject {
public:
    void loaded(CCObject* texture)
    {
        // The pointer is not retained, so it stays usable only while the cache holds the texture.
        // A null delivery would be stored as well, so the size counts every callback, not just
        // successful ones.
        textures.push_back(static_cast<CCTexture2D*>(texture));
    }
    std::vector<CCTexture2D*> textures;
};

class TextureCacheGL : public TextureGLTest {
protected:
    void TearDown() override
    {
        // The pool is emptied before the base class destroys the GL context, so that autoreleased
        // textures can still delete their GL names in it.
        CCPoolManager::sharedPoolManager()->pop();
        TextureGLTest::TearDown();
    }

    // Fetched anew on each call: after a purge the old instance is gone, and the next call has to
    // reach its replacement.
    CCTextureCache* cache() { return CCTextureCache::sharedTextureCache(); }

    // Ticks the director's scheduler, as frames do, until no request is
    // pending (at most a few seconds), recording deliveries per frame.
    void runFramesUntilIdle(LoadTarget* target, std::vector<size_t>* perFrame)
    {
        // A steady clock is not moved by changes to the system time. If the deadline passes, the
        // loop ends with requests still pending and the caller's own checks fail, instead of the
        // test hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (CCTextureCache::pendingAsyncCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            // Comparing sizes around a single update gives the deliveries of that frame alone.
            // Frames in which the loader had nothing ready record 0.
            const size_t before = target->textures.size();
            CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
            perFrame->push_back(target->textures.size() - before);
            // Gives the loader thread time to work; without the pause the loop would spin through
            // thousands of empty frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

}  // namespace

TEST_F(TextureCacheGL, SameFileSameTexture)
{
    const std::string path = writePicture("shared.png");
    // Lets the bare name resolve to the same file as the full path, so both spellings must lead to
    // one cache entry.
    CCFileUtils::sharedFileUtils()->addSearchPath(scratchDir().c_str());

    CCTexture2D* byName = cache()->addImage("shared.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache()->addImage(path.c_str()), byName);
    EXPECT_EQ(cache()->textureForKey("shared.png"), byName);
    // Two addImage calls leave one reference, the cache's own: callers receive a borrowed pointer
    // and must retain it to keep it.
    EXPECT_EQ(byName->retainCount(), 1u);
    EXPECT_EQ(byName->getPixelsWide(), 4u);
    EXPECT_STREQ(cache()->description(), "<CCTextureCache | Number of textures = 1>");

    // Removed by the short name and looked up by the full path, which shows that removal resolves
    // names the same way as loading does.
    cache()->removeTextureForKey("shared.png");
    EXPECT_EQ(cache()->textureForKey(path.c_str()), nullptr);
}

TEST_F(TextureCacheGL, KindsFromTheFileName)
{
    // Upper-case and misleading names still decode through the platform.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The synchronous path accepts all three names. An upper-case .JPG fails in the asynchronous
    // path, as FailedAsyncLoadsAreCountedOffAndReleaseTheirTarget expects.
    const std::string upper = scratchFile("photo.PNG");
    writeFile(upper, encodeImage(image, "PNG"));
    const std::string jpg = scratchFile("photo.JPG");
    writeFile(jpg, encodeImage(image, "JPEG"));
    const std::string noExtension = scratchFile("photo");
    writeFile(noExtension, encodeImage(image, "PNG"));

    EXPECT_NE(cache()->addImage(upper.c_str()), nullptr);
    EXPECT_NE(cache()->addImage(jpg.c_str()), nullptr);
    EXPECT_NE(cache()->addImage(noExtension.c_str()), nullptr);
}

TEST_F(TextureCacheGL, BadFilesAreNotCached)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const Bytes png = encodeImage(image, "PNG");
    const std::string cut = scratchFile("cut.png");
    // Half the bytes still begin with the PNG signature, so the file is recognised but its picture
    // cannot be completed.
    writeFile(cut, truncated(png, png.size() / 2));
    const std::string pvr = scratchFile("cut.pvr");
    // The header takes 52 bytes, so a cut at 60 leaves 8 of the 64 bytes that 4 x 4 pixels of 4
    // bytes need.
    writeFile(pvr, truncated(pvrV2(4, 4, 0x12, 0, Bytes(64, 1), 64), 60));

    EXPECT_EQ(cache()->addImage(cut.c_str()), nullptr);
    EXPECT_EQ(cache()->addImage(pvr.c_str()), nullptr);
    EXPECT_EQ(cache()->addImage(scratchFile("missing.png").c_str()), nullptr);
    EXPECT_EQ(cache()->addPVRImage(scratchFile("missing.pvr").c_str()), nullptr);
    EXPECT_EQ(cache()->textureForKey(cut.c_str()), nullptr);
    // The total catches a failed load stored under any key, not just the one looked up above.
    EXPECT_STREQ(cache()->description(), "<CCTextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheGL, TextureLimitIsEnforced)
{
    GLint limit = 0;
    // The limit depends on the driver, so it is asked for at run time. A height of 1 keeps the
    // pictures small: at a limit of 16384 the widest one is 65536 bytes of RGBA.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    const std::string widest = writePicture("widest.png", limit, 1);
    const std::string tooWide = writePicture("toowide.png", limit + 1, 1);
    CCTexture2D* texture = cache()->addImage(widest.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned int>(limit));
    EXPECT_EQ(cache()->addImage(tooWide.c_str()), nullptr);
    EXPECT_EQ(cache()->textureForKey(tooWide.c_str()), nullptr);
}

TEST_F(TextureCacheGL, PVRFilesGoThroughThePVRLoader)
{
    Bytes data(16, 200);
    const std::string path = scratchFile("small.pvr");
    // 2 x 2 pixels of 4 bytes make exactly the 16 bytes declared.
    writeFile(path, pvrV2(2, 2, 0x12, 0xFF, data, 16));
    CCTexture2D* texture = cache()->addImage(path.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 2u);
    // Getting the same pointer back shows that both entry points share one cache key for the file.
    EXPECT_EQ(cache()->addPVRImage(path.c_str()), texture);
}

TEST_F(TextureCacheGL, RemovalKeepsTexturesOthersHold)
{
    CCTexture2D* kept = cache()->addImage(writePicture("kept.png").c_str());
    CCTexture2D* dropped = cache()->addImage(writePicture("dropped.png").c_str());
    ASSERT_TRUE(kept && dropped);
    kept->retain();  // a sprite, say
    // Read now, because the texture is destroyed by the removal below and its pointer must not be
    // used afterwards.
    const GLuint droppedName = dropped->getName();

    // At this point kept has two references and dropped has only the cache's, which is what marks
    // it as unused.
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey(scratchFile("kept.png").c_str()), kept);
    EXPECT_EQ(cache()->textureForKey(scratchFile("dropped.png").c_str()), nullptr);
    EXPECT_FALSE(glIsTexture(droppedName));

    CCDictionary* snapshot = cache()->snapshotTextures();
    EXPECT_EQ(snapshot->count(), 1u);
    // The snapshot belongs to the caller. Its dictionary retains the textures in it, so without
    // this release the count of 1 expected for kept below would be too high.
    snapshot->release();

    // Removing a texture from the cache gives up only the cache's reference; the one taken by this
    // test keeps the object alive until its own release.
    cache()->removeTexture(kept);
    EXPECT_EQ(cache()->textureForKey(scratchFile("kept.png").c_str()), nullptr);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();

    cache()->addImage(writePicture("again.png").c_str());
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->textureForKey(scratchFile("again.png").c_str()), nullptr);
}

TEST_F(TextureCacheGL, UIImagesWithAndWithoutKey)
{
    Bytes rgba(4 * 4, 255);
    CCImage* image = new CCImage();
    // 2 x 2 pixels at 4 channels of 8 bits give the 16 bytes passed as the length.
    ASSERT_TRUE(image->initWithImageData(rgba.data(), 16, CCImage::kFmtRawData, 2, 2, 8));

    // Without a key nothing can be found again, so each call builds a new texture and hands its
    // single reference to the caller, who must release it.
    CCTexture2D* first = cache()->addUIImage(image, nullptr);
    CCTexture2D* second = cache()->addUIImage(image, nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->retainCount(), 1u);  // the caller's
    first->release();
    second->release();

    // With a key the cache owns the texture, so this pointer is borrowed and is not released here.
    CCTexture2D* keyed = cache()->addUIImage(image, "ui-key");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache()->addUIImage(image, "ui-key"), keyed);
    EXPECT_EQ(cache()->textureForKey("ui-key"), keyed);

    // An image that was never initialised has no pixels to upload; the key must stay free after
    // the failure.
    CCImage* empty = new CCImage();
    EXPECT_EQ(cache()->addUIImage(empty, "empty-key"), nullptr);
    EXPECT_EQ(cache()->textureForKey("empty-key"), nullptr);
    empty->release();
    image->release();
}

TEST_F(TextureCacheGL, AsyncLoadsDeliverOnePerFrame)
{
    const std::vector<std::string> paths = {writePicture("a1.png"), writePicture("a2.png", 5, 5),
                                            writePicture("a3.jpg", 6, 2, "JPEG")};
    LoadTarget* target = new LoadTarget();
    for (const std::string& path : paths) {
        cache()->addImageAsync(path.c_str(), target, callfuncO_selector(LoadTarget::loaded));
    }
    // All three are still pending, even if the loader has already decoded some, because delivery
    // waits for a scheduler update.
    EXPECT_EQ(CCTextureCache::pendingAsyncCount(), 3u);
    // One reference is the test's own and three belong to the pending requests, which keep the
    // target alive until each is settled.
    EXPECT_EQ(target->retainCount(), 4u);
    EXPECT_EQ(cache()->retainCount(), 2u);  // the scheduler runs the delivery

    std::vector<size_t> perFrame;
    runFramesUntilIdle(target, &perFrame);
    ASSERT_EQ(target->textures.size(), 3u);
    // Zero is allowed too, for frames in which the loader was not ready.
    for (size_t delivered : perFrame) EXPECT_LE(delivered, 1u);
    EXPECT_EQ(target->retainCount(), 1u);
    EXPECT_EQ(cache()->retainCount(), 1u);  // unscheduled once idle
    // Matching by index also checks that textures arrive in the order they were requested.
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(cache()->textureForKey(paths[i].c_str()), target->textures[i]);
    }

    // A cached file answers at once.
    cache()->addImageAsync(paths[0].c_str(), target, callfuncO_selector(LoadTarget::loaded));
    // No frame was run since the request, so the callback was made inside addImageAsync itself and
    // nothing was queued.
    EXPECT_EQ(target->textures.size(), 4u);
    EXPECT_EQ(CCTextureCache::pendingAsyncCount(), 0u);
    target->release();
}

TEST_F(TextureCacheGL, FailedAsyncLoadsAreCountedOffAndReleaseTheirTarget)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::green);
    const Bytes png = encodeImage(image, "PNG");
    const std::string cut = scratchFile("async-cut.png");
    // A PNG's signature and first chunk take 8 + 25 = 33 bytes, so 30 bytes end inside that
    // chunk's checksum.
    writeFile(cut, truncated(png, 30));
    // Upper-case .JPG is no kind the loader knows.
    const std::string upperJpg = scratchFile("async.JPG");
    writeFile(upperJpg, encodeImage(image, "JPEG"));
    const std::string good = writePicture("async-good.png");

    LoadTarget* target = new LoadTarget();
    // The good file comes last, so its delivery shows that the three failures before it do not
    // block the queue.
    for (const std::string& path : {cut, upperJpg, scratchFile("async-missing.png"), good}) {
        cache()->addImageAsync(path.c_str(), target, callfuncO_selector(LoadTarget::loaded));
    }
    std::vector<size_t> perFrame;
    runFramesUntilIdle(target, &perFrame);
    EXPECT_EQ(CCTextureCache::pendingAsyncCount(), 0u);
    // Four requests and one callback: a failed load is dropped silently, so a target cannot wait
    // for a call per request.
    ASSERT_EQ(target->textures.size(), 1u);
    EXPECT_EQ(target->textures[0], cache()->textureForKey(good.c_str()));
    EXPECT_EQ(cache()->textureForKey(cut.c_str()), nullptr);
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}

TEST_F(TextureCacheGL, PurgingWithPendingLoadsJoinsTheLoader)
{
    LoadTarget* target = new LoadTarget();
    for (int i = 0; i < 5; ++i) {
        const std::string path = writePicture("pending" + std::to_string(i) + ".png", 64, 64);
        cache()->addImageAsync(path.c_str(), target, callfuncO_selector(LoadTarget::loaded));
    }
    // No frame has run yet, so nothing can have been delivered. The purge must drop the requests
    // and return their five references to the target without calling it.
    CCTextureCache::purgeSharedTextureCache();
    EXPECT_EQ(CCTextureCache::pendingAsyncCount(), 0u);
    EXPECT_EQ(target->retainCount(), 1u);
    EXPECT_TRUE(target->textures.empty());

    // A new cache starts a new loader.
    cache()->addImageAsync(writePicture("after.png").c_str(), target,
                           callfuncO_selector(LoadTarget::loaded));
    std::vector<size_t> perFrame;
    runFramesUntilIdle(target, &perFrame);
    EXPECT_EQ(target->textures.size(), 1u);
    target->release();
}

namespace {

// A WebP of 30 bytes whose extended header declares a canvas of w x h.
Bytes forgedWebp(uint32_t w, uint32_t h)
{
    // The RIFF size of 22 is the 30 bytes less the 8 before the payload, and the chunk size of 10
    // covers four zero bytes and the two 3-byte sides appended below.
    Bytes riff = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t side : {w - 1, h - 1}) {
        // Each side is stored less one, in 24 bits, low byte first: 27377 becomes 27376, or
        // 0x6AF0, written as F0 6A 00.
        for (int shift = 0; shift < 24; shift += 8) riff.push_back(static_cast<unsigned char>(side >> shift));
    }
    return riff;
}

// The process's own figures from /proc, in KB: its virtual size's peak
// (VmPeak) and its resident peak (VmHWM).
long statusKB(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);) {
        // The colon in the key makes the whole field name match. atol skips the blanks before the
        // number and stops at the unit; a missing field gives 0.
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    }
    return 0;
}

}  // namespace

// Thirty bytes whose header declares 2.7 or 6 GB of RGBA (sides within
// 65535, the size over the decoders' 2048 MiB) are refused from the header
// by every way in to the decoders: the image's three entries, by kind and
// by content, and the texture cache's two. Run in a process of its own,
// whose peak sizes tell that no room was made for the picture.
TEST_F(TextureCacheGL, WebpDeclaringAHugePictureIsRefusedByEveryEntry)
{
    // This style starts the test program afresh for the child instead of continuing from a fork,
    // so threads and peak sizes of earlier tests do not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto refuseEverywhere = [this] {
        int entries = 0;
        int refused = 0;
        const long virtualBefore = statusKB("VmPeak");
        const long residentBefore = statusKB("VmHWM");
        // At 4 bytes a pixel these come to 2,738,685,572 and 6,147,912,452 bytes. The second would
        // wrap to 1,852,945,156 in 32 bits, below the limit, so it also catches a size computed
        // too narrowly.
        for (const auto& side : {std::pair<uint32_t, uint32_t>{27377, 25009}, {61457, 25009}}) {
            Bytes bytes = forgedWebp(side.first, side.second);
            const std::string path = scratchFile("huge-" + std::to_string(side.first) + ".webp");
            writeFile(path, bytes);
            CCImage* image = new CCImage();
            const int size = static_cast<int>(bytes.size());
            // The entries run in list order on one image object, so each refusal must leave it fit
            // for the next attempt.
            for (bool ok : {image->initWithImageData(bytes.data(), size, CCImage::kFmtWebp),
                            image->initWithImageData(bytes.data(), size),
                            image->initWithImageFile(path.c_str(), CCImage::kFmtWebp),
                            image->initWithImageFileThreadSafe(path.c_str(), CCImage::kFmtWebp),
                            cache()->addImage(path.c_str()) != nullptr}) {
                ++entries;
                refused += !ok;
            }
            image->release();
            LoadTarget* target = new LoadTarget();
            cache()->addImageAsync(path.c_str(), target, callfuncO_selector(LoadTarget::loaded));
            std::vector<size_t> perFrame;
            runFramesUntilIdle(target, &perFrame);
            ++entries;
            // Counts as refused only if the request was also settled; one still pending at the
            // deadline does not.
            refused += target->textures.empty() && CCTextureCache::pendingAsyncCount() == 0;
            target->release();
        }
        const long virtualMB = (statusKB("VmPeak") - virtualBefore) / 1024;
        const long residentMB = (statusKB("VmHWM") - residentBefore) / 1024;
        std::fprintf(stderr, "%d of %d entries refused; the peaks grew by %ld MB (virtual), %ld MB (resident)\n",
                     refused, entries, virtualMB, residentMB);
        // The virtual allowance leaves room for the loader's thread stack and allocator arenas,
        // yet stays well below the smaller picture's 2.7 GB.
        std::exit(refused == entries && virtualMB < 1024 && residentMB < 200 ? 0 : 1);
    };
    // Two sizes through six entries give 12. Matching the printed line as well as the exit code
    // ensures that none was skipped.
    EXPECT_EXIT(refuseEverywhere(), ::testing::ExitedWithCode(0), "12 of 12 entries refused");
}
