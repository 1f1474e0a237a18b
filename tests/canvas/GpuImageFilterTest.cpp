// Image filters drawn into an off-screen framebuffer: a 2 x 2 texture of
// premultiplied pixels stretched over the whole target with blending off,
// so each quarter of the target shows one filtered texel.

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CImageFilter.h"
#include "CLKContextInfo.h"
#include "GLContext.h"
#include "TextStylePrograms.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/kazmath.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

// The numbers 2 and 16 are gaps, used below as ids of unknown algorithms. The list has 19 entries,
// as many as the formula cases at the end; a new filter needs one in each.
const int kAllIds[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21};

VARIABLE_VALUE floatValue(float f)
{
    // Clearing the whole value first leaves no indeterminate bytes beside the member that is set.
    VARIABLE_VALUE v;
    std::memset(&v, 0, sizeof(v));
    v.fValue = f;
    return v;
}

VARIABLE_VALUE colorValue(unsigned color)
{
    VARIABLE_VALUE v;
    std::memset(&v, 0, sizeof(v));
    v.uColor = color;
    return v;
}

class GpuImageFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.valid());
        // The cache outlives a test but its GL context does not. Names remembered from the
        // previous context would make the first binds here be skipped.
        ccGLInvalidateStateCache();
        // The draw helper passes vertices from client memory, which goes with vertex array object
        // 0.
        ccGLBindVAO(0);
        kmMat4 projection;
        // Maps 0 to kSize onto the target in both directions, so vertices can be given in pixels.
        kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadMatrix(&projection);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        // With blending off the shader's output lands unchanged, alpha included, and each draw
        // fully replaces the one before.
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        // The gl member is still alive during TearDown, so these deletions reach the context that
        // made the objects.
        if (texture) glDeleteTextures(1, &texture);
        FreeTextStylePrograms();
        // Shared programs belong to this test's context; dropping them makes the next test build
        // its own.
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    // Texels in GL order: bottom-left, bottom-right, top-left, top-right.
    void draw(CImageFilter& filter, const std::vector<uint8_t>& texels)
    {
        // One texture serves all draws of a test; TearDown deletes it.
        if (!texture) glGenTextures(1, &texture);
        ccGLBindTexture2D(texture);
        // Nearest sampling keeps the four texels from mixing. The minifying filter must be set as
        // well, since its default needs mipmaps and the texture has none.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

        filter.Use();
        // Binds again after Use, so the draw samples this texture whatever the filter left bound.
        ccGLBindTexture2D(texture);
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
        const float s = static_cast<float>(kSize);
        // The corners follow the triangle strip and the texel order: bottom-left, bottom-right,
        // top-left, top-right.
        const float vertices[] = {0, 0, s, 0, 0, s, s, s};
        const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        // GL only keeps the pointers until glDrawArrays reads them, so both arrays must stay in
        // scope up to that call.
        glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on to
        // compare pixels.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Bytes of the quarter that shows texel i (order as in draw).
    std::vector<int> quarter(int i) const
    {
        // Reads the middle of the quarter, away from its edges: for i = 3 and a size of 16, x and
        // y are both 8 + 4 = 12. The packed pixel has red in its top byte and alpha in its lowest.
        const uint32_t p = gl.pixel((i % 2) * kSize / 2 + kSize / 4, (i / 2) * kSize / 2 + kSize / 4);
        return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }

    static constexpr int kSize = 16;
    velmora::test::GLContext gl{kSize, kSize};
    GLuint texture = 0;
};

void expectColour(const std::vector<int>& actual, const std::vector<int>& expected, const char* what)
{
    // Guards the indexing below. The tolerance of 2 per channel leaves room for rounding to 8
    // bits, in the texels as well as in the result.
    ASSERT_EQ(actual.size(), 4u);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], 2) << what << " channel " << c;
}

TEST_F(GpuImageFilterTest, EveryCatalogueAlgorithmBuildsAndUploadsItsParameters)
{
    // Use asserts that each parameter reaches a uniform of its shader.
    for (int id : kAllIds)
    {
        CImageFilter filter(0, static_cast<ENUM_IMAGE_ALGORITHM>(id));
        ASSERT_TRUE(filter.IsValid()) << id;
        EXPECT_EQ(filter.GetType(), id);
        filter.Use();
        _structAlgorithmItem item;
        filter.GetAlgorithm(item);
        // Opacity is parameter 0 of each filter, which lets the formula tests set it by the same
        // index for all.
        EXPECT_STREQ(item.vectorParam.at(0).szName, "opacity");
        for (const UNI_VARIABLE& param : item.vectorParam)
        {
            // A location of -1 means the linked program has no active uniform of that name, so a
            // value set for it would go nowhere.
            EXPECT_NE(glGetUniformLocation(filter.GetProgram()->getProgram(), param.szName), -1)
                << id << " " << param.szName;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuImageFilterTest, UnknownAlgorithmsGiveInvalidFilters)
{
    CImageFilter byTwo(0, static_cast<ENUM_IMAGE_ALGORITHM>(2));
    CImageFilter bySixteen(0, static_cast<ENUM_IMAGE_ALGORITHM>(16));
    CImageFilter byName(0, std::string("NoSuchFilter"));
    for (CImageFilter* filter : {&byTwo, &bySixteen, &byName})
    {
        EXPECT_FALSE(filter->IsValid());
        // An invalid filter answers -1, which is no id in the catalogue.
        EXPECT_EQ(filter->GetType(), -1);
        filter->Use();  // draws with nothing: no GL error, no crash
    }
    // This spelling is the name under which the catalogue finds the filter, and GetFilterName
    // returns it unchanged; correcting it here alone would test a different string.
    CImageFilter named(0, std::string("Opactiy"));
    EXPECT_TRUE(named.IsValid());
    EXPECT_EQ(named.GetType(), IMAGE_ALGORITHM_OPACITY);
    EXPECT_EQ(named.GetFilterName(), "Opactiy");
    FreeImageFilter(nullptr);
    FreeImageFilter(new CImageFilter(0, IMAGE_ALGORITHM_NEGATIVE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GpuImageFilterTest, ValuesAreKeptAndReachTheShader)
{
    CImageFilter filter(0, IMAGE_ALGORITHM_MONOCHROME);
    filter.SetValue(0, floatValue(0.25f));
    filter.SetValue(2, colorValue(0x00FF8040));
    EXPECT_FLOAT_EQ(filter.GetValue(0).fValue, 0.25f);
    _structAlgorithmItem item;
    filter.GetAlgorithm(item);
    // GetAlgorithm fills in the current values, not the catalogue's defaults: it returns the
    // colour set above.
    EXPECT_EQ(item.vectorParam[2].Value.uColor, 0x00FF8040u);

    const GLuint program = filter.GetProgram()->getProgram();
    GLfloat opacity = 0;
    // Use is not called between SetValue and this read, so the values must reach the uniforms
    // without it.
    GLfloat colour[3] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "opacity"), &opacity);
    glGetUniformfv(program, glGetUniformLocation(program, "filterColor"), colour);
    EXPECT_FLOAT_EQ(opacity, 0.25f);
    // Red is the lowest byte of the colour word, so 0x00FF8040 uploads as 0x40, 0x80 and 0xFF,
    // each divided by 255.
    EXPECT_FLOAT_EQ(colour[0], 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(colour[1], 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
}

TEST_F(GpuImageFilterTest, FiltersWorkOnPremultipliedPixels)
{
    // Opaque red, half-transparent green (premultiplied), transparent, opaque grey.
    const std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 128, 128, 128, 255};
    // Each case changes one parameter and leaves the others at their defaults. Expected bytes are
    // premultiplied: half-transparent green (0, 128, 0, 128) is straight (0, 1, 0), its negative
    // is (1, 0, 1), and times the alpha of 128 that gives (128, 0, 128, 128).
    const struct {
        const char* what;
        ENUM_IMAGE_ALGORITHM id;
        int index;
        VARIABLE_VALUE value;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        {"opacity", IMAGE_ALGORITHM_OPACITY, 0, floatValue(0.5f),
         {{128, 0, 0, 128}, {0, 64, 0, 64}, {0, 0, 0, 0}, {64, 64, 64, 128}}},
        {"negative", IMAGE_ALGORITHM_NEGATIVE, 0, floatValue(1.0f),
         {{0, 255, 255, 255}, {128, 0, 128, 128}, {0, 0, 0, 0}, {127, 127, 127, 255}}},
        {"rgb without red", IMAGE_ALGORITHM_RGB, 1, floatValue(0.0f),
         {{0, 0, 0, 255}, {0, 128, 0, 128}, {0, 0, 0, 0}, {0, 128, 128, 255}}},
        // Input white point at mid grey: grey and brighter become white.
        {"levels", IMAGE_ALGORITHM_LEVELS, 3, colorValue(0x00808080),
         {{255, 0, 0, 255}, {0, 128, 0, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}}},
    };
    for (const auto& c : cases)
    {
        // A new filter for each case, so no value carries over from the one before.
        CImageFilter filter(0, c.id);
        ASSERT_TRUE(filter.IsValid()) << c.what;
        filter.SetValue(c.index, c.value);
        draw(filter, texels);
        for (int i = 0; i < 4; ++i) expectColour(quarter(i), c.expected[static_cast<size_t>(i)], c.what);
    }
}

TEST_F(GpuImageFilterTest, OutOfRangeParameterIndexIsAPreconditionFailure)
{
    // The threadsafe style runs the death statement in a freshly started process rather than only
    // a forked copy, which matters if the GL library has threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CImageFilter filter(0, IMAGE_ALGORITHM_OPACITY);
    // Without assertions the call is ignored and the values stay as they were.
    EXPECT_DEBUG_DEATH(filter.GetValue(1), "out of range");
    // The index is signed, so the lower end needs its own check; 1 above is just past the single
    // parameter.
    EXPECT_DEBUG_DEATH(filter.SetValue(-1, floatValue(0.5f)), "out of range");
    // 1 is the default opacity: neither call may have changed it.
    EXPECT_FLOAT_EQ(filter.GetValue(0).fValue, 1.0f);
}

TEST_F(GpuImageFilterTest, SharedObjectsAreMadeOncePerCanvas)
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    // Only the addresses of these two ints matter: they are the keys that tell one canvas from the
    // other.
    int canvasA = 0;
    int canvasB = 0;
    registry->SetCurrentContext(&canvasA);
    InitMyProgram();
    auto* opacity = static_cast<CImageFilter*>(registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER));
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->GetType(), IMAGE_ALGORITHM_OPACITY);
    EXPECT_TRUE(opacity->IsValid());
    CCGLProgram* style0 = GetTextStyleProgram(0);
    ASSERT_NE(style0, nullptr);
    EXPECT_EQ(registry->GetObject(GLOBAL_OBJECT_TEXT_STYLE0), style0);
    EXPECT_NE(registry->GetObject(GLOBAL_OBJECT_TEXT_STYLE11), nullptr);
    const int count = registry->GetObjectCount();
    InitMyProgram();
    // A second call for the same canvas finds its objects registered and adds none.
    EXPECT_EQ(registry->GetObjectCount(), count);

    // Another canvas gets objects of its own; freeing it leaves A's alone.
    registry->SetCurrentContext(&canvasB);
    InitMyProgram();
    EXPECT_NE(registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER), opacity);
    // The count covers the objects of both canvases, not just the current one's.
    EXPECT_EQ(registry->GetObjectCount(), 2 * count);
    registry->FreeAll(&canvasB);
    // Freeing the current canvas makes the remaining one current again, so the lookup of style 0
    // below finds A's program.
    EXPECT_EQ(registry->GetCurrentContext(), &canvasA);
    EXPECT_EQ(GetTextStyleProgram(0), style0);
    // Done inside the test, while the GL context of the registered filters and programs still
    // exists.
    registry->FreeAll(&canvasA);
    EXPECT_EQ(registry->GetObjectCount(), 0);
}

// Each filter's pixel on a small input, against the filter's formula worked
// out here: a wrong shader (formula, parameter, premultiplication, opacity)
// shows as a wrong pixel. The input is the fixture's 2 x 2 texture: opaque
// orange, the same orange half transparent, transparent, opaque blue-grey;
// each filter runs at opacity 0.75 and at least one parameter away from its
// default. Colours are straight here; the harness premultiplies.

using Rgb = std::array<double, 3>;
// The filtered straight colour of a texel at texture position (u, v).
using Formula = std::function<Rgb(const Rgb& rgb, double u, double v)>;

double luminance(const Rgb& c)
{
    // The weights add up to 1, so a grey keeps its value. The opaque orange (0.8, 0.4, 0.2) comes
    // to about 0.471 and the blue-grey (0.2, 0.4, 0.8) to about 0.386; the formulas that branch on
    // luminance depend on these.
    return 0.2125 * c[0] + 0.7154 * c[1] + 0.0721 * c[2];
}

Rgb each(const Rgb& c, const std::function<double(double)>& f)
{
    return {f(c[0]), f(c[1]), f(c[2])};
}

Rgb fromYiq(double y, double i, double q)
{
    // Undoes toYiq, up to the rounding of the coefficients. With i and q at 0 all three channels
    // equal y, so greys stay grey.
    return {y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q};
}

std::array<double, 3> toYiq(const Rgb& c)
{
    return {0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2], 0.595716 * c[0] - 0.274453 * c[1] - 0.321263 * c[2],
            0.211456 * c[0] - 0.522591 * c[1] + 0.311135 * c[2]};
}

double overlay(double base, double blend)
{
    // Darkens below mid grey and lightens above it: base 0.25 with blend 0.6 gives 0.3, base 0.75
    // gives 0.8. Both branches yield the blend itself at base 0.5, so there is no jump.
    return base < 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
}

double mod(double a, double b)
{
    // Unlike std::fmod, the result is never negative for a positive b, as in GLSL. The hatch
    // formula needs this where u - v is below zero: mod(-0.5, 0.087) is 0.022, not -0.065.
    return a - b * std::floor(a / b);
}

struct FilterCase
{
    // Also becomes part of the test's name, so it must be unique and hold only characters that
    // gtest accepts there.
    const char* name;
    ENUM_IMAGE_ALGORITHM id;
    // Pairs of parameter index and value. Opacity, index 0, is left out because the test body sets
    // it.
    std::vector<std::pair<int, VARIABLE_VALUE>> params;
    Formula formula;
};

// Takes SetUp, the draw helper and the quarter reader from the fixture; the second base adds only
// GetParam.
class FilterFormula : public GpuImageFilterTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(FilterFormula, PixelsFollowTheFormula)
{
    const FilterCase& c = GetParam();
    CImageFilter filter(0, c.id);
    ASSERT_TRUE(filter.IsValid());
    filter.SetValue(0, floatValue(0.75f));
    for (const auto& p : c.params) filter.SetValue(p.first, p.second);
    // The second texel is the first one premultiplied by 128 / 255: 204, 102 and 51 become 102.4,
    // 51.2 and 25.6, rounded to 102, 51 and 26.
    const std::vector<uint8_t> texels = {204, 102, 51, 255, 102, 51, 26, 128, 0, 0, 0, 0, 51, 102, 204, 255};
    draw(filter, texels);
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* t = &texels[static_cast<size_t>(i) * 4];
        const double alpha = t[3] / 255.0;
        Rgb straight = {0, 0, 0};
        // Undoes the premultiplication; a transparent texel stays black, which avoids dividing by
        // zero.
        if (t[3] > 0) straight = {t[0] / double(t[3]), t[1] / double(t[3]), t[2] / double(t[3])};
        // Where the fixture samples quarter i, in texture coordinates.
        const double u = ((i % 2) * kSize / 2 + kSize / 4 + 0.5) / kSize;
        // The half addresses the pixel's centre: pixel 4 of 16 is at 4.5 / 16 = 0.28125 and pixel
        // 12 at 0.78125. Formulas that depend on position need these exact values.
        const double v = ((i / 2) * kSize / 2 + kSize / 4 + 0.5) / kSize;
        const Rgb out = c.formula(straight, u, v);
        std::vector<int> expected(4);
        // The straight colour is clamped before alpha and opacity are applied, and the order
        // matters. For the half-transparent orange under Brightness, red is 0.797 + 0.25, clamped
        // to 1, then 1 * 128 / 255 * 0.75 * 255 = 96. Without the clamp it would be about 101,
        // more than its own alpha.
        for (int k = 0; k < 3; ++k)
            expected[k] = static_cast<int>(std::lround(std::clamp(out[k], 0.0, 1.0) * alpha * 0.75 * 255.0));
        expected[3] = static_cast<int>(std::lround(alpha * 0.75 * 255.0));
        expectColour(quarter(i), expected, (std::string(c.name) + " texel " + std::to_string(i)).c_str());
    }
}

VARIABLE_VALUE rgbValue(int r, int g, int b)
{
    // Packs red into the lowest byte, the order the shaders expect: (100, 128, 160) becomes
    // 0x00A08064. Each part must lie in 0 to 255 or it would spill into its neighbour.
    return colorValue(static_cast<unsigned>(r) | (static_cast<unsigned>(g) << 8) | (static_cast<unsigned>(b) << 16));
}

const Formula kSame = [](const Rgb& c, double, double) { return c; };

INSTANTIATE_TEST_SUITE_P(
    EveryFilter, FilterFormula,
    ::testing::Values(
        FilterCase{"Negative", IMAGE_ALGORITHM_NEGATIVE, {},
                   [](const Rgb& c, double, double) { return each(c, [](double x) { return 1.0 - x; }); }},
        FilterCase{"Grayscale", IMAGE_ALGORITHM_GRAYSCALE, {},
                   [](const Rgb& c, double, double) { return Rgb{luminance(c), luminance(c), luminance(c)}; }},
        FilterCase{"Brightness", IMAGE_ALGORITHM_BRIGHTNESS, {{1, floatValue(0.25f)}},
                   [](const Rgb& c, double, double) { return each(c, [](double x) { return x + 0.25; }); }},
        FilterCase{"Contrast", IMAGE_ALGORITHM_CONTRAST, {{1, floatValue(1.5f)}},
                   [](const Rgb& c, double, double) {
                       // Stretches values away from mid grey, which stays put: 0.8 becomes 0.95
                       // and 0.2 becomes 0.05.
                       return each(c, [](double x) { return (x - 0.5) * 1.5 + 0.5; });
                   }},
        FilterCase{"Exposure", IMAGE_ALGORITHM_EXPOSURE, {{1, floatValue(0.5f)}},
                   [](const Rgb& c, double, double) {
                       // The parameter counts powers of two, so 0.5 multiplies by about 1.414; red
                       // at 0.8 passes 1 and is clamped by the test body.
                       return each(c, [](double x) { return x * std::pow(2.0, 0.5); });
                   }},
        FilterCase{"Gamma", IMAGE_ALGORITHM_GAMMA, {{1, floatValue(1.4f)}},
                   [](const Rgb& c, double, double) { return each(c, [](double x) { return std::pow(x, 1.4); }); }},
        FilterCase{"HighlightShadow", IMAGE_ALGORITHM_HIGHLIGHT_SHADOW, {{1, floatValue(0.5f)}, {2, floatValue(0.6f)}},
                   [](const Rgb& c, double, double) {
                       const double l = luminance(c);
                       const double dark = 1.0 - l;
                       // The first parameter lifts dark tones, weighted by the square of the
                       // darkness; the second, being below 1, lowers bright ones, weighted by the
                       // square of the luminance. For a luminance of 0.471 this is 0.471 + 0.070 -
                       // 0.044, about 0.496.
                       const double adjusted =
                           std::clamp(l + 0.5 * 0.5 * dark * dark + 0.5 * (0.6 - 1.0) * l * l, 0.0, 1.0);
                       // Scaling the three channels alike keeps their proportions. Near black the
                       // division would blow up, so the adjusted luminance is used as a grey
                       // instead.
                       return l > 0.0001 ? each(c, [&](double x) { return x * adjusted / l; })
                                         : Rgb{adjusted, adjusted, adjusted};
                   }},
        FilterCase{"Hue", IMAGE_ALGORITHM_HUE, {{1, floatValue(1.0f)}},
                   [](const Rgb& c, double, double) {
                       const auto yiq = toYiq(c);
                       const double s = std::sin(1.0), k = std::cos(1.0);
                       // Turns the (i, q) pair by 1 radian and leaves y alone, so the hue changes
                       // but the luma does not.
                       return fromYiq(yiq[0], yiq[1] * k - yiq[2] * s, yiq[1] * s + yiq[2] * k);
                   }},
        FilterCase{"Haze", IMAGE_ALGORITHM_HAZE, {{1, floatValue(0.2f)}, {2, floatValue(0.3f)}},
                   [](const Rgb& c, double, double v) {
                       // The haze grows with v: 0.284 in the lower quarters and 0.434 in the upper
                       // ones, so the same colour would come out differently in each row. Channels
                       // below the haze go negative and are clamped later.
                       const double haze = v * 0.3 + 0.2;
                       return each(c, [&](double x) { return (x - haze) / (1.0 - haze); });
                   }},
        FilterCase{"Levels", IMAGE_ALGORITHM_LEVELS,
                   {{1, rgbValue(20, 20, 20)}, {2, rgbValue(100, 128, 160)}, {3, rgbValue(230, 230, 230)},
                    {4, rgbValue(10, 10, 10)}, {5, rgbValue(240, 240, 240)}},
                   [](const Rgb& c, double, double) {
                       const double mids[3] = {100 / 255.0, 128 / 255.0, 160 / 255.0};
                       Rgb out;
                       for (int k = 0; k < 3; ++k)
                       {
                           // 210 is the input range, white point 230 less black point 20. Clamping
                           // comes first because pow needs a base that is not negative.
                           double level = std::clamp((c[k] - 20 / 255.0) / (210 / 255.0), 0.0, 1.0);
                           // The exponent is chosen so that a level equal to the mid point comes
                           // out as 0.5.
                           level = std::pow(level, std::log(0.5) / std::log(mids[k]));
                           // Stretches the result over the output range, from 10 to 10 + 230 =
                           // 240.
                           out[k] = 10 / 255.0 + (230 / 255.0) * level;
                       }
                       return out;
                   }},
        FilterCase{"MonoChrome", IMAGE_ALGORITHM_MONOCHROME, {{1, floatValue(0.7f)}},
                   [](const Rgb& c, double, double) {
                       const double l = luminance(c);
                       // The case does not set parameter 2, the filter colour, so this is that
                       // parameter's default.
                       const double tint[3] = {160 / 255.0, 128 / 255.0, 80 / 255.0};
                       Rgb out;
                       // Overlays the tint on the luminance, then goes 0.7 of the way there from
                       // the original colour. Red of the opaque orange: the overlay gives about
                       // 0.591, and 0.8 moves to about 0.653.
                       for (int k = 0; k < 3; ++k) out[k] = c[k] + (overlay(l, tint[k]) - c[k]) * 0.7;
                       return out;
                   }},
        FilterCase{"Opacity", IMAGE_ALGORITHM_OPACITY, {}, kSame},
        FilterCase{"RGBFilter", IMAGE_ALGORITHM_RGB, {{1, floatValue(0.5f)}, {2, floatValue(1.5f)}, {3, floatValue(1.0f)}},
                   [](const Rgb& c, double, double) { return Rgb{c[0] * 0.5, c[1] * 1.5, c[2]}; }},
        // Blocks far smaller than the texels: each shows its own texel.
        FilterCase{"PixellatePosition", IMAGE_ALGORITHM_PIXELLATE_POSITION, {}, kSame},
        FilterCase{"Saturation", IMAGE_ALGORITHM_SATURATION, {{1, floatValue(0.3f)}},
                   [](const Rgb& c, double, double) {
                       const double l = luminance(c);
                       // Keeps 0.3 of each channel's distance from the luminance; a factor of 0
                       // would give grey and 1 no change.
                       return each(c, [&](double x) { return l + (x - l) * 0.3; });
                   }},
        FilterCase{"WhiteBallance", IMAGE_ALGORITHM_WHITE_BALANCE, {{1, floatValue(6500.0f)}, {2, floatValue(0.5f)}},
                   [](const Rgb& c, double, double) {
                       const auto yiq = toYiq(c);
                       // The tint parameter moves q by 0.5 * 0.5226 * 0.1, about 0.026, and the
                       // clamp holds q within its range.
                       const double q = std::clamp(yiq[2] + 0.5 * 0.5226 * 0.1, -0.5226, 0.5226);
                       const Rgb rgb = fromYiq(yiq[0], yiq[1], q);
                       const double warmth = 0.00006 * 1500.0;
                       const double warm[3] = {0.93, 0.54, 0.0};
                       Rgb out;
                       // The blend is 0.00006 * 1500 = 0.09, so a channel moves 9 percent of the
                       // way to its overlay. Here each channel is its own base, where MonoChrome
                       // uses the luminance for all three.
                       for (int k = 0; k < 3; ++k) out[k] = rgb[k] + (overlay(rgb[k], warm[k]) - rgb[k]) * warmth;
                       return out;
                   }},
        // The texels lie well inside the bulge's reach, where it moves the
        // sample towards the centre but not out of its texel.
        FilterCase{"BulgeDistortion", IMAGE_ALGORITHM_BULGE_DISTORTION, {{3, floatValue(2.0f)}}, kSame},
        // Black lines on white paper, more directions for darker tones.
        FilterCase{"CrossHatch", IMAGE_ALGORITHM_CROSS_HATCH, {{1, floatValue(0.087f)}, {2, floatValue(0.01f)}},
                   [](const Rgb& c, double u, double v) {
                       const double l = luminance(c);
                       const double s = 0.087, w = 0.01;
                       // All three visible texels are darker than 0.5 and lighter than 0.3, so
                       // three of the four directions apply. The two opaque ones are sampled where
                       // u equals v, which lies on a line of the second direction, and come out
                       // black; the half-transparent one, at (0.78125, 0.28125), misses all three
                       // and stays white.
                       const bool line = (l < 1.0 && mod(u + v, s) <= w) || (l < 0.75 && mod(u - v, s) <= w) ||
                                         (l < 0.5 && mod(u + v - s * 0.5, s) <= w) ||
                                         (l < 0.3 && mod(u - v - s * 0.5, s) <= w);
                       const double ink = line ? 0.0 : 1.0;
                       return Rgb{ink, ink, ink};
                   }},
        // Black dots on white: a dot's radius grows with the darkness at its
        // cell's centre.
        FilterCase{"HalfTone", IMAGE_ALGORITHM_HALF_TONE, {{3, floatValue(2.0f)}},
                   [](const Rgb& c, double u, double v) {
                       const double width = 0.02;
                       // Finds the centre of the cell that holds the sample: u = 0.28125 is in
                       // cell 14, centred at 14.5 * 0.02 = 0.29.
                       const double cu = (std::floor(u / width) + 0.5) * width;
                       const double cv = (std::floor(v / width) + 0.5) * width;
                       // The last factor is parameter 3. For the opaque orange the radius is about
                       // 0.0146 and the sample lies 0.0124 from the centre, so it is black; with a
                       // factor of 1 the radius would be 0.0073 and the pixel white, so the case
                       // shows that the parameter takes effect.
                       const double radius = 0.5 * width * std::sqrt(1.0 - luminance(c)) * 2.0;
                       const double ink = std::hypot(u - cu, v - cv) < radius ? 0.0 : 1.0;
                       return Rgb{ink, ink, ink};
                   }}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

}  // namespace
