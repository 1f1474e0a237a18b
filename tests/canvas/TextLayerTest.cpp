// Text layers in a canvas document: a new layer's state, the text, font and
// format operations with the events they record and what a reopened
// document reads back, the interface's buffers, and the layer's picture
// read back (premultiplied glyphs, edges, the path guide, hidden layers).

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <vector>

#include "CDisplayTexture.h"
#include "CPaintCanvas.h"
#include "CRenderFont.h"
#include "CTextLayer.h"
#include "CanvasDocFixture.h"
#include "FontFileLookup.h"
#include "STVD.h"
#include "STVDHandle.h"
#include "SerialFormats.h"
#include "TestFonts.h"
#include "Utf8Bound.h"

using canvastest::CanvasDocFixture;
using canvastest::NotifyLog;
using storetest::RawDb;

namespace {

// The tests open the document and its view at this one size, so a canvas pixel is a picture pixel
// and Pixels::At can take canvas coordinates.
const int kSide = 256;
// A font file on disk, so FreeTypeCoverage can open the very file that the layer draws with. Tests
// that pass a plain name such as "Liberation Serif" go through ResolveFontFile instead.
const velmora::test::FontFile kFont{"Liberation Sans"};

struct Pixel {
    int r, g, b, a;
};

// A picture's pixels, rows bottom-up.
class Pixels {
public:
    // Reads the picture once, here, so the object is a snapshot that later drawing does not
    // change. The buffer takes four bytes a pixel and starts out zeroed.
    explicit Pixels(CDisplayTexture& picture)
        : m_w(picture.GetValidWidth()), m_h(picture.GetValidHeight()), m_data(m_w * m_h * 4) {
        EXPECT_EQ(0, picture.GetPixelData(m_data.data(), nullptr));
    }
    // At canvas point (x, y), y downwards, for a picture showing the canvas 1:1.
    Pixel At(int x, int y) const {
        // Flips y, because the rows are stored bottom-up. At(16, 150) in a 256-pixel picture reads
        // row 256 - 1 - 150 = 105, byte (105 * 256 + 16) * 4 = 107584. Nothing checks the range,
        // so x and y must lie inside the picture.
        const unsigned char* p = &m_data[((m_h - 1 - y) * m_w + x) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    }
    // The predicate gets premultiplied values, so a half-covered red pixel arrives with a red near
    // 128, not 255.
    template <class F>
    int Count(F predicate) const {
        int n = 0;
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) n += predicate(At(x, y)) ? 1 : 0;
        return n;
    }
    // Adds up the fourth byte of each pixel. With premultiplied glyphs this is the total coverage,
    // comparable with the sum FreeTypeCoverage returns, and it does not depend on where the glyph
    // stands.
    long AlphaSum() const {
        long sum = 0;
        for (size_t i = 3; i < m_data.size(); i += 4) sum += m_data[i];
        return sum;
    }
    // 0 means that nothing was drawn, 255 that at least one pixel is fully opaque.
    int MaxAlpha() const {
        int best = 0;
        for (size_t i = 3; i < m_data.size(); i += 4) best = std::max(best, static_cast<int>(m_data[i]));
        return best;
    }

private:
    // Must stay declared before m_data, whose size is computed from both in the initializer list.
    int m_w, m_h;
    std::vector<unsigned char> m_data;
};

// The high thresholds leave out most of the anti-aliased rim, where premultiplying lowers alpha
// and red together, so the counts stand for solid fill.
bool Reddish(const Pixel& p) { return p.a > 200 && p.r > 200 && p.b < 60; }
bool Bluish(const Pixel& p) { return p.a > 200 && p.b > 200 && p.r < 60; }

// Coverage of a character rendered by FreeType itself, summed over its pixels.
long FreeTypeCoverage(const char* file, unsigned long code, int size) {
    // Gives -1 when the library does not start and 0 when the face or the character cannot be
    // loaded. The caller requires a sum above 0, so each of these stops the comparison.
    FT_Library library;
    FT_Face face;
    long sum = 0;
    if (FT_Init_FreeType(&library) != 0) return -1;
    if (FT_New_Face(library, file, 0, &face) == 0) {
        // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: size 72 is passed
        // as 4608 and gives a 72-pixel em.
        FT_Set_Char_Size(face, size * 64, size * 64, 72, 72);
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0) {
            // The bitmap belongs to the face's glyph slot, so it is summed before FT_Done_Face.
            // Rows lie pitch bytes apart, which can be more than width, hence the index by pitch.
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (unsigned y = 0; y < bitmap.rows; ++y)
                for (unsigned x = 0; x < bitmap.width; ++x) sum += bitmap.buffer[y * bitmap.pitch + x];
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return sum;
}

// Opens nothing by itself: each test calls Open first, and may call Reopen to read back what the
// document stored. TearDown closes whichever handle is current.
class TextLayerTest : public CanvasDocFixture<> {
protected:
    // The document is closed before the base fixture takes down its own state. The handle is null
    // when opening failed, and then there is nothing to close.
    void TearDown() override {
        if (m_handle) STVD_CloseDatabase(m_handle);
        CanvasDocFixture<>::TearDown();
    }

    // A kSide x kSide document, shown whole, with a text layer above its
    // paint layer.
    void Open() {
        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), NotifyLog::Callback, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, m_handle);
        canvas = CanvasOf(m_handle);
        ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
        // Order 0 is the paint layer the new document starts with. Its ID is taken before the text
        // layer is added at order 1, above it.
        paintID = STVD_Layer_GetIDWithOrder(m_handle, 0);
        textID = canvas->Layer_Add(1, TEXT_LAYER, -1, -1, -1);
        ASSERT_GT(textID, 0);
        ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    }

    // The canvas pointer comes from the handle, so the two are replaced together, and a CTextLayer
    // pointer taken earlier must be fetched again through Text(). textID keeps its value and finds
    // the same layer in the reopened document.
    void Reopen() {
        STVD_CloseDatabase(m_handle);
        m_handle = nullptr;
        m_handle = STVD_OpenDatabaseAndTable2(m_path.c_str(), NotifyLog::Callback, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, m_handle);
        canvas = CanvasOf(m_handle);
    }

    // Looks the layer up on each call, so the result follows a Reopen. It is null when the layer
    // is not found or is not a text layer.
    CTextLayer* Text() { return dynamic_cast<CTextLayer*>(canvas->GetLayerFromLayerID(textID)); }

    // The defaults a new layer also starts from. Tests rely on some of the values: Spacing is 1
    // and BPy0 is 100.
    static DRAWING_TEXT_FORMAT Format() {
        DRAWING_TEXT_FORMAT format;
        CTextLayer::InitTextFormat(&format);
        return format;
    }

    // A straight path across the canvas at height y.
    static DRAWING_TEXT_FORMAT Across(float y) {
        // The x values rise from 16 to 250, so the text runs left to right over 234 pixels. With
        // the four y values equal the curve is a level line and glyphs are not rotated.
        DRAWING_TEXT_FORMAT format = Format();
        format.BPx0 = 16;
        format.BPx1 = 90;
        format.BPx2 = 170;
        format.BPx3 = 250;
        format.BPy0 = format.BPy1 = format.BPy2 = format.BPy3 = y;
        return format;
    }

    // The text layer drawn alone into a fresh picture of the canvas.
    int Draw(CDisplayTexture& picture) {
        // UpdateInfoToTexture returns -1 without drawing when the layer is up to date, so the
        // layer is marked first. A drawing that took place returns 5, the value the tests expect
        // from Draw.
        CTextLayer* layer = Text();
        layer->SetNeedRefresh();
        return layer->UpdateInfoToTexture(&picture, false);
    }

    STVD_CONTEXT m_handle = nullptr;
    // Taken from m_handle and valid while that handle is open.
    CPaintCanvas* canvas = nullptr;
    // Besides its place under the text, this layer serves as the one of the wrong type in the
    // look-up tests.
    int paintID = -1;
    int textID = -1;
};

TEST_F(TextLayerTest, NewLayerIsEmptyWithTheDefaultFontAndFormat) {
    Open();
    CTextLayer* layer = Text();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ("", canvas->LayerText_GetText(textID));
    std::string path;
    int size = -1, encoding = -1;
    EXPECT_EQ(0, canvas->LayerText_GetFont(textID, path, size, encoding));
    EXPECT_EQ(kDefaultFontFile, path);
    EXPECT_EQ(72, size);
    EXPECT_EQ(0, encoding);
    // GetFont reports the font name as it was stored, while GetFilePath gives the file that name
    // resolves to.
    EXPECT_EQ(ResolveFontFile(kDefaultFontFile), layer->GetRenderFont()->GetFilePath());
    const DRAWING_TEXT_FORMAT defaults = Format();
    // Comparing the whole struct covers all its fields without naming them.
    EXPECT_EQ(0, memcmp(&defaults, canvas->LayerText_GetDrawingTextFormat(textID), sizeof(defaults)));
    // Nothing has been drawn yet, so this is the fixed starting box, reaching 128 to the left of
    // the layer's offset and 64 above it. Drawing replaces it with the extent of the text.
    const STV_RECT bound = layer->GetBoundRect();
    EXPECT_EQ(-128, bound.x);
    EXPECT_EQ(-64, bound.y);
    EXPECT_EQ(1024, bound.width);
    EXPECT_EQ(256, bound.height);

    // The first bound follows the layer's offset.
    lk_layer_info row = canvastest::Row(77, TEXT_LAYER, 5.0, 0);
    row.nOffsetX = 30;
    row.nOffsetY = 70;
    // Built straight from a row and not added to the canvas. Its offset (30, 70) gives a box
    // starting at (-98, 6), with the size unchanged.
    CTextLayer moved(&row, STV_RECT{0, 0, kSide, kSide}, canvas->GetDatabase(), nullptr, nullptr, -1);
    const STV_RECT movedBound = moved.GetBoundRect();
    EXPECT_EQ(30 - 128, movedBound.x);
    EXPECT_EQ(70 - 64, movedBound.y);
    EXPECT_EQ(1024, movedBound.width);
}

// Two failures are told apart: -1 for an ID no layer has, -2 for a layer that is not a text layer.
// LayerText_GetText returns a string, so it gives the same codes as text, and the format getter
// answers null.
TEST_F(TextLayerTest, LookUpsReportMissingLayersAndOtherTypes) {
    Open();
    EXPECT_EQ("-2", canvas->LayerText_GetText(paintID));
    EXPECT_EQ("-1", canvas->LayerText_GetText(4242));
    EXPECT_EQ(nullptr, canvas->LayerText_GetDrawingTextFormat(paintID));
    EXPECT_EQ(-2, STVD_LayerText_SetText(m_handle, paintID, "x"));
    EXPECT_EQ(-1, STVD_LayerText_SetFont(m_handle, 4242, kFont, 20, 0));
    EXPECT_EQ(-2, STVD_LayerText_SetShowBezier(m_handle, paintID, true));
    char buffer[8];
    // The code comes back as text here too: the buffer receives "-2" and the return value is the
    // length of that string, 2. The limit 7 leaves the eighth byte for the terminator.
    EXPECT_EQ(2, STVD_LayerText_GetText(m_handle, paintID, buffer, 7));
    EXPECT_STREQ("-2", buffer);
}

TEST_F(TextLayerTest, GetTextCopiesAtMostNBytesAndReturnsTheWholeLength) {
    Open();
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "Hello, world"));
    char buffer[8];
    // The filler makes a write past the allowed range visible. With n = 3 the call may touch bytes
    // 0 to 3, three letters and the terminator, so byte 4 must still be '#'.
    memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(12, STVD_LayerText_GetText(m_handle, textID, buffer, 3));
    EXPECT_STREQ("Hel", buffer);
    EXPECT_EQ('#', buffer[4]);  // nothing beyond n + 1 bytes
    // A null buffer with n = 0 asks for the length alone, so a caller can size its buffer first.
    EXPECT_EQ(12, STVD_LayerText_GetText(m_handle, textID, nullptr, 0));
}

TEST_F(TextLayerTest, TextFromOutsideIsBoundedAndValid) {
    Open();
    // Longer than the limit by 5000 bytes, and plain ASCII near the cut, so no character straddles
    // the limit and the kept text fills it exactly.
    std::string huge(kMaxLayerTextBytes + 5000, 'a');
    // 0xFF cannot occur in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD, so one byte
    // in becomes three in the kept text, at offsets 10 to 12.
    huge[10] = '\xFF';
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, huge.c_str()));
    const std::string kept = canvas->LayerText_GetText(textID);
    EXPECT_EQ(kMaxLayerTextBytes, kept.size());
    EXPECT_EQ("\xEF\xBF\xBD", kept.substr(10, 3));
    // A font name too long for the name buffer is refused.
    const std::string longName(FONT_NAME_SIZE + 10, 'f');
    EXPECT_EQ(-1, STVD_LayerText_SetFont(m_handle, textID, longName.c_str(), 20, 0));
}

TEST_F(TextLayerTest, ChangesAreRecordedAndAReopenedDocumentReadsThemBack) {
    Open();
    CDatabase* db = canvas->GetDatabase();
    // Events are numbered on from here: before + 1 and + 2 are the two texts, + 3 the font and + 4
    // the format. The queries below depend on this order of calls.
    const int before = canvas->GetCurrentEventIndex();
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "first"));
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "second"));
    ASSERT_EQ(0, STVD_LayerText_SetFont(m_handle, textID, "Liberation Serif", 40, 0));
    DRAWING_TEXT_FORMAT format = Across(120);
    format.FontColor = 0xff0000ff;
    ASSERT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &format, true));
    EXPECT_EQ((std::vector<int>{TEXT_SET_TEXT, TEXT_SET_TEXT, TEXT_SET_FONT, TEXT_SET_FORMAT}),
              EventClasses(db, before + 1));

    // Reads the document's file through a separate connection, so the check concerns what was
    // stored and not what the canvas holds in memory.
    RawDb raw(m_path);
    const std::string where = " FROM EventDataInfo WHERE EventIndex = " + std::to_string(before + 2);
    // An event keeps both sides of the change: FileName is the new value and FileNameFrom the one
    // it replaced, which is why the second text is queried and not the first.
    EXPECT_EQ("second", raw.Texts("SELECT FileName" + where).at(0));
    EXPECT_EQ("first", raw.Texts("SELECT FileNameFrom" + where).at(0));
    EXPECT_EQ(textID, raw.Int("SELECT Para1" + where));
    const std::string font = " FROM EventDataInfo WHERE EventIndex = " + std::to_string(before + 3);
    EXPECT_EQ("Liberation Serif", raw.Texts("SELECT FileName" + font).at(0));
    EXPECT_EQ(kDefaultFontFile, raw.Texts("SELECT FileNameFrom" + font).at(0));
    // Para2 is the new size and Para4 the one before it, here the default 72.
    EXPECT_EQ(40, raw.Int("SELECT Para2" + font));
    EXPECT_EQ(72, raw.Int("SELECT Para4" + font));

    Reopen();
    EXPECT_EQ("second", canvas->LayerText_GetText(textID));
    std::string path;
    int size = 0, encoding = -1;
    canvas->LayerText_GetFont(textID, path, size, encoding);
    EXPECT_EQ("Liberation Serif", path);
    EXPECT_EQ(40, size);
    // The name alone was stored, so the reopened layer has to resolve it again to reach the same
    // file.
    EXPECT_EQ(ResolveFontFile("Liberation Serif"), Text()->GetRenderFont()->GetFilePath());
    EXPECT_EQ(0xff0000ffu, canvas->LayerText_GetDrawingTextFormat(textID)->FontColor);
    EXPECT_FLOAT_EQ(120.0f, canvas->LayerText_GetDrawingTextFormat(textID)->BPy3);
}

// The last argument separates a preview from a commit. Spacing goes from 1 to a previewed 3 to a
// committed 5, and the single event must run from 1 to 5: the preview changes the current format
// but neither the last saved one nor the event list.
TEST_F(TextLayerTest, PreviewThenCommitRecordsOneFormatEventFromTheSavedFormat) {
    Open();
    CDatabase* db = canvas->GetDatabase();
    const int before = canvas->GetCurrentEventIndex();
    const DRAWING_TEXT_FORMAT original = Format();
    DRAWING_TEXT_FORMAT preview = Format();
    preview.Spacing = 3.0f;
    ASSERT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &preview, false));
    EXPECT_FLOAT_EQ(3.0f, STVD_LayerText_GetDrawingTextFormat(m_handle, textID).Spacing);
    EXPECT_FLOAT_EQ(1.0f, Text()->GetLastSavedDrawngTextFormat()->Spacing);
    DRAWING_TEXT_FORMAT committed = Format();
    committed.Spacing = 5.0f;
    ASSERT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &committed, true));
    EXPECT_EQ(std::vector<int>{TEXT_SET_FORMAT}, EventClasses(db, before + 1));
    RawDb raw(m_path);
    const std::string where = " FROM EventDataInfo WHERE EventIndex = " + std::to_string(before + 1);
    EXPECT_EQ(SerialStringDrawingTextFormat(&committed), raw.Texts("SELECT FileName" + where).at(0));
    // Fails if the event took the format in use just before the commit, which is the preview with
    // spacing 3.
    EXPECT_EQ(SerialStringDrawingTextFormat(&original), raw.Texts("SELECT FileNameFrom" + where).at(0));
    EXPECT_FLOAT_EQ(5.0f, Text()->GetLastSavedDrawngTextFormat()->Spacing);
}

TEST_F(TextLayerTest, AFontThatCannotLoadFallsBackAndABadSizeIsRefused) {
    Open();
    CDatabase* db = canvas->GetDatabase();
    // A file that exists but is no font.
    const int before = canvas->GetCurrentEventIndex();
    // The document's own database file is the one passed as a font. The call succeeds, with the
    // default font taking over at the requested size 30, and the change is still recorded.
    EXPECT_EQ(0, STVD_LayerText_SetFont(m_handle, textID, m_path.c_str(), 30, 0));
    EXPECT_EQ(ResolveFontFile(kDefaultFontFile), Text()->GetRenderFont()->GetFilePath());
    EXPECT_EQ(30, Text()->GetRenderFont()->GetSize());
    EXPECT_EQ(std::vector<int>{TEXT_SET_FONT}, EventClasses(db, before + 1));
    // No face takes size 0: nothing changes and nothing is recorded.
    EXPECT_EQ(-1, STVD_LayerText_SetFont(m_handle, textID, kFont, 0, 0));
    EXPECT_EQ(30, Text()->GetRenderFont()->GetSize());
    // Still the one event from the fallback above; the refused call added none.
    EXPECT_EQ(std::vector<int>{TEXT_SET_FONT}, EventClasses(db, before + 1));
    char name[FONT_NAME_SIZE];
    int size = 0, style = -1;
    EXPECT_EQ(0, STVD_LayerText_GetFont(m_handle, textID, name, size, style));
    // After a fallback the layer reports the default font's name, not the path that was asked for.
    EXPECT_STREQ(kDefaultFontFile, name);
    EXPECT_EQ(30, size);
}

TEST_F(TextLayerTest, GlyphsArePremultipliedWithEdgeAlphaFollowingCoverage) {
    Open();
    ASSERT_EQ(0, STVD_LayerText_SetFont(m_handle, textID, kFont, 72, 0));
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "O"));
    DRAWING_TEXT_FORMAT format = Across(150);
    // The colour holds alpha in the top byte, then blue, green and red. Three different channel
    // values let a swapped pair show up.
    format.FontColor = 0xff208060;  // red 96, green 128, blue 32
    ASSERT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &format, true));
    CDisplayTexture picture(kSide, kSide);
    EXPECT_EQ(5, Draw(picture));
    const Pixels pixels(picture);
    EXPECT_EQ(255, pixels.MaxAlpha());  // inside the glyph
    int partial = 0, wrong = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Pixel p = pixels.At(x, y);
            if (p.a == 0) continue;
            // Premultiplying can be told from plain colour only at partial alpha. At alpha 128 the
            // pixel must be about (48, 64, 16), while unscaled colour would still read (96, 128,
            // 32). The tolerance of 2 takes up rounding.
            partial += p.a < 255;
            // Premultiplied: each channel is the colour scaled by the alpha.
            if (std::abs(p.r - 96 * p.a / 255) > 2 || std::abs(p.g - 128 * p.a / 255) > 2 ||
                std::abs(p.b - 32 * p.a / 255) > 2)
                ++wrong;
        }
    }
    EXPECT_GT(partial, 20);  // anti-aliased rim
    EXPECT_EQ(0, wrong);
    // The alpha written is the glyph's coverage.
    const long coverage = FreeTypeCoverage(kFont, 'O', 72);
    ASSERT_GT(coverage, 0);
    // Both sums are in units of 0 to 255 a pixel. The 3 percent leaves room for a glyph that does
    // not land on whole pixels.
    EXPECT_NEAR(1.0, static_cast<double>(pixels.AlphaSum()) / coverage, 0.03);
    // Everything drawn lies inside the bound the drawing reports.
    const STV_RECT bound = Text()->GetBoundRect();
    // A real width is required first, as the text must have given the bound a size. The loop then
    // counts inked pixels beyond it, with both borders taken as inside.
    EXPECT_GT(bound.width, 30);
    int outside = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (pixels.At(x, y).a && (x < bound.x || x > bound.x + bound.width || y < bound.y ||
                                      y > bound.y + bound.height))
                ++outside;
    EXPECT_EQ(0, outside);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));  // the caller's blending is back
}

TEST_F(TextLayerTest, HiddenLayerTakesItsOpacityButDrawsNoText) {
    Open();
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "H"));
    DRAWING_TEXT_FORMAT format = Across(150);
    ASSERT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &format, true));
    Text()->SetAlpha(128, false);

    // Every picture shares the default filter: make them all before drawing.
    CDisplayTexture picture(kSide, kSide);
    CDisplayTexture composed(kSide, kSide);
    CDisplayTexture hidden(kSide, kSide);
    ASSERT_EQ(5, Draw(picture));
    // Called directly, not through Draw, which would mark the layer for refresh again.
    EXPECT_EQ(-1, Text()->UpdateInfoToTexture(&picture, false));  // up to date
    // Copies the picture as a composing step would. A glyph pixel that covers fully comes out near
    // 128 here, the layer's alpha, instead of 255.
    composed.UpdateTextureToFBOInRect(&picture, 0, 0, kSide, kSide, 1, 1, true, nullptr);
    EXPECT_NEAR(128, Pixels(composed).MaxAlpha(), 2);  // through the layer's opacity

    Text()->SetVisible(false);
    // A hidden layer still counts as drawn, so the call returns 5 although the picture stays
    // empty.
    ASSERT_EQ(5, Draw(hidden));
    EXPECT_EQ(0, Pixels(hidden).MaxAlpha());
}

TEST_F(TextLayerTest, CanvasRefreshShowsTheActiveTextLayer) {
    Open();
    // Adding the layer made it the active one, and the texture read at the end is the active
    // layer's.
    ASSERT_EQ(textID, STVD_Layer_GetActive(m_handle));
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "Hi"));
    DRAWING_TEXT_FORMAT format = Across(150);
    ASSERT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &format, true));
    ASSERT_EQ(0, STVD_StartRefreshing(m_handle));
    // The refresh has to be finished before the texture is read.
    ASSERT_EQ(0, STVD_WaitRefreshed2(m_handle));
    EXPECT_EQ(255, Pixels(*canvas->GetActiveLayerTexture()).MaxAlpha());
}

// What one format draws, in pixels of a fresh picture.
class TextEdgeTest : public TextLayerTest {
protected:
    // Sets the text, commits the format and draws into a new picture, so nothing from an earlier
    // call shows through. The pixels returned are a copy, and counts from several calls can be
    // compared.
    Pixels Render(DRAWING_TEXT_FORMAT format, const char* text = "H") {
        STVD_LayerText_SetText(m_handle, textID, text);
        STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &format, true);
        pictures.emplace_back(new CDisplayTexture(kSide, kSide));
        EXPECT_EQ(5, Draw(*pictures.back()));
        return Pixels(*pictures.back());
    }
    // Red fill 0xff0000ff and blue edge 0xffff0000, so Reddish counts the fill and Bluish the
    // edge. filled chooses a solid edge shape or an outline, and outset is how far the edge is
    // pushed out.
    static DRAWING_TEXT_FORMAT RedOnBlue(int edge, int filled, float outset) {
        DRAWING_TEXT_FORMAT format = Across(150);
        format.FontColor = 0xff0000ff;
        format.EdgeColor = 0xffff0000;
        format.bEdge = edge;
        format.bEFilled = filled;
        format.EScale = outset;
        return format;
    }
    std::vector<std::unique_ptr<CDisplayTexture>> pictures;
};

TEST_F(TextEdgeTest, FilledEdgeLiesUnderTheFillAndOutlineOverIt) {
    Open();
    const Pixels plain = Render(RedOnBlue(0, 0, 1.0f));
    // The baseline for the cases below: the fill's solid pixels with no edge drawn.
    const int plainRed = plain.Count(Reddish);
    EXPECT_GT(plainRed, 100);
    EXPECT_EQ(0, plain.Count(Bluish));

    const Pixels filled = Render(RedOnBlue(1, 1, 4.0f));
    EXPECT_GT(filled.Count(Bluish), 100);                    // a rim around the glyph
    // Within 5 percent of the baseline: for 1000 red pixels, 950 to 1050. A filled edge drawn over
    // the glyph would leave hardly any red.
    EXPECT_NEAR(plainRed, filled.Count(Reddish), plainRed / 20);  // the fill stays on top

    // Without outset the outline runs along the glyph's own border.
    const Pixels outlined = Render(RedOnBlue(1, 0, 0.0f));
    EXPECT_GT(outlined.Count(Bluish), 20);
    EXPECT_LT(outlined.Count(Reddish), plainRed);  // drawn over the fill's border

    DRAWING_TEXT_FORMAT lines = RedOnBlue(1, 1, 4.0f);
    // The same edge settings as in the filled case, so the lack of blue comes from the mode alone.
    lines.TxtMode = 1;
    const Pixels lineMode = Render(lines);
    EXPECT_GT(lineMode.Count(Reddish), 100);
    EXPECT_EQ(0, lineMode.Count(Bluish));  // line mode draws no edge
}

TEST_F(TextEdgeTest, OutsetFollowsEScaleButIgnoresTinyChanges) {
    Open();
    // Both edges are filled and lie under the same glyph, so a larger blue count means a wider
    // rim.
    const int thin = Render(RedOnBlue(1, 1, 1.0f)).Count(Bluish);
    const int thick = Render(RedOnBlue(1, 1, 5.0f)).Count(Bluish);
    EXPECT_GT(thick, thin + 50);
    CRenderFont* font = Text()->GetRenderFont();
    EXPECT_FLOAT_EQ(5.0f, font->GetOutset());
    EXPECT_EQ(72, font->GetSize());  // rebuilt at the same size
    // A change of 0.00005 is too small to take effect. EXPECT_FLOAT_EQ near 5 allows a difference
    // of about 0.000002, so a stored 5.00005 would fail here.
    font->SetOutset(5.00005f);
    EXPECT_FLOAT_EQ(5.0f, font->GetOutset());
}

TEST_F(TextEdgeTest, ShowPathDrawsAnOrangeGuideUnderTheText) {
    Open();
    DRAWING_TEXT_FORMAT format = Across(200);
    auto orange = [](const Pixel& p) { return p.a > 100 && p.r > 200 && p.g > 90 && p.g < 170 && p.b < 40; };
    // A space leaves no ink, so orange pixels in this test can come from the guide alone. Without
    // the option there are none.
    EXPECT_EQ(0, Render(format, " ").Count(orange));
    Text()->SetShowBezier(true);
    const Pixels guide = Render(format, " ");
    EXPECT_GT(guide.Count(orange), 150);  // along most of the 234-pixel path
    // Counts orange pixels more than 2 rows from y = 200, which allows for the guide's thickness
    // and its soft border.
    int offPath = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) offPath += orange(guide.At(x, y)) && std::abs(y - 200) > 2;
    EXPECT_EQ(0, offPath);
}

TEST_F(TextEdgeTest, EmptyTextDrawsNothingAndKeepsTheBound) {
    Open();
    CDisplayTexture picture(kSide, kSide);
    DRAWING_TEXT_FORMAT format = Across(150);
    STV_RECT bound{1, 2, 3, 4};
    // Draws straight into the picture, past the layer. The return value is -1 and the bound keeps
    // the numbers it was given, so a caller must not read it as the extent of the text.
    EXPECT_EQ(-1, picture.UpdateTextToFBO("", &format, STV_RECT{0, 0, kSide, kSide}, Text()->GetRenderFont(),
                                          bound, false, true));
    EXPECT_EQ(3, bound.width);
    EXPECT_EQ(0, Pixels(picture).MaxAlpha());
}

TEST_F(TextEdgeTest, LineModeWrapsAtTheLineLength) {
    Open();
    DRAWING_TEXT_FORMAT format = Across(60);
    format.TxtMode = 1;
    // Wide enough for the whole text, while the 80 set below forces a break at size 72. The
    // bound's height then has to grow by more than 40 pixels, the second line.
    format.LineW = 1000;
    Render(format, "ab cd");
    const int oneLine = Text()->GetBoundRect().height;
    format.LineW = 80;
    Render(format, "ab cd");
    const int twoLines = Text()->GetBoundRect().height;
    EXPECT_GT(oneLine, 20);
    EXPECT_GT(twoLines, oneLine + 40);
}

}  // namespace

namespace {

// Four events are recorded and the last three undone in reverse: format, font, then the second
// text. Redo replays them in the original order, and each step is checked by the one value its
// event changed.
TEST_F(TextLayerTest, UndoAndRedoWalkTheTextFontAndFormatEvents) {
    Open();
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "one"));
    ASSERT_EQ(0, STVD_LayerText_SetText(m_handle, textID, "two"));
    ASSERT_EQ(0, STVD_LayerText_SetFont(m_handle, textID, "Liberation Mono", 33, 0));
    DRAWING_TEXT_FORMAT format = Across(90);
    ASSERT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_handle, textID, &format, true));

    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_FLOAT_EQ(100.0f, canvas->LayerText_GetDrawingTextFormat(textID)->BPy0);
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ(72, Text()->GetRenderFont()->GetSize());
    EXPECT_EQ(kDefaultFontFile, Text()->GetRenderFont()->GetPath());
    ASSERT_EQ(0, STVD_UndoStroke(m_handle));
    EXPECT_EQ("one", canvas->LayerText_GetText(textID));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ("two", canvas->LayerText_GetText(textID));
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_EQ(33, Text()->GetRenderFont()->GetSize());
    ASSERT_EQ(0, STVD_RedoStroke(m_handle));
    EXPECT_FLOAT_EQ(90.0f, canvas->LayerText_GetDrawingTextFormat(textID)->BPy0);

    // Clearing a text layer empties its text as a text event.
    const int before = canvas->GetCurrentEventIndex();
    // Clearing goes through the same event class as setting a text, so the log gains one
    // TEXT_SET_TEXT.
    ASSERT_EQ(0, STVD_Layer_Clear(m_handle, textID));
    EXPECT_EQ("", canvas->LayerText_GetText(textID));
    EXPECT_EQ(std::vector<int>{TEXT_SET_TEXT}, EventClasses(canvas->GetDatabase(), before + 1));
}

}  // namespace
