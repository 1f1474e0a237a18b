/*
 * Checks the image filter catalogue both through the STVD_ functions, which look entries up by
 * name or index, and through the CImageFilterInfo singleton, whose items hold the parameter lists.
 * An entry has an algorithm id and a separate position, and the two must not be mixed up. The
 * second test pins down when two parameters, or two whole items, count as equal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "CImageFilterInfo.h"
#include "STVDFilterCatalog.h"

TEST(ImageFilterInfoTest, CatalogueThroughTheFunctionInterface) {
    ASSERT_EQ(19, STVD_GetSupportedCount());
    EXPECT_EQ(19, STVD_GetAlgorithmSupportedCount());
    // Order by index is not order by id: HalfTone has id 20 at index 18, BulgeDistortion id 21 at
    // index 16.
    const struct {
        const char* name;
        int id;
        int index;
        int params;
    } cases[] = {
        {"Negative", 1, 0, 0},     {"Brightness", 4, 2, 1},      {"Levels", 11, 9, 5},
        {"Opactiy", 13, 11, 0},    {"WhiteBallance", 18, 15, 2}, {"BulgeDistortion", 21, 16, 3},
        {"HalfTone", 20, 18, 3},
    };
    for (const auto& c : cases) {
        int index = -7;
        EXPECT_EQ(c.id, STVD_GetAlgorithmFromName(c.name, index)) << c.name;
        EXPECT_EQ(c.index, index) << c.name;
        EXPECT_EQ(c.params, STVD_GetParamCount(c.index)) << c.name;
        char name[64];
        ASSERT_EQ(0, STVD_GetAlgorithmName(c.index, name));
        EXPECT_STREQ(c.name, name);
    }
    // Names match by exact spelling and case, so "Opactiy" is found above and "Opacity" is not. A
    // failed lookup leaves the index at -7.
    for (const char* unknown : {"Opacity", "brightness", ""}) {
        int index = -7;
        EXPECT_EQ(-1, STVD_GetAlgorithmFromName(unknown, index)) << unknown;
        EXPECT_EQ(-7, index);
    }
    // Parameter 0 here is "distance", while vectorParam[0] is "opacity": this interface does not
    // number the opacity entry.
    UNI_VARIABLE haze = STVD_GetParamInfo(8, 0);
    EXPECT_STREQ("distance", haze.szName);
    EXPECT_FLOAT_EQ(0.2f, haze.Value.fValue);
    EXPECT_EQ(7, haze.nFlags);
    EXPECT_EQ(-1, STVD_GetParamInfo(8, 2).nType);
    EXPECT_EQ(-1, STVD_GetParamCount(19));

    // Every parameter reaches a uniform of its own.
    const CImageFilterInfo* catalogue = CImageFilterInfo::GetImageFilterInfoInstance();
    for (int i = 0; i < catalogue->GetCount(); ++i) {
        std::set<std::string> names;
        for (const UNI_VARIABLE& v : catalogue->GetItemAt(i)->vectorParam) names.insert(v.szName);
        EXPECT_EQ(catalogue->GetItemAt(i)->vectorParam.size(), names.size()) << catalogue->GetItemAt(i)->Name;
        EXPECT_STREQ("opacity", catalogue->GetItemAt(i)->vectorParam[0].szName);
    }
    _structAlgorithmItem item;
    // Ids have gaps: 2 and 16 belong to no entry.
    EXPECT_EQ(-1, catalogue->GetAlogorithmItem(2, item));
    EXPECT_EQ(-1, catalogue->GetAlogorithmItem(16, item));
    EXPECT_EQ(-1, item.nAlgorithm);
}

TEST(ImageFilterInfoTest, ParameterComparison) {
    UNI_VARIABLE a = STVD_GetParamInfo(2, 0);  // brightness, a float
    UNI_VARIABLE b = a;
    UNI_VARIABLE color = a;
    color.nType = VARIABLE_TYPE_RGB;
    UNI_VARIABLE renamed = a;
    strcpy(renamed.szName, "contrast");
    // Values compare as floats without a tolerance of 0.0001; 0.0 equals -0.0 although their bits
    // differ.
    const struct {
        float x, y;
        bool equal;
    } floats[] = {{0.5f, 0.5f, true}, {0.5f, 0.5001f, false}, {0.0f, -0.0f, true}};
    for (const auto& c : floats) {
        a.Value.fValue = c.x;
        b.Value.fValue = c.y;
        EXPECT_EQ(c.equal, CImageFilterInfo::IsUnivariableEqual(a, b)) << c.x << " " << c.y;
    }
    EXPECT_FALSE(CImageFilterInfo::IsUnivariableEqual(a, color));
    EXPECT_FALSE(CImageFilterInfo::IsUnivariableEqual(a, renamed));

    const CImageFilterInfo* catalogue = CImageFilterInfo::GetImageFilterInfoInstance();
    _structAlgorithmItem x, y;
    catalogue->GetAlogorithmItem(IMAGE_ALGORITHM_LEVELS, x);
    y = x;
    EXPECT_TRUE(CImageFilterInfo::IsAlgorithmEqual(x, y));
    y.vectorParam[3].Value.uColor = 0x00FFFFFE;
    EXPECT_FALSE(CImageFilterInfo::IsAlgorithmEqual(x, y));
    y = x;
    // Levels has id 11, so the id alone now differs.
    y.nAlgorithm = 12;
    EXPECT_FALSE(CImageFilterInfo::IsAlgorithmEqual(x, y));
}
