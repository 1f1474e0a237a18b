// Sprite frames and the sprite-frame cache: the four sheet formats, aliases,
// loading sheets with their textures, and removal. Sheets and their PNG
// atlases are written into the scratch folder.

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <sys/stat.h>

#include "TextureTestSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCDictionary.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

// Builds property-list sheets as strings, writes them to scratch files and reads them back, so
// that the shared frame cache is fed through the engine's own reader. The text helpers nest: key
// and string pairs go into a frame entry, entries into the frame list, and that list sits beside
// the metadata in the plist body. Cases on the plain fixture mostly pass dictionaries with a null
// texture, while those on the GL fixture load sheet files together with PNGs. Both fixtures work
// on one process-wide cache, so each empties it after every test.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

// The extra text lands inside the metadata dictionary, after the format number; a sheet that names
// its own texture passes textureFileName this way.
std::string metadata(int format, const std::string& extra = "")
{
    return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer>" + extra + "</dict>";
}

// Entries are simply joined by the caller, so a list of several frames is the sum of several
// frame() results.
std::string frames(const std::string& entries)
{
    return "<key>frames</key><dict>" + entries + "</dict>";
}

std::string frame(const std::string& name, const std::string& keys)
{
    return "<key>" + name + "</key><dict>" + keys + "</dict>";
}

// Neither the key nor the value is escaped, so both must be free of XML markup characters.
std::string str(const std::string& key, const std::string& value)
{
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// The size inside textureRect, 30 x 40, deliberately differs from spriteSize, so the cached rect
// comes out as (1, 2, 8, 9). All frames built here share that geometry and are told apart by name
// or pointer. The aliases array is written even when it is empty.
std::string format3(const std::string& name, const std::string& aliases = "")
{
    return frame(name, str("textureRect", "{{1,2},{30,40}}") + str("spriteSize", "{8,9}") +
                           str("spriteOffset", "{0,0}") + str("spriteSourceSize", "{8,9}") +
                           "<key>textureRotated</key><false/>" + "<key>aliases</key><array>" + aliases +
                           "</array>");
}

// Takes a name relative to the scratch folder and returns the full path, which callers pass on to
// load, reload or remove the same sheet.
std::string writeText(const std::string& name, const std::string& text)
{
    const std::string path = scratchFile(name);
    writeFile(path, Bytes(text.begin(), text.end()));
    return path;
}

// Takes a full path, unlike writeText. The yellow fill is not checked by any test; only the
// texture's identity or its size is.
void writePng(const std::string& path, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    writeFile(path, encodeImage(image, "PNG"));
}

// A sheet dictionary read through the engine's property-list reader.
CCDictionary* readSheet(const std::string& path)
{
    return CCDictionary::createWithContentsOfFile(path.c_str());
}

class FrameCacheTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Releases the dictionaries and frames that the test left in the autorelease pool, before
        // the cache gives up its own references.
        CCPoolManager::sharedPoolManager()->pop();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    }

    // Fetched afresh on each use, because the format test purges the singleton midway and a stored
    // pointer would dangle.
    CCSpriteFrameCache* cache() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
};

class FrameCacheGL : public TextureGLTest
{
protected:
    void TearDown() override
    {
        // The base fixture goes last, so that pooled objects and cached frames drop their textures
        // before its teardown runs.
        CCPoolManager::sharedPoolManager()->pop();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureGLTest::TearDown();
    }

    CCSpriteFrameCache* cache() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
};

// One sheet holding a frame called f, with the values the cache must report for it.
struct FormatCase
{
    const char* name;
    std::string sheet;
    CCRect rect;
    bool rotated;
    CCPoint offset;
    CCSize original;
};

} // namespace

TEST_F(FrameCacheTest, SheetFormatsGiveTheirFrames)
{
    // Formats 1 and 2 share this entry, so the format number alone decides whether the rotated
    // flag counts.
    const std::string rotatedFrame = str("frame", "{{4,5},{6,7}}") + str("offset", "{1,-2}") +
                                     str("sourceSize", "{10,12}") + "<key>rotated</key><true/>";
    // The first case stores an original size of -40 x -30 and expects 40 x 30. The second leaves
    // out y and both offsets, which must read as 0.
    const FormatCase cases[] = {
        {"format 0, negative original size",
         metadata(0) + frames(frame("f", "<key>x</key><real>3</real><key>y</key><integer>4</integer>"
                                         "<key>width</key><real>5.5</real><key>height</key><real>6</real>"
                                         "<key>offsetX</key><real>-1</real><key>offsetY</key><real>2</real>"
                                         "<key>originalWidth</key><integer>-40</integer>"
                                         "<key>originalHeight</key><integer>-30</integer>")),
         CCRect(3, 4, 5.5f, 6), false, CCPoint(-1, 2), CCSize(40, 30)},
        {"no metadata reads as format 0",
         frames(frame("f", "<key>x</key><real>1</real><key>width</key><real>2</real>"
                           "<key>height</key><real>3</real><key>originalWidth</key><integer>2</integer>"
                           "<key>originalHeight</key><integer>3</integer>")),
         CCRect(1, 0, 2, 3), false, CCPoint(0, 0), CCSize(2, 3)},
        {"format 1 ignores rotated", metadata(1) + frames(frame("f", rotatedFrame)), CCRect(4, 5, 6, 7), false,
         CCPoint(1, -2), CCSize(10, 12)},
        {"format 2 honours rotated", metadata(2) + frames(frame("f", rotatedFrame)), CCRect(4, 5, 6, 7), true,
         CCPoint(1, -2), CCSize(10, 12)},
        {"format 3 sizes the rect from spriteSize",
         metadata(3) + frames(frame("f", str("textureRect", "{{1,2},{30,40}}") + str("spriteSize", "{8,9}") +
                                             str("spriteOffset", "{3,4}") + str("spriteSourceSize", "{20,21}") +
                                             "<key>textureRotated</key><true/>")),
         CCRect(1, 2, 8, 9), true, CCPoint(3, 4), CCSize(20, 21)},
    };

    int n = 0;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every sheet uses the frame name f, and a name already cached keeps its first frame, so
        // without this purge the later cases would see the first one's values.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        const std::string path = writeText("format-" + std::to_string(n++) + ".plist", plist(c.sheet));
        cache()->addSpriteFramesWithDictionary(readSheet(path), nullptr);
        CCSpriteFrame* f = cache()->spriteFrameByName("f");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->getRect().equals(c.rect));
        // Pixels are held to the same numbers as points, so one point equals one pixel in these
        // tests.
        EXPECT_TRUE(f->getRectInPixels().equals(c.rect));
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_TRUE(f->getOffset().equals(c.offset));
        EXPECT_TRUE(f->getOriginalSize().equals(c.original));
        EXPECT_TRUE(f->getOriginalSizeInPixels().equals(c.original));
    }

    // Unknown formats, missing frame lists and wrong kinds of values add
    // nothing.
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    // The entry for g is well formed for formats 1 and 2, which leaves the unknown format number
    // as the reason it is not added.
    const std::string odd = plist(metadata(7) + frames(frame("g", str("frame", "{{0,0},{1,1}}"))));
    cache()->addSpriteFramesWithDictionary(readSheet(writeText("format-7.plist", odd)), nullptr);
    cache()->addSpriteFramesWithDictionary(readSheet(writeText("no-frames.plist", plist(metadata(1)))), nullptr);
    // The key is present but holds a string where a dictionary belongs.
    const std::string wrongKind = plist(metadata(1) + "<key>frames</key><string>x</string>");
    cache()->addSpriteFramesWithDictionary(readSheet(writeText("wrong-kind.plist", wrongKind)), nullptr);
    cache()->addSpriteFramesWithDictionary(nullptr, nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("g"), nullptr);
}

TEST_F(FrameCacheTest, AliasesFindTheFrameTheyName)
{
    const std::string first =
        plist(metadata(3) + frames(format3("hero", "<string>h1</string><string>h2</string>")));
    // Repeats hero with a new alias and adds one frame the cache has not seen.
    const std::string second = plist(metadata(3) + frames(format3("hero", "<string>h3</string>") + format3("foe")));
    cache()->addSpriteFramesWithDictionary(readSheet(writeText("alias-1.plist", first)), nullptr);
    // Taken before the second sheet is read, so that the pointer comparison below would notice a
    // replaced frame. The pointer is borrowed and is not used after the removal further down.
    CCSpriteFrame* hero = cache()->spriteFrameByName("hero");
    cache()->addSpriteFramesWithDictionary(readSheet(writeText("alias-2.plist", second)), nullptr);

    // The first sheet's frame stays, and the second's aliases for it are
    // not recorded.
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("hero"), hero);
    EXPECT_EQ(cache()->spriteFrameByName("h1"), hero);
    EXPECT_EQ(cache()->spriteFrameByName("h2"), hero);
    EXPECT_EQ(cache()->spriteFrameByName("h3"), nullptr);
    // Shows that the second sheet was read in spite of its duplicate name, not rejected as a
    // whole.
    EXPECT_NE(cache()->spriteFrameByName("foe"), nullptr);

    // Removing by alias removes the frame and that alias; the other alias
    // stays but finds nothing.
    cache()->removeSpriteFrameByName("h1");
    // The alias h1 was resolved to hero first, so the frame's real name stops working as well.
    EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("h1"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("h2"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("foe"), nullptr);
    cache()->removeSpriteFrameByName(nullptr);
    EXPECT_EQ(cache()->spriteFrameByName(nullptr), nullptr);
}

TEST_F(FrameCacheTest, RemovalKeepsFramesInUse)
{
    const std::string sheet = plist(metadata(3) + frames(format3("a") + format3("b") + format3("c")));
    const std::string path = writeText("removal.plist", sheet);
    cache()->addSpriteFramesWithDictionary(readSheet(path), nullptr);

    // Made with new, so the test owns this reference and gives it up at the end. It stands in for
    // an animation that is using frame b.
    CCAnimationFrame* holder = new CCAnimationFrame();
    holder->initWithSpriteFrame(cache()->spriteFrameByName("b"), 1, nullptr);
    // Frames that nobody but the cache refers to are dropped: a and c go, while the holder keeps b
    // alive and cached.
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("b"), holder->getSpriteFrame());
    EXPECT_EQ(cache()->spriteFrameByName("c"), nullptr);

    // Brings a and c back, so that the removal by dictionary has all three names to work on.
    cache()->addSpriteFramesWithDictionary(readSheet(path), nullptr);
    cache()->removeSpriteFramesFromDictionary(readSheet(path));
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
    // Removal by dictionary goes by name alone and does not spare a frame in use, unlike
    // removeUnusedSpriteFrames.
    EXPECT_EQ(cache()->spriteFrameByName("b"), nullptr);
    // The holder's frame outlives its removal from the cache.
    EXPECT_TRUE(holder->getSpriteFrame()->getRect().equals(CCRect(1, 2, 8, 9)));
    holder->release();
}

TEST_F(FrameCacheTest, FramesKeepPointsAndPixelsInStep)
{
    // The file need not exist, because this test never asks the frame for its texture.
    CCSpriteFrame* frame = CCSpriteFrame::create("unused.png", CCRect(1, 2, 3, 4));
    EXPECT_TRUE(frame->getRectInPixels().equals(CCRect(1, 2, 3, 4)));
    // With no original size given, the size of the rect, 3 x 4, is used.
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(CCSize(3, 4)));
    EXPECT_FALSE(frame->isRotated());
    frame->setOffset(CCPoint(5, 6));
    EXPECT_TRUE(frame->getOffsetInPixels().equals(CCPoint(5, 6)));
    // Set in pixels and read back in points, the opposite direction to the offset above. The copy
    // below must then carry this rect, not the one given at creation.
    frame->setRectInPixels(CCRect(7, 8, 9, 10));
    EXPECT_TRUE(frame->getRect().equals(CCRect(7, 8, 9, 10)));

    // The caller owns the result of copy(), hence the release below; the frame from create() is
    // left to the pool.
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(frame->copy());
    EXPECT_NE(copy, frame);
    EXPECT_TRUE(copy->getRect().equals(CCRect(7, 8, 9, 10)));
    EXPECT_TRUE(copy->getOffset().equals(CCPoint(5, 6)));
    EXPECT_EQ(copy->getTextureFilename(), "unused.png");
    copy->release();
}

TEST_F(FrameCacheGL, SheetsLoadWithTheirTexturesOnce)
{
    ::mkdir(scratchFile("sheets").c_str(), 0700);
    const std::string texturePath = scratchFile("sheets/atlas.png");
    writePng(texturePath, 32, 16);
    // The texture name has no folder and must be found beside the sheet, in sheets/.
    const std::string sheet = writeText(
        "sheets/named.plist",
        plist(metadata(3, str("textureFileName", "atlas.png")) + frames(format3("n1") + format3("n2"))));

    cache()->addSpriteFramesWithFile(sheet.c_str());
    // Asking the texture cache for the same path gives back the texture already loaded, so
    // comparing pointers proves which image the frames use.
    CCTexture2D* atlas = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(cache()->spriteFrameByName("n1"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("n1")->getTexture(), atlas);

    // Remembered: removing the frames by dictionary keeps the sheet loaded,
    // so loading it again adds nothing until the file is removed.
    cache()->removeSpriteFramesFromDictionary(readSheet(sheet));
    cache()->addSpriteFramesWithFile(sheet.c_str());
    EXPECT_EQ(cache()->spriteFrameByName("n1"), nullptr);
    // Removing by file also forgets that the sheet was loaded, which lets the next line read it
    // again.
    cache()->removeSpriteFramesFromFile(sheet.c_str());
    cache()->addSpriteFramesWithFile(sheet.c_str());
    EXPECT_NE(cache()->spriteFrameByName("n2"), nullptr);

    cache()->removeSpriteFramesFromTexture(atlas);
    EXPECT_EQ(cache()->spriteFrameByName("n1"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("n2"), nullptr);

    // The two-argument forms take the texture given.
    cache()->removeSpriteFrames();
    // Its name differs from the one in the sheet's metadata, so a match shows that the argument
    // wins.
    const std::string other = scratchFile("sheets/other.png");
    writePng(other, 8, 8);
    cache()->addSpriteFramesWithFile(sheet.c_str(), other.c_str());
    EXPECT_EQ(cache()->spriteFrameByName("n1")->getTexture(),
              CCTextureCache::sharedTextureCache()->addImage(other.c_str()));
}

TEST_F(FrameCacheGL, DefaultTextureNameCutsAtTheFileNamesLastDot)
{
    // The folder's dot must not count: v1.2/sheet pairs with v1.2/sheet.png.
    ::mkdir(scratchFile("v1.2").c_str(), 0700);
    // The sheet has no extension and names no texture. Cutting the whole path at its last dot
    // would leave v1 and look for v1.png.
    const std::string sheet = writeText("v1.2/sheet", plist(metadata(3) + frames(format3("d"))));
    writePng(scratchFile("v1.2/sheet.png"), 16, 16);
    cache()->addSpriteFramesWithFile(sheet.c_str());
    ASSERT_NE(cache()->spriteFrameByName("d"), nullptr);
    // The width of 16 identifies sheet.png.
    EXPECT_EQ(cache()->spriteFrameByName("d")->getTexture()->getPixelsWide(), 16u);

    // Only the final extension is replaced, giving frames.v2.png; a cut at the first dot of the
    // name would give frames.png.
    const std::string dotted = writeText("v1.2/frames.v2.plist", plist(metadata(3) + frames(format3("e"))));
    writePng(scratchFile("v1.2/frames.v2.png"), 8, 8);
    cache()->addSpriteFramesWithFile(dotted.c_str());
    EXPECT_NE(cache()->spriteFrameByName("e"), nullptr);

    // Without a dot there is nothing to cut, so the extension is appended.
    EXPECT_EQ(CCSpriteFrameCache::defaultTextureFileName("noext"), "noext.png");
}

TEST_F(FrameCacheGL, SheetWithoutItsTextureAddsNothingAndIsNotRemembered)
{
    const std::string sheet = writeText("late.plist", plist(metadata(3) + frames(format3("l"))));
    cache()->addSpriteFramesWithFile(sheet.c_str());
    // The load fails as a whole: without late.png the frames are not added even though the sheet
    // itself is readable.
    EXPECT_EQ(cache()->spriteFrameByName("l"), nullptr);

    writePng(scratchFile("late.png"), 4, 4);
    // Succeeds only because the failed attempt left no record of the sheet as loaded.
    cache()->addSpriteFramesWithFile(sheet.c_str());
    EXPECT_NE(cache()->spriteFrameByName("l"), nullptr);

    // A sheet file that cannot be read adds nothing either.
    cache()->addSpriteFramesWithFile(scratchFile("missing.plist").c_str());
    cache()->addSpriteFramesWithFile(nullptr);
}

TEST_F(FrameCacheGL, FrameNamedByFileLoadsItsTextureOnDemand)
{
    const std::string path = scratchFile("on-demand.png");
    writePng(path, 4, 2);
    // Creating the frame records just the path and the rect; the image is loaded by the first
    // getTexture() call.
    CCSpriteFrame* frame = CCSpriteFrame::create(path.c_str(), CCRect(0, 0, 4, 2));
    CCTexture2D* texture = frame->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4u);
    // A missing image still gives a frame, but one whose texture is null.
    EXPECT_EQ(CCSpriteFrame::create(scratchFile("absent.png").c_str(), CCRect(0, 0, 1, 1))->getTexture(), nullptr);

    // Copies share a held texture.
    CCSpriteFrame* held = CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 2, 2));
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(held->copy());
    EXPECT_EQ(copy->getTexture(), texture);
    copy->release();
}
