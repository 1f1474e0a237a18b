/*
 * Checks how brush settings get from text into a Brush. Lines are split from a file, each line is
 * split at "|" into a base value and input mappings, and the values end up in one Mapping per
 * setting. The tests enter at each of these levels: Mapping directly, single lines through
 * ApplyBrushSettingLine, whole files through LoadBrushSetting, and the splitting helpers. Unknown
 * lines are ignored, values out of range are clamped with a message, and malformed lines make the
 * load fail.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "Brush.h"
#include "BrushLoader.h"
#include "BrushSettings.h"
#include "Mapping.h"
#include "ScratchHome.h"
#include "TestPackage.h"

using velmora::test::scratchDir;
using velmora::test::writeFile;

namespace {

// Every input except pressure is zero, so the result is the setting's base value plus what its
// pressure mapping adds.
float evaluate(const Brush& brush, int setting, float pressure) {
    float inputs[INPUT_COUNT] = {};
    inputs[INPUT_PRESSURE] = pressure;
    return brush.get_mapping(setting)->calculate(inputs);
}

std::string brushFile(const std::string& name, const std::string& text) {
    const std::string path = scratchDir() + "/" + name;
    writeFile(path, text);
    return path;
}

}  // namespace

TEST(Mapping, InterpolatesAndExtrapolatesEachInputAndAddsTheBase) {
    Mapping m(INPUT_COUNT);
    m.base_value = 0.25f;
    // The point count has to be set before the points, because set_point refuses an index at or
    // beyond it.
    ASSERT_TRUE(m.set_n(INPUT_PRESSURE, 3));
    ASSERT_TRUE(m.set_point(INPUT_PRESSURE, 0, 0.0f, 0.0f));
    ASSERT_TRUE(m.set_point(INPUT_PRESSURE, 1, 0.5f, 1.0f));
    ASSERT_TRUE(m.set_point(INPUT_PRESSURE, 2, 1.0f, 0.0f));
    ASSERT_TRUE(m.set_n(INPUT_RANDOM, 2));
    ASSERT_TRUE(m.set_point(INPUT_RANDOM, 0, 0.0f, 0.0f));
    ASSERT_TRUE(m.set_point(INPUT_RANDOM, 1, 1.0f, 2.0f));
    EXPECT_EQ(m.inputs_used, 2);

    struct Case { float pressure, random, expected; };
    // The base 0.25 is part of every sum. At pressure 0.25 the first segment gives 0.5, so 0.75 in
    // total. At 1.5 the last segment, with slope -2, goes on to -1, so -0.75. In the last case
    // both inputs give 1, so 2.25.
    const Case cases[] = {
        {0.25f, 0.0f, 0.75f},   // rising segment
        {0.75f, 0.0f, 0.75f},   // falling segment
        {1.5f, 0.0f, -0.75f},   // past the last point: the last segment goes on
        {-0.5f, 0.0f, -0.75f},  // before the first point
        {0.5f, 0.5f, 2.25f},    // both inputs add up
    };
    for (const Case& c : cases) {
        float inputs[INPUT_COUNT] = {};
        inputs[INPUT_PRESSURE] = c.pressure;
        inputs[INPUT_RANDOM] = c.random;
        EXPECT_FLOAT_EQ(m.calculate(inputs), c.expected) << c.pressure << ", " << c.random;
    }

    // A count of 0 is accepted and takes the input out of the mapping, so inputs_used drops from 2
    // to 1.
    ASSERT_TRUE(m.set_n(INPUT_RANDOM, 0));
    EXPECT_EQ(m.inputs_used, 1);
}

TEST(Mapping, RefusesCountsAndPointsThatDoNotFit) {
    Mapping m(INPUT_COUNT);
    // A single point spans no segment to interpolate on, so 1 is refused although 0 is allowed.
    // INPUT_COUNT below is one past the last valid input index.
    EXPECT_FALSE(m.set_n(INPUT_PRESSURE, 1));
    EXPECT_FALSE(m.set_n(INPUT_PRESSURE, Mapping::MAX_POINTS + 1));
    EXPECT_FALSE(m.set_n(INPUT_COUNT, 2));
    EXPECT_EQ(m.inputs_used, 0);

    ASSERT_TRUE(m.set_n(INPUT_PRESSURE, 2));
    EXPECT_FALSE(m.set_point(INPUT_PRESSURE, 2, 0.0f, 0.0f));  // beyond n
    // The x values may not fall from one point to the next. Equal values are allowed, as the
    // radius line in ReadsBaseValuesAndMappings shows.
    ASSERT_TRUE(m.set_point(INPUT_PRESSURE, 0, 1.0f, 0.0f));
    EXPECT_FALSE(m.set_point(INPUT_PRESSURE, 1, 0.5f, 0.0f));  // x falls
}

TEST(BrushFile, ReadsBaseValuesAndMappings) {
    Brush brush;
    // The second line spells the setting and the input in other letter cases, and both must still
    // be recognised.
    const std::string path = brushFile("mapping.bru",
                                       "opaque_multiply 0|pressure (0 0), (1 1)\n"
                                       "HARDNESS 0.5|Pressure (0 0, 1 1)\n"
                                       "radius_logarithmic 1|pressure (0.5 0.25), (0.5 2)\n");
    ASSERT_EQ(LoadBrushSetting(path.c_str(), &brush), BRUSH_LOAD_OK);

    EXPECT_EQ(brush.get_base_value(BRUSH_OPAQUE_MULTIPLY), 0.0f);
    EXPECT_FLOAT_EQ(evaluate(brush, BRUSH_OPAQUE_MULTIPLY, 0.5f), 0.5f);
    // Pressure 2 lies beyond the last point (1 1), so the segment is extended with slope 1 and
    // gives 2.
    EXPECT_FLOAT_EQ(evaluate(brush, BRUSH_OPAQUE_MULTIPLY, 2.0f), 2.0f);

    // Points written without their own parentheses read the same.
    EXPECT_FLOAT_EQ(evaluate(brush, BRUSH_HARDNESS, 0.25f), 0.75f);

    // Equal x values: the first point's y, wherever the input lies.
    EXPECT_FLOAT_EQ(evaluate(brush, BRUSH_RADIUS_LOGARITHMIC, 0.9f), 1.25f);
    // Points with the same x have no slope. An input on either side of 0.5 therefore yields base 1
    // plus the first point's 0.25.
    EXPECT_FLOAT_EQ(evaluate(brush, BRUSH_RADIUS_LOGARITHMIC, 0.1f), 1.25f);
}

TEST(BrushFile, UnmentionedSettingsStayZeroWithoutInputs) {
    Brush brush;
    const std::string path = brushFile("radius.bru", "radius_logarithmic 2.5\n");
    ASSERT_EQ(LoadBrushSetting(path.c_str(), &brush), BRUSH_LOAD_OK);
    // The loop covers every setting, so it also shows that reading one line does not disturb the
    // others.
    for (int i = 0; i < BRUSH_SETTINGS_COUNT; ++i) {
        EXPECT_EQ(brush.get_base_value(i), i == BRUSH_RADIUS_LOGARITHMIC ? 2.5f : 0.0f) << i;
        EXPECT_TRUE(brush.get_mapping(i)->is_constant()) << i;
    }
}

TEST(BrushFile, LinesThatNameNoSettingChangeNothing) {
    struct Case { const char* line; int setting; float expected; };
    const Case cases[] = {
        {"Opaque 1", BRUSH_OPAQUE, 1.0f},
        {"OPAQUE 1", BRUSH_OPAQUE, 1.0f},
        {"opaque 0.75 and a note", BRUSH_OPAQUE, 0.75f},
        {"version 2", BRUSH_OPAQUE, 0.0f},
        {"# opaque 1", BRUSH_OPAQUE, 0.0f},
        {" opaque 1", BRUSH_OPAQUE, 0.0f},      // empty name
        {"opaque\t1", BRUSH_OPAQUE, 0.0f},      // a tab does not separate
        {"opaque", BRUSH_OPAQUE, 0.0f},
        {"  opaque 1|pressure (0 0), (1 1)", BRUSH_OPAQUE, 1.0f},  // blanks before a "|" part are skipped
        {"opaqueness 1|pressure (0 0), (1 1)", BRUSH_OPAQUE, 0.0f},
        {"opaque 1|pressure", BRUSH_OPAQUE, 1.0f},       // part without a blank: skipped
        {"opaque 1|tilt (0 0), (1 1)", BRUSH_OPAQUE, 1.0f},  // not an input: skipped
    };
    for (const Case& c : cases) {
        Brush brush;
        std::string error;
        // An ignored line returns 0 just like an applied one, so only the stored value tells them
        // apart. Each case gets a fresh brush so that no value carries over.
        ASSERT_EQ(ApplyBrushSettingLine(c.line, &brush, &error), 0) << c.line;
        EXPECT_EQ(brush.get_base_value(c.setting), c.expected) << c.line;
    }
    Brush brush;
    ASSERT_EQ(ApplyBrushSettingLine("opaque 1|tilt (0 0), (1 1)", &brush, nullptr), 0);
    EXPECT_TRUE(brush.get_mapping(BRUSH_OPAQUE)->is_constant());
}

TEST(BrushFile, NumbersIgnoreTheLocale) {
    // The application runs under the user's locale; a comma-decimal locale
    // must not turn 0.5 into 0.
    const char* previous = setlocale(LC_NUMERIC, nullptr);
    // The string setlocale returns may be overwritten by the next call, so it is copied before the
    // locale is changed.
    const std::string saved = previous ? previous : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale here";
    Brush brush;
    const int r = ApplyBrushSettingLine("opaque 0.5", &brush, nullptr);
    // The locale belongs to the whole process. It is restored before the assertion, because a
    // failing ASSERT_EQ returns at once and would leave the comma locale to later tests.
    setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(r, 0);
    EXPECT_EQ(brush.get_base_value(BRUSH_OPAQUE), 0.5f);
}

TEST(BrushFile, LastLineWithoutLineEndIsRead) {
    Brush brush;
    // The first line ends with a carriage return and a line feed, the last with nothing. Neither
    // may change the value read.
    const std::string path = brushFile("noeol.bru", "opaque 1\r\nhardness 0.5");
    ASSERT_EQ(LoadBrushSetting(path.c_str(), &brush), BRUSH_LOAD_OK);
    EXPECT_EQ(brush.get_base_value(BRUSH_OPAQUE), 1.0f);
    EXPECT_EQ(brush.get_base_value(BRUSH_HARDNESS), 0.5f);
}

TEST(BrushFile, MalformedFilesAreRefusedWithTheLine) {
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"one point", "opaque 1\nopaque_multiply 0|pressure (0 0)\n"},
        {"nine points",
         "opaque 1\nopaque_multiply 0|pressure (0 0), (1 1), (2 2), (3 3), (4 4), (5 5), (6 6), (7 7), (8 8)\n"},
        {"falling x", "opaque 1\nopaque_multiply 0|pressure (1 0), (0 1)\n"},
        {"point without blank", "opaque 1\nopaque_multiply 0|pressure (0 0), (1)\n"},
        {"point left unset", "opaque 1\nopaque_multiply 0|pressure (0 0),, \n"},
        {"number out of range", "opaque 1\nopaque 1e999\n"},
        {"line too long", "opaque 1\nopaque 1 " + std::string(1100, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        Brush brush;
        std::string error;
        const std::string path = brushFile("malformed.bru", c.text);
        EXPECT_EQ(LoadBrushSetting(path.c_str(), &brush, &error), BRUSH_LOAD_MALFORMED) << c.name;
        EXPECT_NE(error.find("line 2"), std::string::npos) << c.name << ": " << error;
    }
}

// A brush file cannot ask for more than a brush is meant to do: values
// beyond a setting's range are moved to its nearer end (and said), mapping
// points to its span; values inside are kept.
TEST(BrushFile, ValuesOutsideASettingsRangeAreClamped) {
    struct Case { const char* line; int setting; float base; bool clamped; };
    const Case cases[] = {
        {"dabs_per_basic_radius 200000", BRUSH_DABS_PER_BASIC_RADIUS, 10.0f, true},
        {"dabs_per_actual_radius 7", BRUSH_DABS_PER_ACTUAL_RADIUS, 7.0f, false},
        {"radius_by_random 5", BRUSH_RADIUS_BY_RANDOM, 1.5f, true},
        {"radius_logarithmic 6.68", BRUSH_RADIUS_LOGARITHMIC, 6.68f, false},
        {"radius_logarithmic -50", BRUSH_RADIUS_LOGARITHMIC, -2.0f, true},
        {"elliptical_dab_ratio 1e30", BRUSH_ELLIPTICAL_DAB_RATIO, 10.0f, true},
        {"dabs_per_second 1e9", BRUSH_DABS_PER_SECOND, 100.0f, true},
        {"opaque -3", BRUSH_OPAQUE, 0.0f, true},
        {"hardness 0.8", BRUSH_HARDNESS, 0.8f, false},
    };
    for (const Case& c : cases) {
        Brush brush;
        testing::internal::CaptureStdout();
        // Clamping is not an error, so the call returns 0 in every case. Only the message tells
        // that a value was moved.
        ASSERT_EQ(ApplyBrushSettingLine(c.line, &brush, nullptr), 0) << c.line;
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(brush.get_base_value(c.setting), c.base) << c.line;
        // The two sides must agree: the setting's name appears in the output exactly when the case
        // expects clamping. A needless message fails as much as a missing one.
        EXPECT_EQ(said.find(BrushSettingsParam[c.setting]) != std::string::npos, c.clamped) << c.line << ": " << said;
    }

    Brush brush;
    testing::internal::CaptureStdout();
    ASSERT_EQ(ApplyBrushSettingLine("radius_logarithmic 1|pressure (0 0), (1 100)", &brush, nullptr), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("radius_logarithmic"), std::string::npos);
    // The point's y of 100 is cut to 9, while the base of 1 is kept, so full pressure gives 10.
    EXPECT_FLOAT_EQ(evaluate(brush, BRUSH_RADIUS_LOGARITHMIC, 1.0f), 1.0f + 9.0f);

    // The brush file of the fault report loads, tamed.
    const std::string path = brushFile("greedy.bru",
                                       "opaque 1\nopaque_multiply 1\nhardness 1\nradius_logarithmic 6.68\n"
                                       "dabs_per_basic_radius 200000\n");
    Brush greedy;
    testing::internal::CaptureStdout();
    ASSERT_EQ(LoadBrushSetting(path.c_str(), &greedy, nullptr), BRUSH_LOAD_OK);
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(greedy.get_base_value(BRUSH_DABS_PER_BASIC_RADIUS), 10.0f);
}

TEST(BrushFile, MissingFileCannotBeOpened) {
    Brush brush;
    std::string error;
    const std::string path = scratchDir() + "/no-such-brush.bru";
    // A file that cannot be opened has its own return code, distinct from malformed content, and
    // the message names the file.
    EXPECT_EQ(LoadBrushSetting(path.c_str(), &brush, &error), BRUSH_LOAD_CANNOT_OPEN);
    EXPECT_NE(error.find("no-such-brush.bru"), std::string::npos);
}

TEST(BrushFile, TokenAndLineSplitting) {
    std::string token;
    const char* p = " |a b|| c";
    // Each call moves p past what it has read, and empty or blank parts are skipped. The result
    // only says whether a separator followed: the last call returns false but still fills the
    // token, so a caller must use the token before stopping.
    EXPECT_TRUE(MyStrToK(token, p, '|'));
    EXPECT_EQ(token, "a b");
    EXPECT_FALSE(MyStrToK(token, p, '|'));
    EXPECT_EQ(token, "c");

    const std::string text = "one\r\n\ntwo\nthree";
    const char* s = text.data();
    const char* end = s + text.size();
    std::string line;
    // A result of 1 means that the line ended with a line feed, which is dropped together with a
    // preceding carriage return. Empty lines count too, so line numbers stay correct.
    EXPECT_EQ(GetNextLineData(s, end, line, 1024), 1);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(GetNextLineData(s, end, line, 1024), 1);
    EXPECT_EQ(line, "");
    EXPECT_EQ(GetNextLineData(s, end, line, 1024), 1);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(GetNextLineData(s, end, line, 1024), 0);  // no line feed after "three"

    // The line holds exactly 1024 characters, the same as the limit passed in, and is already too
    // long.
    const std::string longLine = std::string(1024, 'a') + "\n";
    const char* l = longLine.data();
    EXPECT_EQ(GetNextLineData(l, l + longLine.size(), line, 1024), -1);
}
