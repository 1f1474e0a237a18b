// The glyph cache of a font: code-to-position map, character map, container,
// and the outline and polygon glyphs that have nothing to draw.

#include <gtest/gtest.h>

#include "TestFonts.h"

#include <type_traits>

#include "FTCharToGlyphIndexMap.h"
#include "FTCharmap.h"
#include "FTFace.h"
#include "FTGlyphContainer.h"
#include "FTOutlineGlyph.h"
#include "FTPolygonGlyph.h"
#include "shaders/ccGLStateCache.h"

namespace {

const velmora::test::FontFile kDejaVu{"DejaVu Sans"};
const velmora::test::FontFile kLiberation{"Liberation Sans"};

TEST(FTCharToGlyphIndexMapTest, StoresCodesOfAllUnicodeAndRefusesTheRest)
{
    FTCharToGlyphIndexMap map;
    // Position 0 means "not found", which is why the positions stored below start at 1.
    EXPECT_EQ(map.find('A'), 0);

    // The codes sit on both sides of the one-byte and two-byte limits and at the last Unicode
    // code; 0 is a valid key too.
    const unsigned long kept[] = {0, 'A', 255, 256, 65535, 65536, 0x1F600, 0x10FFFF};
    long position = 1;
    for (unsigned long code : kept) EXPECT_TRUE(map.insert(code, position++)) << code;
    position = 1;
    for (unsigned long code : kept) EXPECT_EQ(map.find(code), position++) << code;
    EXPECT_EQ(map.find('B'), 0);

    // Beyond Unicode there is no bucket: nothing stored, nothing read outside.
    for (unsigned long code : {0x110000ul, 0xFFFFFFFFul})
    {
        // 0x110000 is the first code after 0x10FFFF. The refusal shows in the result of insert,
        // and find answers as for a missing code.
        EXPECT_FALSE(map.insert(code, 7)) << code;
        EXPECT_EQ(map.find(code), 0) << code;
    }

    map.clear();
    for (unsigned long code : kept) EXPECT_EQ(map.find(code), 0) << code;
    // A cleared map must take new codes, not just forget the old ones.
    EXPECT_TRUE(map.insert('A', 3));
    EXPECT_EQ(map.find('A'), 3);
}

class GlyphContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a face
        // that did not open or take its size.
        ASSERT_EQ(face.Error(), 0);
        face.Size(48, 72);
        ASSERT_EQ(face.Error(), 0);
    }

    // An outline glyph of the code as the outline font would make it.
    FTGlyph* makeGlyph(unsigned int code, FTGlyphContainer& container)
    {
        // The code goes through the container's current character map, so the same code may load
        // another glyph after CharMap. The slot belongs to the face and is overwritten by the next
        // load.
        FT_GlyphSlot slot = face.Glyph(container.FontIndex(code), FT_LOAD_NO_HINTING);
        return slot ? new FTOutlineGlyph(slot, 0.0f, true) : nullptr;
    }

    // Containers are locals that hold the address of this face; as a fixture member it outlives
    // them.
    FTFace face{kDejaVu};
};

TEST_F(GlyphContainerTest, CachesGlyphsByCode)
{
    FTGlyphContainer container(&face);
    EXPECT_EQ(container.Error(), 0);
    EXPECT_EQ(container.Glyph('A'), nullptr);
    EXPECT_EQ(container.Glyph(0), nullptr);
    EXPECT_EQ(container.FontIndex('A'), FT_Get_Char_Index(*face.Face(), 'A'));
    EXPECT_EQ(container.FontIndex(0x20AC), FT_Get_Char_Index(*face.Face(), 0x20AC));

    FTGlyph* a = makeGlyph('A', container);
    FTGlyph* euro = makeGlyph(0x20AC, container);
    // The container owns the glyph from here on, so the test keeps only a borrowed pointer and
    // never deletes it.
    container.Add(a, 'A');
    container.Add(euro, 0x20AC);
    EXPECT_EQ(container.Glyph('A'), a);
    EXPECT_EQ(container.Glyph(0x20AC), euro);
    EXPECT_EQ(container.Glyph('B'), nullptr);
    EXPECT_GT(container.BBox('A').Upper().Y(), 20.0);
    EXPECT_EQ(container.BBox('B').Upper().X(), 0.0);

    // Advance: the glyph's own advance plus the kerning towards the next code.
    float kern = face.KernAdvance(container.FontIndex('A'), container.FontIndex(0x20AC)).Xf();
    // A next code of 0 stands for no follower, so no kerning is added.
    EXPECT_FLOAT_EQ(container.Advance('A', 0), a->Advance());
    EXPECT_FLOAT_EQ(container.Advance('A', 0x20AC), a->Advance() + kern);

    // Rendering without a render context draws nothing but still advances.
    unsigned int draws = cocos2d::g_uNumberOfDraws;
    FTPoint moved = container.Render('A', 0, FTPoint(5, 5), 0, nullptr);
    // The result is the advance alone, not the new pen position: the 5 passed in does not appear
    // in it.
    EXPECT_FLOAT_EQ(moved.Xf(), a->Advance());
    EXPECT_EQ(cocos2d::g_uNumberOfDraws, draws);

    // A glyph that failed to load earlier leaves the face's error set; that
    // must not stop the cached glyphs from drawing and advancing.
    ASSERT_EQ(face.Glyph(face.GlyphCount() + 10, FT_LOAD_NO_HINTING), nullptr);
    ASSERT_NE(face.Error(), 0);
    EXPECT_FLOAT_EQ(container.Render('A', 0, FTPoint(), 0, nullptr).Xf(), a->Advance());
}

TEST_F(GlyphContainerTest, CodesBeyondUnicodeAreNotCached)
{
    FTGlyphContainer container(&face);
    FTGlyph* glyph = makeGlyph('A', container);
    // The container takes the glyph and, having no place for it, frees it.
    container.Add(glyph, 0x110000);
    EXPECT_EQ(container.Glyph(0x110000), nullptr);
    EXPECT_EQ(container.Advance(0x110000, 0), 0.0f);
    FTPoint moved = container.Render(0x110000, 'A', FTPoint(), 0, nullptr);
    EXPECT_EQ(moved.X(), 0.0);
}

TEST_F(GlyphContainerTest, SwitchingTheCharacterMapForgetsCachedCodes)
{
    FT_Face ftFace = *face.Face();
    // FT_ENCODING_NONE doubles as "none found": it stays only if no map differs in encoding from
    // the current one.
    FT_Encoding other = FT_ENCODING_NONE;
    for (int i = 0; i < ftFace->num_charmaps; i++)
    {
        if (ftFace->charmaps[i]->encoding != ftFace->charmap->encoding) other = ftFace->charmaps[i]->encoding;
    }
    ASSERT_NE(other, FT_ENCODING_NONE) << "the test font needs two character maps";
    FT_Encoding first = ftFace->charmap->encoding;

    FTGlyphContainer container(&face);
    container.Add(makeGlyph('A', container), 'A');
    ASSERT_NE(container.Glyph('A'), nullptr);

    // The current map, or one the face lacks, changes nothing.
    EXPECT_TRUE(container.CharMap(first));
    EXPECT_EQ(container.Error(), 0);
    EXPECT_FALSE(container.CharMap(FT_ENCODING_SJIS));
    EXPECT_NE(container.Error(), 0);
    // A refused map sets the error but leaves the old map in force, so the cached glyph still fits
    // its code.
    EXPECT_NE(container.Glyph('A'), nullptr);

    EXPECT_TRUE(container.CharMap(other));
    EXPECT_EQ(container.Error(), 0);
    // The same code may name a different glyph in the new map, so glyphs cached under the old one
    // must go.
    EXPECT_EQ(container.Glyph('A'), nullptr);
    FTGlyph* again = makeGlyph('A', container);
    container.Add(again, 'A');
    EXPECT_EQ(container.Glyph('A'), again);
}

TEST(FTCharmapTest, FaceWithoutCharacterMapsReportsIt)
{
    FTFace face(kLiberation);
    ASSERT_EQ(face.Error(), 0);
    FT_Face ftFace = *face.Face();
    // Hide the maps, as a face that has none.
    FT_CharMap* maps = ftFace->charmaps;
    FT_CharMap selected = ftFace->charmap;
    int count = ftFace->num_charmaps;
    ftFace->charmap = nullptr;
    ftFace->num_charmaps = 0;
    {
        // This block ends before the maps are put back, so both objects only see a face without
        // any.
        FTCharmap charmap(&face);
        EXPECT_EQ(charmap.Error(), FTCharmap::kNoCharacterMap);
        // Index 0 is FreeType's missing-glyph index.
        EXPECT_EQ(charmap.FontIndex('A'), 0u);
        FTGlyphContainer container(&face);
        EXPECT_EQ(container.Error(), FTCharmap::kNoCharacterMap);
    }
    // FreeType releases the maps through these fields when the face is closed, so they have to be
    // restored before face goes out of scope.
    ftFace->charmaps = maps;
    ftFace->num_charmaps = count;
    ftFace->charmap = selected;
}

TEST_F(GlyphContainerTest, GlyphsWithNothingToDrawStillAdvance)
{
    FT_GlyphSlot slot = face.Glyph(FT_Get_Char_Index(*face.Face(), ' '), FT_LOAD_NO_HINTING);
    ASSERT_NE(slot, nullptr);
    // FreeType gives advances in 26.6 fixed point, 64 units to the pixel: 960 would be 15 pixels.
    float spaceAdvance = slot->advance.x / 64.0f;
    ASSERT_GT(spaceAdvance, 0.0f);
    FTOutlineGlyph outlineSpace(slot, 1.0f, true);
    FTPolygonGlyph polygonSpace(slot, 1.0f, true);

    // Two outline points: too few to draw.
    FT_Vector points[2] = {{0, 0}, {640, 640}};
    // Tag 1 marks a point on the curve. The contour end below is the index of its last point, 1
    // for two points.
    char tags[2] = {1, 1};
    short ends[1] = {1};
    // A shallow copy of the space's slot: it keeps the advance, while the outline is pointed at
    // the local arrays without touching the face's own slot.
    FT_GlyphSlotRec thin = *slot;
    thin.outline.n_points = 2;
    thin.outline.n_contours = 1;
    thin.outline.points = points;
    thin.outline.tags = tags;
    thin.outline.contours = ends;
    FTOutlineGlyph outlineThin(&thin, 0.0f, false);
    FTPolygonGlyph polygonThin(&thin, 0.0f, false);

    // Not an outline at all: error 20.
    FT_GlyphSlotRec bitmap = *slot;
    // Only the format changes, so the advance can still be read although the glyph reports an
    // error.
    bitmap.format = FT_GLYPH_FORMAT_BITMAP;
    FTOutlineGlyph outlineBitmap(&bitmap, 0.0f, false);
    FTPolygonGlyph polygonBitmap(&bitmap, 0.0f, false);

    struct Case
    {
        const char* name;
        FTGlyph* glyph;
        int error;
    };
    const Case cases[] = {
        {"outline space", &outlineSpace, 0},   {"polygon space", &polygonSpace, 0},
        {"outline thin", &outlineThin, 0},     {"polygon thin", &polygonThin, 0},
        {"outline bitmap", &outlineBitmap, 20}, {"polygon bitmap", &polygonBitmap, 20},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.glyph->Error(), c.error) << c.name;
        EXPECT_FLOAT_EQ(c.glyph->Advance(), spaceAdvance) << c.name;
        // The engine's counter is compared before and after the call, which catches a draw that
        // leaves no other trace here.
        unsigned int draws = cocos2d::g_uNumberOfDraws;
        const FTPoint& advance = c.glyph->Render(FTPoint(10, 10), 0);
        EXPECT_FLOAT_EQ(advance.Xf(), spaceAdvance) << c.name;
        EXPECT_EQ(cocos2d::g_uNumberOfDraws, draws) << c.name;
    }
}

}  // namespace
