// The paint engine's call history: bounded in memory, every line readable
// and saved in order, and a clear report when older lines cannot be kept.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Brush.h"
#include "HistoryLines.h"
#include "STVPaint.h"
#include "ScratchHome.h"
#include "TestPackage.h"

namespace {

// Lines of every length up to the logger's limit, line ends and bytes a text
// reader would trip over included.
std::string lineNumber(size_t i) {
    std::string line = "StrokeTo canvas = 1, point " + std::to_string(i);
    line.append(i % 97, static_cast<char>('a' + i % 26));
    if (i % 5 == 0) line += std::string("\n\r\0\xFF", 4);
    return line + "\n\r";
}

std::string savedText(const HistoryLines& history) {
    const std::string path = velmora::test::scratchDir() + "/history.txt";
    FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    const bool ok = history.WriteAll(out);
    std::fclose(out);
    EXPECT_TRUE(ok);
    return velmora::test::readFile(path);
}

TEST(HistoryLines, OnlyTheNewestLinesStayInMemoryAndAllReadBack) {
    HistoryLines history(8);
    std::string expected;
    for (size_t i = 0; i < 1000; ++i) {
        history.Append(lineNumber(i));
        expected += lineNumber(i);
        ASSERT_LE(history.LinesInMemory(), 8u);
    }
    EXPECT_EQ(history.Count(), 1000u);
    EXPECT_EQ(history.DroppedLines(), 0u);
    std::string line;
    for (size_t i : {0u, 1u, 7u, 8u, 9u, 500u, 991u, 992u, 999u}) {
        ASSERT_TRUE(history.Get(i, line)) << i;
        EXPECT_EQ(line, lineNumber(i)) << i;
    }
    EXPECT_FALSE(history.Get(1000, line));
    EXPECT_EQ(savedText(history), expected);
}

// Without a place for older lines memory still stays bounded; what had to
// be dropped is said, and saving reports that the history is incomplete.
TEST(HistoryLines, WithoutATemporaryFileOlderLinesAreDroppedAndReported) {
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", "/no/such/folder", 1);
    HistoryLines history(4);
    testing::internal::CaptureStdout();
    for (size_t i = 0; i < 10; ++i) history.Append(lineNumber(i));
    const std::string said = testing::internal::GetCapturedStdout();
    if (previous) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");

    EXPECT_NE(said.find("dropped"), std::string::npos) << said;
    EXPECT_EQ(history.Count(), 10u);
    EXPECT_EQ(history.DroppedLines(), 8u);
    EXPECT_LE(history.LinesInMemory(), 4u);
    std::string line;
    EXPECT_FALSE(history.Get(0, line));
    ASSERT_TRUE(history.Get(9, line));
    EXPECT_EQ(line, lineNumber(9));
    FILE* out = std::fopen((velmora::test::scratchDir() + "/partial.txt").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(history.WriteAll(out));
    std::fclose(out);
}

// Through the function interface: a long session keeps every line, the
// first included, and saves them all.
TEST(HistoryLines, PaintCanvasKeepsEveryLineOfALongSession) {
    PAINT_CANVAS* canvas = STV_CreateCanvas();
    Brush brush;
    // A negative interval only ends the stroke: a logged call that paints nothing.
    for (int i = 0; i < 10000; ++i) STV_StrokeTo(canvas, &brush, 0, i, 7, 0.5f, -1.0f);
    ASSERT_EQ(STV_GetEventCount(canvas), 10001);
    char line[512];
    ASSERT_EQ(STV_GetEvent(canvas, 0, line, sizeof line), 0);
    EXPECT_EQ(std::strncmp(line, "CreateCanvas = ", 15), 0);
    ASSERT_EQ(STV_GetEvent(canvas, 4321, line, sizeof line), 0);
    EXPECT_NE(std::strstr(line, "x= 4320, y= 7,"), nullptr) << line;
    const std::string path = velmora::test::scratchDir() + "/session.txt";
    ASSERT_EQ(STV_SaveEvents(canvas, path.c_str()), 0);
    const std::string text = velmora::test::readFile(path);
    EXPECT_EQ(text.compare(0, 15, "CreateCanvas = "), 0);
    EXPECT_NE(text.find("x= 9999, y= 7,"), std::string::npos);
    STV_DestroyCanvas(canvas);
}

}  // namespace
