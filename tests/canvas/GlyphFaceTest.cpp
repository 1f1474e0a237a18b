/*
 * Tests the font-face classes from the ground up: points, boxes, containers and string decoding
 * first, then faces with their sizes and kerning, and last the shutdown of the registry that
 * closes faces. Expected metrics and kerning are computed from FreeType on the same handle instead
 * of being written down as constants, so they follow whichever build of the font is installed.
 * That handle holds the current size, which the wrapper and direct FreeType calls share, so a size
 * has to be set before the two are compared. Failures are read back through Error(), which
 * reflects the latest operation.
 */
#include <gtest/gtest.h>

#include "TestFonts.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FTBBox.h"
#include "FTCleanup.h"
#include "FTFace.h"
#include "FTLibrary.h"
#include "FTList.h"
#include "FTPoint.h"
#include "FTSize.h"
#include "FTUnicode.h"
#include "FTVector.h"
#include "ScratchHome.h"

namespace {

// Kerning tests depend on this font having kerning data with a negative A-V pair; another font
// would need the same.
const velmora::test::FontFile kSans{"Liberation Sans"};
const velmora::test::FontFile kDejaVu{"DejaVu Sans"};

// A file that cannot be opened gives an empty vector, with no error raised here.
std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream closes when the function returns, so the data is on disk before the caller opens the
// path. A size of 0 still creates the file, which is how the empty font is made.
std::string WriteScratch(const std::string& name, const unsigned char* data, size_t size) {
    const std::string path = velmora::test::scratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Unfitted kerning is scaled to the face's current size but not rounded to whole pixels. It comes
// in 26.6 fixed point, so -342 becomes -342 / 64 = -5.34375. Dividing by 64 is exact for such
// small values, which lets callers compare with plain equality.
FTPoint LiveKerning(FT_Face face, unsigned l, unsigned r) {
    FT_Vector v;
    EXPECT_EQ(0, FT_Get_Kerning(face, l, r, FT_KERNING_UNFITTED, &v));
    return FTPoint(static_cast<float>(v.x) / 64.0f, static_cast<float>(v.y) / 64.0f, 0.0);
}

}  // namespace

TEST(GlyphPoint, ArithmeticAndNormalise) {
    FTPoint a(1, 2, 3);
    a += FTPoint(1, 1, 1);
    EXPECT_EQ(FTPoint(2, 3, 4), a);
    EXPECT_EQ(FTPoint(1, 2, 3), a - FTPoint(1, 1, 1));
    EXPECT_EQ(FTPoint(4, 6, 8), a * 2.0);
    // Near 4 a float cannot represent a step of 0.0000001, so this holds only if coordinates are
    // kept as doubles and compared without a wider tolerance.
    EXPECT_NE(FTPoint(2, 3, 4.0000001), a);

    EXPECT_EQ(FTPoint(0.6, 0.8, 0), FTPoint(3, 4, 0).Normalise());
    // A zero vector has no length to divide by; a division would give NaN, which never compares
    // equal.
    EXPECT_EQ(FTPoint(0, 0, 0), FTPoint(0, 0, 0).Normalise());
}

TEST(GlyphBBox, MergeMoveAndValidity) {
    FTBBox a(0, 0, 0, 2, 3, 0);
    // Merging takes the smaller lower and larger upper value on each axis: x runs from min(0, -1)
    // = -1 to max(2, 1) = 2, y from min(0, 1) = 0 to max(3, 5) = 5.
    a |= FTBBox(-1, 1, 0, 1, 5, 0);
    EXPECT_EQ(FTPoint(-1, 0, 0), a.Lower());
    EXPECT_EQ(FTPoint(2, 5, 0), a.Upper());
    a += FTPoint(10, 20, 0);
    EXPECT_EQ(FTPoint(9, 20, 0), a.Lower());
    EXPECT_EQ(FTPoint(12, 25, 0), a.Upper());
    EXPECT_TRUE(a.IsValid());
    EXPECT_TRUE(FTBBox().IsValid());
    a.Invalidate();
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(FTPoint(1, 1, 1), a.Lower());
}

TEST(GlyphContainers, VectorGrowsAndKeepsElements) {
    FTVector<int> v;
    EXPECT_EQ(0u, v.capacity());
    v.push_back(7);
    EXPECT_EQ(256u, v.capacity());
    // The 257th element forces the step from 256 to 512, so the later reads prove that elements
    // were carried over to the new storage.
    for (int i = 1; i < 300; ++i) v.push_back(i * 3);
    EXPECT_EQ(512u, v.capacity());
    EXPECT_EQ(7, v[0]);
    EXPECT_EQ(299 * 3, v[299]);
    v.reserve(1500);
    // Capacity keeps doubling until the request fits: 512, 1024, 2048 for 1500.
    EXPECT_EQ(2048u, v.capacity());
    EXPECT_EQ(299 * 3, v[299]);
    FTVector<int> copy(v);
    EXPECT_EQ(300u, copy.size());
    EXPECT_EQ(42, copy[14]);
    v.clear();
    EXPECT_EQ(0u, v.size());
    // Clearing gives the storage back as well, unlike std::vector, which keeps its capacity.
    EXPECT_EQ(0u, v.capacity());
}

TEST(GlyphContainers, ListKeepsAddresses) {
    FTList<FTPoint> list;
    list.push_back(FTPoint(1, 0, 0));
    FTPoint* first = &list.front();
    for (int i = 2; i <= 1000; ++i) list.push_back(FTPoint(i, 0, 0));
    // Callers may hold pointers to elements, so 999 further insertions must not move the first
    // one.
    EXPECT_EQ(first, &list.front());
    EXPECT_EQ(1000u, list.size());
    EXPECT_EQ(FTPoint(1000, 0, 0), list.back());
    double sum = 0;
    for (FTPoint& p : list) sum += p.X();
    EXPECT_EQ(500500.0, sum);
}

TEST(GlyphUnicode, DecodesUtf8) {
    struct Case {
        const char* bytes;
        std::vector<unsigned> codes;
    } cases[] = {
        {"A", {0x41}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"a\xC3\xA9z", {0x61, 0xE9, 0x7A}},
        {"\xF0\x9F\x98\x80!", {0x1F600, 0x21}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> got;
        // A code of 0 marks the end, so the empty string yields no codes. The bytes E2 82 AC give
        // (0x2 << 12) | (0x02 << 6) | 0x2C = 0x20AC.
        for (FTUnicodeStringItr<char> it(c.bytes); *it; ++it) got.push_back(*it);
        EXPECT_EQ(c.codes, got) << c.bytes;
    }
}

TEST(GlyphUnicode, TruncatedSequenceStopsAtTerminator) {
    // A lead byte promising three bytes, cut short: the reader must not step
    // over the terminator into what follows.
    const char bytes[] = {'\xE2', '\x82', '\0', 'X', 'Y', '\0'};
    FTUnicodeStringItr<char> it(bytes);
    // The two bytes of the cut sequence together become one replacement character, U+FFFD, not one
    // for each byte.
    EXPECT_EQ(0xFFFDu, *it);
    ++it;
    EXPECT_EQ(0u, *it);
    EXPECT_EQ(bytes + 2, it.getBufferFromHere());
    // Advancing at the terminator must leave the iterator where it is.
    ++it;
    EXPECT_EQ(bytes + 2, it.getBufferFromHere());
}

TEST(GlyphUnicode, WideStringsOneCodePerElement) {
    std::vector<unsigned> got;
    // U+1F600 fits one element only where wchar_t has 32 bits; with 16 bits the literal would need
    // a surrogate pair.
    for (FTUnicodeStringItr<wchar_t> it(L"a\x20AC\x1F600"); *it; ++it) got.push_back(*it);
    EXPECT_EQ((std::vector<unsigned>{0x61, 0x20AC, 0x1F600}), got);
}

TEST(GlyphFace, OpensFromFileAndMemory) {
    EXPECT_NE(nullptr, FTLibrary::Instance());
    FTFace face(kSans);
    ASSERT_EQ(0, face.Error());
    ASSERT_NE(nullptr, face.Face());
    EXPECT_EQ(static_cast<unsigned>((*face.Face())->num_glyphs), face.GlyphCount());
    EXPECT_TRUE(face.HasKerning());

    const std::vector<unsigned char> bytes = ReadFile(kDejaVu);
    // FreeType reads a memory font from the buffer it was given, so the bytes must outlive the
    // face. Declared first, they are destroyed last.
    FTFace memFace(bytes.data(), bytes.size());
    ASSERT_EQ(0, memFace.Error());
    ASSERT_EQ(memFace.CharMapCount(), static_cast<unsigned>((*memFace.Face())->num_charmaps));
    FT_Encoding* list = memFace.CharMapList();
    ASSERT_NE(nullptr, list);
    // A second call returns the same array, so the list is kept by the face and is not the
    // caller's to free.
    EXPECT_EQ(list, memFace.CharMapList());
    for (unsigned i = 0; i < memFace.CharMapCount(); ++i)
        EXPECT_EQ((*memFace.Face())->charmaps[i]->encoding, list[i]);
}

TEST(GlyphFace, BadFontsGiveAnErrorAndNoHandle) {
    const std::vector<unsigned char> real = ReadFile(kSans);
    const unsigned char garbage[] = "this is not a font at all, just some text bytes";
    const std::string garbagePath = WriteScratch("garbage.ttf", garbage, sizeof(garbage));
    const std::string truncatedPath = WriteScratch("truncated.ttf", real.data(), 600);
    const std::string emptyPath = WriteScratch("empty.ttf", real.data(), 0);

    for (const std::string& path :
         {std::string("/nonexistent/font.ttf"), garbagePath, truncatedPath, emptyPath}) {
        FTFace face(path.c_str());
        EXPECT_NE(0, face.Error()) << path;
        EXPECT_EQ(nullptr, face.Face()) << path;
        EXPECT_EQ(0u, face.CharMapCount());
        // Without a handle, loading a glyph returns null and the error stays set.
        EXPECT_EQ(nullptr, face.Glyph(1, 0));
        EXPECT_NE(0, face.Error());
    }
    FTFace fromGarbage(garbage, sizeof(garbage));
    EXPECT_NE(0, fromGarbage.Error());
    EXPECT_EQ(nullptr, fromGarbage.Face());
    FTFace fromNull(static_cast<const char*>(nullptr));
    EXPECT_NE(0, fromNull.Error());
}

TEST(GlyphFace, AttachReportsErrors) {
    FTFace face(kSans);
    ASSERT_EQ(0, face.Error());
    EXPECT_FALSE(face.Attach("/nonexistent/metrics.afm"));
    EXPECT_NE(0, face.Error());
}

TEST(GlyphFace, KerningMatchesFreeTypeAtTheCurrentSize) {
    FTFace face(kSans);
    ASSERT_EQ(0, face.Error());
    FT_Face ft = *face.Face();
    const unsigned A = FT_Get_Char_Index(ft, 'A'), V = FT_Get_Char_Index(ft, 'V');
    const unsigned T = FT_Get_Char_Index(ft, 'T'), o = FT_Get_Char_Index(ft, 'o');
    // The kerning table covers glyph indexes below 128 on both sides; these checks make sure the
    // A-V pair is answered from it.
    ASSERT_LT(A, 128u);
    ASSERT_LT(V, 128u);

    // The null glyph never kerns.
    EXPECT_EQ(FTPoint(0, 0, 0), face.KernAdvance(0, V));
    EXPECT_EQ(FTPoint(0, 0, 0), face.KernAdvance(A, 0));

    // The second size catches a table left over from the first. At 72 dpi one point is one pixel.
    for (unsigned size : {72u, 30u}) {
        face.Size(size, 72);
        ASSERT_EQ(0, face.Error());
        ASSERT_TRUE(face.HasKerningCache());
        // The table answers for the size just set, as FreeType does.
        const FTPoint av = face.KernAdvance(A, V);
        // Without a pair known to be non-zero, a table full of zeros could go unnoticed.
        EXPECT_LT(av.X(), 0.0) << size;
        EXPECT_EQ(LiveKerning(ft, A, V), av);
        EXPECT_EQ(LiveKerning(ft, T, o), face.KernAdvance(T, o));
        EXPECT_EQ(LiveKerning(ft, V, A), face.KernAdvance(V, A));
    }

    // Indexes beyond the table are asked of FreeType.
    unsigned big = 0;
    // Glyph order depends on the font, so several characters are tried until one has an index
    // outside the table.
    for (FT_ULong c : {0x410ul, 0x3A9ul, 0x152ul}) {
        big = FT_Get_Char_Index(ft, c);
        if (big >= 128) break;
    }
    ASSERT_GE(big, 128u);
    EXPECT_EQ(LiveKerning(ft, big, A), face.KernAdvance(big, A));
}

// A face whose kerning queries fail once broken, as a damaged font's would.
class DamagedKerningFace : public FTFace {
public:
    using FTFace::FTFace;
    // Call this after a size has been set successfully, so that the failure can only come from the
    // next rebuild of the table.
    void BreakKerning() {
        SetKerningQuery([](FT_Face, FT_UInt, FT_UInt, FT_UInt, FT_Vector*) -> FT_Error {
            return FT_Err_Invalid_Table;
        });
    }
};

// A kerning table that cannot be rebuilt for a new size is reported, as it is
// when the face is opened, instead of the size's success hiding it.
TEST(GlyphFace, KerningTableFailureAtANewSizeIsReported) {
    DamagedKerningFace face(kSans);
    ASSERT_EQ(0, face.Error());
    ASSERT_TRUE(face.HasKerning());
    face.Size(20, 72);
    ASSERT_EQ(0, face.Error());
    ASSERT_TRUE(face.HasKerningCache());

    face.BreakKerning();
    face.Size(30, 72);
    EXPECT_EQ(FT_Err_Invalid_Table, face.Error());
    EXPECT_FALSE(face.HasKerningCache());
    // Asking again for that size reports it again.
    face.Size(30, 72);
    // The size is unchanged this time, so a shortcut for repeated requests must not turn the
    // earlier failure into success.
    EXPECT_EQ(FT_Err_Invalid_Table, face.Error());
}

TEST(GlyphFace, GlyphLoadsIntoTheSlot) {
    FTFace face(kSans);
    face.Size(40, 72);
    FT_GlyphSlot slot = face.Glyph(FT_Get_Char_Index(*face.Face(), 'H'), FT_LOAD_NO_HINTING);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(FT_GLYPH_FORMAT_OUTLINE, slot->format);
    const FTBBox box(slot);
    EXPECT_GT(box.Upper().X(), box.Lower().X());
    EXPECT_GT(box.Upper().Y(), 20.0);
    EXPECT_EQ(nullptr, face.Glyph(face.GlyphCount() + 5, 0));
    EXPECT_NE(0, face.Error());
    // A kerning lookup reports on itself, not on the failed load before it.
    face.KernAdvance(FT_Get_Char_Index(*face.Face(), 'A'), FT_Get_Char_Index(*face.Face(), 'V'));
    EXPECT_EQ(0, face.Error());
}

TEST(GlyphSize, MetricsFollowTheFaceBox) {
    FTFace face(kSans);
    FT_Face ft = *face.Face();
    FTSize empty;
    EXPECT_EQ(0.0f, empty.Height());
    EXPECT_EQ(0.0f, empty.Ascender());

    const FTSize& size = face.Size(72, 72);
    ASSERT_EQ(0, size.Error());
    EXPECT_EQ(72u, size.CharSize());
    // At 72 dpi, 72 points make 72 pixels per em, so with 2048 units per em one font unit is 72 /
    // 2048 = 0.03515625 pixels.
    const float ppem = 72.0f / static_cast<float>(ft->units_per_EM);
    EXPECT_FLOAT_EQ(static_cast<float>(ft->bbox.yMax - ft->bbox.yMin) * ppem, size.Height());
    EXPECT_FLOAT_EQ(static_cast<float>(ft->bbox.xMax - ft->bbox.xMin) * ppem, size.Width());
    EXPECT_FLOAT_EQ(static_cast<float>(ft->size->metrics.ascender) / 64.0f, size.Ascender());
    EXPECT_LT(size.Descender(), 0.0f);
    EXPECT_EQ(0.0f, size.Underline());
}

TEST(GlyphSize, SameSizeTwiceAsksFreeTypeOnce) {
    FTFace face(kSans);
    FT_Face* handle = face.Face();
    FTSize size;
    ASSERT_TRUE(size.CharSize(handle, 72, 72, 72));
    const float ascender72 = size.Ascender();
    // Change the face's size behind the wrapper's back: an unchanged request
    // must not set it again, a changed one must.
    ASSERT_EQ(0, FT_Set_Char_Size(*handle, 0, 10 * 64, 72, 72));
    EXPECT_TRUE(size.CharSize(handle, 72, 72, 72));
    // The ascender is read from the face's live metrics. It now reflects 10 points, about 0.14 of
    // the 72-point value, which shows the repeated request did not set the size again.
    EXPECT_LT(size.Ascender(), ascender72 / 4);
    // Only the vertical resolution differs, and that is enough to count as a change: 72 points at
    // 96 dpi are 96 pixels high.
    EXPECT_TRUE(size.CharSize(handle, 72, 72, 96));
    EXPECT_GT(size.Ascender(), ascender72);
    EXPECT_FALSE(size.CharSize(nullptr, 12, 72, 72));
    EXPECT_NE(0, size.Error());
}

TEST(GlyphCleanup, FaceClosedAtShutdownIsNotFreedTwice) {
    FTFace* face = new FTFace(kSans);
    ASSERT_NE(nullptr, face->Face());
    FTFace other(kDejaVu);
    FTCleanup::DestroyAll();
    // The registry closed both faces and cleared their handles.
    EXPECT_EQ(nullptr, face->Face());
    EXPECT_EQ(nullptr, other.Face());
    // The destructor runs after the registry has closed the face, so it has to accept a cleared
    // handle; closing it again would be a double free. The same applies to the other face at the
    // end of the test.
    delete face;
    // A fresh registry serves faces opened later.
    FTFace later(kSans);
    ASSERT_NE(nullptr, later.Face());
    EXPECT_EQ(0, later.Error());
}
