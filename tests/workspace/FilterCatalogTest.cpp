/*
 * Checks a catalogue of image filters addressed by integer index, and the handle functions that
 * apply one of those filters to an image. A table of expected rows drives one generated test per
 * parameter, while plain tests cover order and counts, queries outside the catalogue, handles and
 * parameter equality. A handle is an opaque pointer: it is created from an image and a filter
 * index, read or changed by parameter index, asked for its output, and destroyed by the test that
 * made it.
 */
#include "CIFilterCatalog.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The pair filter and para holds the zero-based indexes passed to the catalogue queries. Filters
// without parameters have no row; their zero counts are checked in NamesAndParameterCountsInOrder.
struct ParamRow {
    int filter;
    int para;
    const char* name;
    float def, min, max;
    bool byScale;
};

// The catalogue as the workspace offers it: every parameter's name, default,
// range and whether it is a length scaled at full size.
const ParamRow kParams[] = {
    {0, 0, "Radius", 8, 0, 20, true},       {1, 0, "Radius", 10, 0, 20, true},
    {2, 0, "Radius", 10, 0, 20, true},      {3, 0, "Radius", 20, 0, 50, true},
    {3, 1, "Angle", 0, 0, 360, false},      {4, 0, "Saturation", 1, 0, 2, false},
    {4, 1, "Brightness", 1, 0, 2, false},   {4, 2, "Contrast", 1, 0, 2, false},
    {5, 0, "EV", 0.5f, -1, 2, false},       {6, 0, "Power", 0.75f, 0, 2, false},
    {7, 0, "Angle", 0, 0, 360, false},      {8, 0, "Angle", 0, 0, 1, false},
    {10, 0, "Levels", 6, 0, 12, false},     {17, 0, "Intensity", 1, 0, 2, false},
    {18, 0, "Radius", 1, 0, 2, false},      {18, 1, "Intensity", 0, 0, 1, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ParamRow. A failure on the first row is then reported with "Disc Blur / Radius" instead of raw
// bytes.
void PrintTo(const ParamRow& r, std::ostream* os) { *os << GetFilterName(r.filter) << " / " << r.name; }

class CatalogParam : public ::testing::TestWithParam<ParamRow> {};

TEST_P(CatalogParam, NameRangeDefaultAndScale) {
    const ParamRow& p = GetParam();
    ASSERT_NE(GetFilterParamName(p.filter, p.para), nullptr);
    EXPECT_STREQ(GetFilterParamName(p.filter, p.para), p.name);
    EXPECT_FLOAT_EQ(GetFilterParamDefault(p.filter, p.para), p.def);
    EXPECT_FLOAT_EQ(GetFilterParamMin(p.filter, p.para), p.min);
    EXPECT_FLOAT_EQ(GetFilterParamMax(p.filter, p.para), p.max);
    EXPECT_EQ(isFilterParamEffectByScale(p.filter, p.para), p.byScale);
}

// GoogleTest accepts only letters, digits and underscores in generated test names, so spaces are
// dropped: "Disc Blur" becomes "DiscBlur". The cast matters because std::isalnum is undefined for
// negative char values.
std::string testName(std::string text) {
    std::string out;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// The suffixes must be unique within the suite. Filter 3 has two rows, and the parameter name
// keeps them apart as MotionBlur_Radius and MotionBlur_Angle. That name is appended unfiltered, so
// it must itself be free of spaces.
INSTANTIATE_TEST_SUITE_P(Catalog, CatalogParam, ::testing::ValuesIn(kParams), [](const auto& info) {
    return testName(GetFilterName(info.param.filter)) + "_" + info.param.name;
});

TEST(FilterCatalog, NamesAndParameterCountsInOrder) {
    const char* names[] = {"Disc Blur", "Gaussian Blur", "Box Blur", "Motion Blur", "Color Controls",
                           "Exposure Adjust", "Gamma Adjust", "Hue Adjust", "Vibrance", "Color Invert",
                           "Color Posterize", "Chrome", "Fade", "Instant", "Mono", "Process",
                           "Transfer", "Sepia Tone", "Vignette"};
    // These add up to 16, the number of rows in kParams, so a new parameter has to be entered in
    // both places.
    const int counts[] = {1, 1, 1, 2, 3, 1, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 2};
    // Stops the test before the loop, whose bound and two arrays are fixed at 19 entries.
    ASSERT_EQ(GetFiltersCount(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_STREQ(GetFilterName(i), names[i]);
        EXPECT_EQ(GetFilterParaCount(i), counts[i]) << names[i];
    }
    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    // The stored filterName is an identifier distinct from the listed name, which for index 14 is
    // "Mono".
    EXPECT_EQ(items[14].filterName, "CIPhotoEffectMono");
    EXPECT_STREQ(items[8].vectorParam[0].key, "inputAmount");
    for (const auto& item : items) {
        EXPECT_EQ(item.reserved, 0);
        for (const auto& v : item.vectorParam) {
            EXPECT_EQ(v.type, 1u);
            EXPECT_EQ(v.flags, 7u);
            // Catalogue entries hold their default as the current value.
            EXPECT_FLOAT_EQ(v.value.f, v.defaultValue.f);
        }
    }
}

TEST(FilterCatalog, OutOfRangeQueriesAnswerNothing) {
    // Filter 3 has parameters 0 and 1, so 2 is the first index past the end.
    EXPECT_EQ(GetFilterParamName(3, 2), nullptr);
    // Zero is also a genuine minimum or default elsewhere, so a caller can't detect a missing
    // parameter from the number alone; the count or a null name tells.
    EXPECT_EQ(GetFilterParamMax(9, 0), 0.0f);
    EXPECT_EQ(GetFilterParamMin(9, 0), 0.0f);
    EXPECT_EQ(GetFilterParamDefault(3, 5), 0.0f);
    EXPECT_FALSE(isFilterParamEffectByScale(0, 1));
    EXPECT_EQ(GetFilterParamName(0, -1), nullptr);
    // Outside the catalogue: no crash, no values.
    EXPECT_EQ(GetFilterName(19), nullptr);
    EXPECT_EQ(GetFilterParaCount(-1), 0);
    EXPECT_EQ(GetFilterParamMax(42, 0), 0.0f);
}

// The channels hold different values so that a test can tell which one it reads. The float format
// matches the cv::Vec4f access used on the output.
CIImageRef smallImage() { return CIImage::create(cv::Mat(4, 4, CV_32FC4, cv::Scalar(0.5, 0.25, 0.1, 1.0))); }

TEST(FilterHandle, StartsFromTheFiltersOwnDefaultsNotTheCatalogues) {
    void* controls = CreateFilterForImage(smallImage(), 4);
    EXPECT_FLOAT_EQ(GetImageFilterParm(controls, 0), 1.0f);  // saturation
    EXPECT_FLOAT_EQ(GetImageFilterParm(controls, 1), 0.0f);  // brightness: catalogue says 1
    EXPECT_FLOAT_EQ(GetImageFilterParm(controls, 2), 1.0f);  // contrast
    DestroyImageFilter(controls);
    // Indexed by filter and compared with parameter 0 only. Entry 9 just keeps the positions
    // aligned, since that filter has no parameters and is skipped.
    const float own[] = {8, 10, 10, 20, 1, 0.5f, 0.75f, 0, 0, 0, 6};
    for (int k = 0; k <= 10; ++k) {
        void* h = CreateFilterForImage(smallImage(), k);
        if (GetFilterParaCount(k) > 0) {
            EXPECT_FLOAT_EQ(GetImageFilterParm(h, 0), own[k]) << GetFilterName(k);
        }
        DestroyImageFilter(h);
    }
}

TEST(FilterHandle, ParametersOnlyThroughTheirIndex) {
    void* disc = CreateFilterForImage(smallImage(), 0);
    // Writes to a bad index must be dropped, not redirected to a neighbouring parameter, so the
    // radius still reads 8 afterwards.
    ModifyImageFilterParm(disc, 1, 3.0f);  // Disc Blur has one parameter
    ModifyImageFilterParm(disc, -1, 3.0f);
    EXPECT_FLOAT_EQ(GetImageFilterParm(disc, 0), 8.0f);
    EXPECT_EQ(GetImageFilterParm(disc, 1), 0.0f);
    ModifyImageFilterParm(disc, 0, 3.0f);
    EXPECT_FLOAT_EQ(GetImageFilterParm(disc, 0), 3.0f);
    DestroyImageFilter(disc);

    // No handle, or a handle without an image: nothing happens, 0 and null answers.
    ModifyImageFilterParm(nullptr, 0, 1.0f);
    EXPECT_EQ(GetImageFilterParm(nullptr, 0), 0.0f);
    EXPECT_EQ(GetOutImage(nullptr), nullptr);
    // With an image, filter 1 would start at 10. Without one, the write of 2 is ignored and the
    // read gives 0.
    void* empty = CreateFilterForImage(nullptr, 1);
    ModifyImageFilterParm(empty, 0, 2.0f);
    EXPECT_EQ(GetImageFilterParm(empty, 0), 0.0f);
    EXPECT_EQ(GetOutImage(empty), nullptr);
    DestroyImageFilter(empty);
    DestroyImageFilter(nullptr);
}

TEST(FilterHandle, OutputFollowsParameterChanges) {
    void* inv = CreateFilterForImage(smallImage(), 9);
    CIImageRef out = GetOutImage(inv);
    ASSERT_TRUE(out);
    EXPECT_NEAR(out->pixels().at<cv::Vec4f>(1, 1)[0], 0.5f, 1e-6);
    DestroyImageFilter(inv);

    void* exposure = CreateFilterForImage(smallImage(), 5);
    // Replaces the starting EV of 0.5, which would give about 0.354 in the channel read below, so
    // the expected 0.5 shows that the change reached the output.
    ModifyImageFilterParm(exposure, 0, 1.0f);
    out = GetOutImage(exposure);
    ASSERT_TRUE(out);
    EXPECT_NEAR(out->pixels().at<cv::Vec4f>(1, 1)[1], 0.5f, 1e-6);  // 0.25 * 2^1
    DestroyImageFilter(exposure);
}

// Builds a parameter for the equality checks; f is used only for type 1, and i for the other
// types. Zeroing the whole struct first gives unset fields equal contents, and is valid only while
// AUNI_VARIABLE stays plain data. The name must fit in v.name with its terminator.
AUNI_VARIABLE variable(const char* name, uint32_t type, float f, int i = 0) {
    AUNI_VARIABLE v;
    std::memset(&v, 0, sizeof v);
    std::strcpy(v.name, name);
    v.type = type;
    if (type == 1)
        v.value.f = f;
    else
        v.value.i = i;
    return v;
}

TEST(FilterCatalog, ParameterEquality) {
    EXPECT_TRUE(IsUnivariableEqual(variable("Radius", 1, 1.0f), variable("Radius", 1, 1.0f + 1e-8f)));
    EXPECT_FALSE(IsUnivariableEqual(variable("Radius", 1, 1.0f), variable("Radius", 1, 1.001f)));
    EXPECT_FALSE(IsUnivariableEqual(variable("Radius", 1, 1.0f), variable("Angle", 1, 1.0f)));
    EXPECT_FALSE(IsUnivariableEqual(variable("Radius", 1, 1.0f), variable("Radius", 3, 0, 1)));
    EXPECT_TRUE(IsUnivariableEqual(variable("Color", 4, 0, 0x00ff00), variable("Color", 4, 0, 0x00ff00)));
    EXPECT_FALSE(IsUnivariableEqual(variable("Color", 3, 0, 1), variable("Color", 3, 0, 2)));
    // A type outside the comparable ones is unequal even to an identical copy, so this comparison
    // can't be relied on to match a parameter with itself.
    EXPECT_FALSE(IsUnivariableEqual(variable("X", 7, 0), variable("X", 7, 0)));  // not comparable

    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    // Filter names are not compared, only the parameters in order.
    EXPECT_TRUE(IsAlgorithmEqual(items[1], items[2]));    // Radius 10 both
    EXPECT_FALSE(IsAlgorithmEqual(items[0], items[1]));   // Radius 8 vs 10
    // Two empty lists match although Chrome and Fade are different filters, so a caller that needs
    // the same filter must compare that separately.
    EXPECT_TRUE(IsAlgorithmEqual(items[11], items[12]));  // no parameters
}

}  // namespace
