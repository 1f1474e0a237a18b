/*
 * Tests the encrypted zip that holds the brush files, from reading a single entry up to painting
 * with the brushes made from it. The plain tests open a package through a handle of their own and
 * read entries by name, either as raw text or through the loader that fills a Brush. The
 * EnginePackage tests use the STV_ functions, where one package at a time is current for the whole
 * process. Damaged input is made by editing copies of the built package at fixed zip header
 * offsets, so those tests depend on the zip layout.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Brush.h"
#include "BrushLoader.h"
#include "BrushPackage.h"
#include "BrushPackagePassword.h"
#include "BrushSettings.h"
#include "STVPaint.h"
#include "ScratchHome.h"
#include "TestPackage.h"
#include "TestTiles.h"

using velmora::test::builtBrushPackage;
using velmora::test::readFile;
using velmora::test::scratchDir;
using velmora::test::TileProvider;
using velmora::test::writeEncryptedZip;
using velmora::test::writeFile;
using Pixel = std::array<int, 4>;

namespace {

// The package password, from the build setting as the loader has it.
const char* kPassword = VELMORA_BRUSH_PACKAGE_PASSWORD;

// Opens a package for one test and closes it again.
class Package {
public:
    // The handle is null when the package cannot be opened, and construction does not report it.
    // Tests that need an open package assert on get() first.
    explicit Package(const std::string& path) : m_handle(OpenBrushPackage(path.c_str())) {}
    ~Package() { CloseBrushPackage(m_handle); }
    void* get() const { return m_handle; }

private:
    void* m_handle;
};

// STV_Init/STV_Exit are process-wide; every test leaves no package open.
struct EnginePackage : ::testing::Test {
    // Closing before the test as well keeps an earlier package from reaching a test that expects
    // none, such as one that asks for a brush before its first STV_Init.
    EnginePackage() { STV_Exit(); }
    ~EnginePackage() override { STV_Exit(); }
};

std::string testZip(const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries,
                    const std::string& password = kPassword) {
    const std::string path = scratchDir() + "/" + name;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A failed write is recorded and the path is still returned.
    EXPECT_TRUE(writeEncryptedZip(path, entries, password));
    return path;
}

// Offset of the first entry's stored data in a zip file.
size_t firstEntryData(const std::string& zip) {
    // Zip numbers are little-endian. Going through unsigned char keeps a byte of 0x80 or more from
    // widening to a negative value where char is signed.
    const auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    // A local header has 30 fixed bytes, then the name (length at 26) and the extra field (length
    // at 28). With a nine-letter name and no extra field the data starts at 30 + 9 + 0 = 39.
    return 30 + u16(26) + u16(28);
}

std::string firstEntryName(const std::string& zip) {
    const size_t length = static_cast<unsigned char>(zip[26]) | static_cast<unsigned char>(zip[27]) << 8;
    return zip.substr(30, length);
}

}  // namespace

TEST(BrushPackage, BuiltPackageHoldsTheApplicationBrushes) {
    Package package(builtBrushPackage());
    ASSERT_NE(package.get(), nullptr) << "build the brush_package target: " << builtBrushPackage();
    for (const char* entry : {"pen_1.bru", "eraser_1.bru", "brush_1.bru"}) {
        Brush brush;
        std::string error;
        ASSERT_EQ(LoadBrushSettingFromPackage(package.get(), entry, &brush, &error), BRUSH_LOAD_OK)
            << entry << ": " << error;
        // The loader applies no defaults, so the files must say what draws.
        EXPECT_GT(brush.get_base_value(BRUSH_OPAQUE), 0.0f) << entry;
        EXPECT_GT(brush.get_base_value(BRUSH_HARDNESS), 0.0f) << entry;
        // Either dab count may be zero as long as the other is not; with both at zero the brush
        // would place no dabs along a stroke.
        EXPECT_GT(brush.get_base_value(BRUSH_DABS_PER_ACTUAL_RADIUS) +
                      brush.get_base_value(BRUSH_DABS_PER_BASIC_RADIUS), 0.0f) << entry;
        EXPECT_GE(brush.get_base_value(BRUSH_ELLIPTICAL_DAB_RATIO), 1.0f) << entry;
    }
    Brush pen, eraser, round;
    ASSERT_EQ(LoadBrushSettingFromPackage(package.get(), "pen_1.bru", &pen), BRUSH_LOAD_OK);
    ASSERT_EQ(LoadBrushSettingFromPackage(package.get(), "eraser_1.bru", &eraser), BRUSH_LOAD_OK);
    ASSERT_EQ(LoadBrushSettingFromPackage(package.get(), "brush_1.bru", &round), BRUSH_LOAD_OK);
    EXPECT_EQ(pen.get_base_value(BRUSH_HARDNESS), 1.0f);
    EXPECT_EQ(pen.get_base_value(BRUSH_ERASER), 0.0f);
    EXPECT_EQ(eraser.get_base_value(BRUSH_ERASER), 1.0f);
    // Opacity of the round brush has to depend on an input. The painting test at the end relies on
    // this when it compares a light stroke with a firm one.
    EXPECT_FALSE(round.get_mapping(BRUSH_OPAQUE_MULTIPLY)->is_constant());
}

TEST(BrushPackage, EntryNamesIgnoreCase) {
    Package package(builtBrushPackage());
    Brush brush;
    EXPECT_EQ(LoadBrushSettingFromPackage(package.get(), "PEN_1.BRU", &brush), BRUSH_LOAD_OK);
    std::string error;
    // The brush was already filled by the call above, so the return code and the error text are
    // what show the failure here.
    EXPECT_EQ(LoadBrushSettingFromPackage(package.get(), "pen_2.bru", &brush, &error),
              BRUSH_LOAD_BAD_ENTRY);
    EXPECT_NE(error.find("pen_2.bru"), std::string::npos) << error;
    // An overlong name has to end in the same code as a name that is merely absent.
    EXPECT_EQ(LoadBrushSettingFromPackage(package.get(), std::string(300, 'a').c_str(), &brush),
              BRUSH_LOAD_BAD_ENTRY);
}

TEST(BrushPackage, UnterminatedLastLineOfAnEntryIsNotApplied) {
    // In a.bru the hardness line has no line end and is skipped, yet the load still succeeds. In
    // b.bru the same line is terminated and counts, and neither the CRLF ending nor the lone "x"
    // before it stops the load.
    const std::string path = testZip("noeol.dat", {{"a.bru", "opaque 1\nhardness 0.5"},
                                                   {"b.bru", "opaque 1\r\nx\nhardness 0.5\n"}});
    Package package(path);
    Brush a, b;
    ASSERT_EQ(LoadBrushSettingFromPackage(package.get(), "a.bru", &a), BRUSH_LOAD_OK);
    EXPECT_EQ(a.get_base_value(BRUSH_OPAQUE), 1.0f);
    // Zero is what a setting reads when no line has set it, so this shows that 0.5 was not
    // applied.
    EXPECT_EQ(a.get_base_value(BRUSH_HARDNESS), 0.0f);
    ASSERT_EQ(LoadBrushSettingFromPackage(package.get(), "b.bru", &b), BRUSH_LOAD_OK);
    EXPECT_EQ(b.get_base_value(BRUSH_HARDNESS), 0.5f);
}

TEST(BrushPackage, BadEntriesGiveAClearError) {
    const std::string good = "opaque 1\nhardness 1\n";
    const std::string path = testZip("bad.dat", {{"good.bru", good},
                                                 {"mapping.bru", "opaque 1\nopaque 0|pressure (0 0)\n"},
                                                 {"long.bru", std::string(2000, 'a') + "\n"}});
    Package package(path);
    ASSERT_NE(package.get(), nullptr);

    struct Case { const char* entry; int code; const char* says; };
    const Case cases[] = {
        {"mapping.bru", BRUSH_LOAD_MALFORMED, "line 2"},
        {"long.bru", BRUSH_LOAD_MALFORMED, "longer than 1023"},
        {"missing.bru", BRUSH_LOAD_BAD_ENTRY, "no entry"},
    };
    for (const Case& c : cases) {
        Brush brush;
        std::string error;
        EXPECT_EQ(LoadBrushSettingFromPackage(package.get(), c.entry, &brush, &error), c.code) << c.entry;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.entry << ": " << error;
    }

    std::string text, error;
    // This reads below the loader, so the text must equal the source byte for byte, final newline
    // included.
    EXPECT_EQ(ReadBrushPackageEntry(package.get(), "good.bru", kPassword, text, &error), BRUSH_PACKAGE_OK);
    EXPECT_EQ(text, good);
    EXPECT_EQ(ReadBrushPackageEntry(nullptr, "good.bru", kPassword, text, &error), BRUSH_PACKAGE_NOT_OPEN);
}

TEST(BrushPackage, WrongPasswordIsRefused) {
    Package package(builtBrushPackage());
    ASSERT_NE(package.get(), nullptr);
    for (const char* password : {"quiltmodernfox74", "", "QUILTMODERNFOX73"}) {
        std::string text, error;
        const int r = ReadBrushPackageEntry(package.get(), "pen_1.bru", password, text, &error);
        // The check byte catches all but one password in 256; inflating and
        // the CRC catch the rest.
        EXPECT_TRUE(r == BRUSH_PACKAGE_WRONG_PASSWORD || r == BRUSH_PACKAGE_DAMAGED) << password << ": " << r;
        // A wrong password that passes the check byte decodes to garbage. None of it may reach the
        // caller, so text has to stay as empty as it started.
        EXPECT_TRUE(text.empty());
        EXPECT_NE(error.find("pen_1.bru"), std::string::npos) << error;
    }
    // The packer and the loader share the password.
    std::string text;
    // The null error pointer checks that callers may leave out the message.
    EXPECT_EQ(ReadBrushPackageEntry(package.get(), "pen_1.bru", kPassword, text, nullptr), BRUSH_PACKAGE_OK);

    const std::string other = testZip("other.dat", {{"pen_1.bru", "opaque 1\n"}}, "another-password");
    Package otherPackage(other);
    Brush brush;
    std::string error;
    // The loader takes no password argument, so a package packed with another one fails here. It
    // reports the same code as a missing entry, and only the message can tell the two apart.
    EXPECT_EQ(LoadBrushSettingFromPackage(otherPackage.get(), "pen_1.bru", &brush, &error),
              BRUSH_LOAD_BAD_ENTRY);
    EXPECT_FALSE(error.empty());
}

TEST(BrushPackage, CorruptEntryFailsItsCheck) {
    const std::string original = readFile(builtBrushPackage());
    ASSERT_GT(original.size(), 100u);
    // The name is taken from the file itself, so the test does not depend on the order in which
    // the packer stores the brushes.
    const std::string entry = firstEntryName(original);
    const size_t data = firstEntryData(original);

    // One flipped bit past the cipher header: the entry no longer inflates
    // to its size or no longer matches its CRC.
    for (size_t offset : {size_t(12), size_t(40), size_t(100)}) {
        // Each pass starts from the intact bytes, so exactly one bit differs.
        std::string damaged = original;
        damaged[data + offset] = static_cast<char>(damaged[data + offset] ^ 0x10);
        const std::string path = scratchDir() + "/corrupt.dat";
        writeFile(path, damaged);
        Package package(path);
        // Opening still succeeds because the directory is untouched; the damage shows only when
        // the entry is read.
        ASSERT_NE(package.get(), nullptr);
        std::string text, error;
        EXPECT_EQ(ReadBrushPackageEntry(package.get(), entry.c_str(), kPassword, text, &error),
                  BRUSH_PACKAGE_DAMAGED) << offset;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    }

    // A recorded CRC that disagrees with good data is refused too.
    std::string badCrc = original;
    const size_t firstCentral = original.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(firstCentral, std::string::npos);
    // The CRC sits 16 bytes into a directory record: a 4-byte signature plus six 2-byte fields.
    // The entry data stays intact, so only the comparison of checksums can fail.
    badCrc[firstCentral + 16] = static_cast<char>(badCrc[firstCentral + 16] ^ 0x01);
    const std::string path = scratchDir() + "/badcrc.dat";
    writeFile(path, badCrc);
    Package package(path);
    ASSERT_NE(package.get(), nullptr);
    std::string text, error;
    const int r = ReadBrushPackageEntry(package.get(), entry.c_str(), kPassword, text, &error);
    EXPECT_EQ(r, BRUSH_PACKAGE_DAMAGED) << error;
    EXPECT_NE(error.find("CRC"), std::string::npos) << error;
}

TEST_F(EnginePackage, TruncatedPackageIsNotOpened) {
    const std::string original = readFile(builtBrushPackage());
    ASSERT_GT(original.size(), 100u);
    // The last length keeps nearly everything, but the end-of-directory record takes at least 22
    // bytes, so losing 10 cuts into it.
    for (size_t keep : {size_t(0), size_t(10), original.size() / 2, original.size() - 10}) {
        const std::string path = scratchDir() + "/truncated.dat";
        writeFile(path, original.substr(0, keep));
        EXPECT_EQ(STV_Init(path.c_str()), -1) << keep;
        EXPECT_EQ(STV_CreateBrushFromPackage(nullptr, "pen_1.bru"), nullptr) << keep;
        STV_Exit();
    }

    // The directory survives but the entries themselves are wiped.
    const size_t firstCentral = original.find(std::string("PK\x01\x02", 4));
    std::string hollow = original;
    // Bytes 0 to 39 keep the first entry's fixed header and the start of what follows it.
    // Everything from there to the directory becomes zero, including the local headers of later
    // entries.
    for (size_t i = 40; i < firstCentral; ++i) hollow[i] = 0;
    const std::string path = scratchDir() + "/hollow.dat";
    writeFile(path, hollow);
    // STV_Init succeeds on the directory alone, so the failure has to surface when each brush is
    // created.
    ASSERT_EQ(STV_Init(path.c_str()), 0);
    for (const char* entry : {"brush_1.bru", "eraser_1.bru", "pen_1.bru"}) {
        EXPECT_EQ(STV_CreateBrushFromPackage(nullptr, entry), nullptr) << entry;
    }
}

TEST_F(EnginePackage, InitSwitchesPackagesAndExitClosesIt) {
    EXPECT_EQ(STV_CreateBrushFromPackage(nullptr, "pen_1.bru"), nullptr);
    EXPECT_EQ(STV_Init(nullptr), -1);
    ASSERT_EQ(STV_Init(builtBrushPackage().c_str()), 0);
    Brush* pen = STV_CreateBrushFromPackage(nullptr, "pen_1.bru");
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(STV_GetBrushParam(nullptr, pen, BRUSH_HARDNESS), 1.0f);
    STV_DestroyBursh(nullptr, pen);

    // A second package replaces the first: its brushes are the ones made.
    const std::string second = scratchDir() + "/second.dat";
    // Hardness 0.25 differs from the built pen's 1.0 and is exact in a float, so plain equality
    // tells which package the pen came from.
    ASSERT_TRUE(writeEncryptedZip(second, {{"pen_1.bru", "opaque 1\nhardness 0.25\n"}}, kPassword));
    ASSERT_EQ(STV_Init(second.c_str()), 0);
    pen = STV_CreateBrushFromPackage(nullptr, "pen_1.bru");
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(STV_GetBrushParam(nullptr, pen, BRUSH_HARDNESS), 0.25f);
    STV_DestroyBursh(nullptr, pen);
    // The first package does hold eraser_1.bru, so null here proves that it is no longer
    // consulted.
    EXPECT_EQ(STV_CreateBrushFromPackage(nullptr, "eraser_1.bru"), nullptr);

    // A path that is no package is refused, and no package stays open.
    EXPECT_EQ(STV_Init("/no/such/package.dat"), -1);
    EXPECT_EQ(STV_CreateBrushFromPackage(nullptr, "pen_1.bru"), nullptr);

    ASSERT_EQ(STV_Init(builtBrushPackage().c_str()), 0);
    EXPECT_EQ(STV_Exit(), 0);
    // A second STV_Exit with nothing open must also return 0, which the fixture needs since it
    // calls it around each test.
    EXPECT_EQ(STV_Exit(), 0);
    EXPECT_EQ(STV_CreateBrushFromPackage(nullptr, "pen_1.bru"), nullptr);
}

TEST_F(EnginePackage, PackagePenAndEraserPaintAndClearFully) {
    ASSERT_EQ(STV_Init(builtBrushPackage().c_str()), 0);
    TileProvider tiles;
    PAINT_CANVAS* canvas = STV_CreateCanvas();
    STV_SetContext(canvas, &tiles);
    Brush* pen = STV_CreateBrushFromPackage(canvas, "pen_1.bru");
    Brush* eraser = STV_CreateBrushFromPackage(nullptr, "eraser_1.bru");
    Brush* round = STV_CreateBrushFromPackage(nullptr, "brush_1.bru");
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(eraser, nullptr);
    ASSERT_NE(round, nullptr);
    // The two lines are the canvas creation and the pen. The eraser and the round brush were
    // created with a null canvas, so they leave no line in its history.
    EXPECT_EQ(STV_GetEventCount(canvas), 2);

    const auto stroke = [&](Brush* brush, unsigned color, int y, float pressure) {
        STV_BeginOneStroke(canvas);
        // The first point only sets where the stroke starts; painting begins with the 35 points
        // that follow, x from 12 to 80 in steps of 2.
        STV_StrokeTo(canvas, brush, color, 10, y, pressure, 5.1f);
        for (int x = 12; x <= 80; x += 2) STV_StrokeTo(canvas, brush, color, x, y, pressure, 0.02f);
        // The negative interval ends the stroke and paints nothing, so the jump to 0, 0 leaves no
        // mark.
        STV_StrokeTo(canvas, brush, color, 0, 0, 0.0f, -1.0f);
        STV_EndOneStroke(canvas);
    };

    stroke(pen, 0x0080FFu, 20, 1.0f);
    // Red is the low byte of the colour: 0x0080FF gives red 0xFF = 255, green 0x80 = 128 and blue
    // 0.
    EXPECT_EQ(tiles.pixel(40, 20), (Pixel{255, 128, 0, 255}));
    stroke(eraser, 0x0080FFu, 20, 1.0f);
    // Colour channels must return to zero along with alpha. The range stops at 78, just short of
    // the stroke's last point at 80.
    for (int x = 12; x <= 78; ++x) EXPECT_EQ(tiles.pixel(x, 20), (Pixel{0, 0, 0, 0})) << x;

    // The round brush follows the pen pressure: light strokes are fainter.
    stroke(round, 0xFFFFFFu, 60, 0.2f);
    stroke(round, 0xFFFFFFu, 100, 1.0f);
    const int light = tiles.pixel(40, 60)[3];
    const int firm = tiles.pixel(40, 100)[3];
    EXPECT_GT(light, 0);
    EXPECT_LT(light, firm);

    STV_DestroyBursh(nullptr, round);
    STV_DestroyBursh(nullptr, eraser);
    STV_DestroyBursh(nullptr, pen);
    STV_DestroyCanvas(canvas);
}
