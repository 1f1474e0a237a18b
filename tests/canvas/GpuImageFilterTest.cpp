// Image filters drawn into an off-screen framebuffer: a 2 x 2 texture of
// premultiplied pixels stretched over the whole target with blending off,
// so each quarter of the target shows one filtered texel.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

const int kAllIds[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21};

VARIABLE_VALUE floatValue(float f)
{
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
        ccGLInvalidateStateCache();
        ccGLBindVAO(0);
        kmMat4 projection;
        kmMat4OrthographicProjection(&projection, 0, kSize, 0, kSize, -1024, 1024);
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadMatrix(&projection);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        if (texture) glDeleteTextures(1, &texture);
        FreeTextStylePrograms();
        CCShaderCache::purgeSharedShaderCache();
        ccGLInvalidateStateCache();
    }

    // Texels in GL order: bottom-left, bottom-right, top-left, top-right.
    void draw(CImageFilter& filter, const std::vector<uint8_t>& texels)
    {
        if (!texture) glGenTextures(1, &texture);
        ccGLBindTexture2D(texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

        filter.Use();
        ccGLBindTexture2D(texture);
        ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
        const float s = static_cast<float>(kSize);
        const float vertices[] = {0, 0, s, 0, 0, s, s, s};
        const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Bytes of the quarter that shows texel i (order as in draw).
    std::vector<int> quarter(int i) const
    {
        const uint32_t p = gl.pixel((i % 2) * kSize / 2 + kSize / 4, (i / 2) * kSize / 2 + kSize / 4);
        return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
    }

    static constexpr int kSize = 16;
    velmora::test::GLContext gl{kSize, kSize};
    GLuint texture = 0;
};

void expectColour(const std::vector<int>& actual, const std::vector<int>& expected, const char* what)
{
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
        EXPECT_STREQ(item.vectorParam.at(0).szName, "opacity");
        for (const UNI_VARIABLE& param : item.vectorParam)
        {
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
        EXPECT_EQ(filter->GetType(), -1);
        filter->Use();  // draws with nothing: no GL error, no crash
    }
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
    EXPECT_EQ(item.vectorParam[2].Value.uColor, 0x00FF8040u);

    const GLuint program = filter.GetProgram()->getProgram();
    GLfloat opacity = 0;
    GLfloat colour[3] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "opacity"), &opacity);
    glGetUniformfv(program, glGetUniformLocation(program, "filterColor"), colour);
    EXPECT_FLOAT_EQ(opacity, 0.25f);
    EXPECT_FLOAT_EQ(colour[0], 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(colour[1], 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
}

TEST_F(GpuImageFilterTest, FiltersWorkOnPremultipliedPixels)
{
    // Opaque red, half-transparent green (premultiplied), transparent, opaque grey.
    const std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 128, 128, 128, 255};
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
        CImageFilter filter(0, c.id);
        ASSERT_TRUE(filter.IsValid()) << c.what;
        filter.SetValue(c.index, c.value);
        draw(filter, texels);
        for (int i = 0; i < 4; ++i) expectColour(quarter(i), c.expected[static_cast<size_t>(i)], c.what);
    }
}

TEST_F(GpuImageFilterTest, OutOfRangeParameterIndexIsAPreconditionFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CImageFilter filter(0, IMAGE_ALGORITHM_OPACITY);
    // Without assertions the call is ignored and the values stay as they were.
    EXPECT_DEBUG_DEATH(filter.GetValue(1), "out of range");
    EXPECT_DEBUG_DEATH(filter.SetValue(-1, floatValue(0.5f)), "out of range");
    EXPECT_FLOAT_EQ(filter.GetValue(0).fValue, 1.0f);
}

TEST_F(GpuImageFilterTest, SharedObjectsAreMadeOncePerCanvas)
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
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
    EXPECT_EQ(registry->GetObjectCount(), count);

    // Another canvas gets objects of its own; freeing it leaves A's alone.
    registry->SetCurrentContext(&canvasB);
    InitMyProgram();
    EXPECT_NE(registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER), opacity);
    EXPECT_EQ(registry->GetObjectCount(), 2 * count);
    registry->FreeAll(&canvasB);
    EXPECT_EQ(registry->GetCurrentContext(), &canvasA);
    EXPECT_EQ(GetTextStyleProgram(0), style0);
    registry->FreeAll(&canvasA);
    EXPECT_EQ(registry->GetObjectCount(), 0);
}

}  // namespace
