/*
 * Checks that drawing text formats and image filter chains turn into space-separated key=value
 * text and back without loss. A test fills a structure, serialises it, compares exact tokens, then
 * decodes the text and compares the result with what went in. Filter items start from the
 * CImageFilterInfo catalogue, which also decides what a decoded chain may contain. Damaged text
 * formats are read field by field and keep what the caller had, while a damaged chain is refused
 * as a whole. The locale guard changes process-wide state, so it lives only inside the one test
 * that needs it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SerialFormats.h"
#include "StoreTestSupport.h"

namespace {

DRAWING_TEXT_FORMAT SampleFormat() {
    DRAWING_TEXT_FORMAT f;
    // Zeroes the fields not set below too, because the round trip compares the whole structure
    // with memcmp.
    memset(&f, 0, sizeof(f));
    f.FontColor = 0x00FF0000;
    f.EdgeColor = 0xff208060;
    f.TxtMode = 1;
    f.Spacing = 1.5f;
    // Has more digits than the text keeps: six decimals turn it into 0.123457.
    f.BPx0 = 0.1234567f;
    f.BPy0 = -100.25f;
    f.BPx3 = 800.0f;
    f.bEdge = 1;
    f.EScale = 1.0f;
    f.EWidth = 2.0f;
    f.Align = 2;
    f.LineW = 400;
    f.LineS = 1.0f;
    f.TextStyleIndex = 11;
    return f;
}

// The added spaces make a match cover a whole token, also at either end of the text: "LineW=40" is
// not found in "LineW=400".
bool HasToken(const std::string& text, const std::string& token) {
    return (" " + text + " ").find(" " + token + " ") != std::string::npos;
}

// Switches numbers to a comma-decimal locale for the scope, building the
// locale into the scratch folder when the system has none. Empty when no such
// locale can be had.
class CommaLocale {
public:
    // Tries the installed locales first and builds one only when none of the names is accepted.
    CommaLocale() {
        const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
        for (const char* name : names) {
            if (setlocale(LC_NUMERIC, name)) {
                Check();
                return;
            }
        }
        std::string dir = velmora::test::scratchDir() + "/locales";
        std::string command = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                              "/de_DE.UTF-8' >/dev/null 2>&1";
        // When the locale cannot be built, m_bActive stays false and the test is skipped rather
        // than failed.
        if (system(command.c_str()) != 0) return;
        // Must come before the next setlocale, which looks for the new locale in this folder.
        setenv("LOCPATH", dir.c_str(), 1);
        if (setlocale(LC_NUMERIC, "de_DE.UTF-8")) Check();
    }
    // Runs on a skip or a failed ASSERT as well, so later tests print numbers with a point again.
    ~CommaLocale() { setlocale(LC_NUMERIC, "C"); }
    bool Active() const { return m_bActive; }

private:
    // A successful setlocale is not proof enough, so this prints 1.5 and accepts the locale only
    // if a comma comes out.
    void Check() {
        char buffer[32];
        snprintf(buffer, sizeof(buffer), "%f", 1.5);
        m_bActive = strcmp(buffer, "1,500000") == 0;
    }
    bool m_bActive = false;
};

// The pointer leads into the item's own vector, so writing through it changes the item; it is
// valid only while that vector is not resized. An unknown name gives null, which the callers here
// do not expect.
UNI_VARIABLE* FindParam(_structAlgorithmItem& item, const char* name) {
    for (UNI_VARIABLE& v : item.vectorParam)
        if (strcmp(v.szName, name) == 0) return &v;
    return nullptr;
}

}  // namespace

TEST(SerialFormatsTest, TextFormatWritesDecimalTokens) {
    DRAWING_TEXT_FORMAT f = SampleFormat();
    std::string text = SerialStringDrawingTextFormat(&f);
    // Finding the text at 0 pins the start and the token order. Colours are unsigned decimals:
    // 0xff208060 becomes 4280320096.
    EXPECT_EQ(0u, text.find("FontColor=16711680 EdgeColor=4280320096 TxtMode=1 Spacing=1.500000 BPx0=0.123457 "));
    EXPECT_TRUE(HasToken(text, "BPy0=-100.250000"));
    // Compares everything from Align= on, so an extra token or a trailing space would fail.
    EXPECT_EQ("Align=2 LineW=400 LineS=1.000000 TextStyleIndex=11", text.substr(text.find("Align=")));

    DRAWING_TEXT_FORMAT back;
    // Any byte the decoder leaves unwritten stays 0xFF and makes the memcmp below fail.
    memset(&back, 0xFF, sizeof(back));
    ASSERT_EQ(0, DecodeStringToDrawingTextFormat(text, &back));
    f.BPx0 = 0.123457f;  // six decimals survive a save
    EXPECT_EQ(0, memcmp(&f, &back, sizeof(f)));
}

TEST(SerialFormatsTest, NumbersDoNotFollowTheLocale) {
    CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no comma-decimal locale can be made here";
    DRAWING_TEXT_FORMAT f = SampleFormat();
    std::string text = SerialStringDrawingTextFormat(&f);
    EXPECT_TRUE(HasToken(text, "FontColor=16711680"));
    EXPECT_TRUE(HasToken(text, "Spacing=1.500000")) << text;
    DRAWING_TEXT_FORMAT back = SampleFormat();
    back.Spacing = 0;
    back.LineS = 0;
    // A parser that followed the locale would stop at the point and read 2.750000 as 2 and 0.5 as
    // 0.
    DecodeStringToDrawingTextFormat("FontColor=1 EdgeColor=2 TxtMode=3 Spacing=2.750000 BPx0=0.5", &back);
    EXPECT_FLOAT_EQ(2.75f, back.Spacing);
    EXPECT_FLOAT_EQ(0.5f, back.BPx0);

    _structAlgorithmItem item;
    ASSERT_EQ(0, CImageFilterInfo::GetImageFilterInfoInstance()->GetAlogorithmItem(IMAGE_ALGORITHM_HAZE, item));
    item.vectorParam[1].Value.fValue = 0.25f;
    std::string chain = SerialStringAlgorithms({item});
    EXPECT_TRUE(HasToken(chain, "distance=0.250000")) << chain;
    std::vector<_structAlgorithmItem> decoded;
    ASSERT_EQ(0, DecodeStringToAlgorithms(chain, decoded));
    EXPECT_FLOAT_EQ(0.25f, decoded.at(0).vectorParam[1].Value.fValue);
}

TEST(SerialFormatsTest, ShortOrDamagedTextFormatsLeaveTheRestAlone) {
    const struct {
        const char* text;
        int lineW;
        float lineS;
        int style;
    } cases[] = {
        // An older string without the last token keeps the caller's value.
        {"FontColor=1 EdgeColor=2 TxtMode=0 Spacing=1 BPx0=0 BPy0=0 BPx1=0 BPy1=0 BPx2=0 BPy2=0 BPx3=0 BPy3=0 "
         "bEdge=0 bEFilled=0 EScale=1 EWidth=2 Align=0 LineW=300 LineS=2.5",
         300, 2.5f, 7},
        // Unreadable numbers keep their fields; the later tokens still count.
        {"FontColor=x EdgeColor= TxtMode=0 Spacing=? BPx0=0 BPy0=0 BPx1=0 BPy1=0 BPx2=0 BPy2=0 BPx3=0 BPy3=0 "
         "bEdge=0 bEFilled=0 EScale=1 EWidth=2 Align=0 LineW=abc LineS=nothing TextStyleIndex=11",
         123, 9.0f, 11},
        {"", 123, 9.0f, 7},
    };
    for (const auto& c : cases) {
        DRAWING_TEXT_FORMAT f = SampleFormat();
        // These three values differ from those in the strings, so a kept field can be told from a
        // decoded one. The first case ends with 300, 2.5 and the untouched 7.
        f.LineW = 123;
        f.LineS = 9.0f;
        f.TextStyleIndex = 7;
        // Even damaged or empty text returns 0; only the fields show what was read.
        ASSERT_EQ(0, DecodeStringToDrawingTextFormat(c.text, &f));
        EXPECT_EQ(c.lineW, f.LineW) << c.text;
        EXPECT_FLOAT_EQ(c.lineS, f.LineS) << c.text;
        EXPECT_EQ(c.style, f.TextStyleIndex) << c.text;
    }
}

TEST(SerialFormatsTest, FilterChainsRoundTrip) {
    const CImageFilterInfo* catalogue = CImageFilterInfo::GetImageFilterInfoInstance();
    std::vector<_structAlgorithmItem> chain(3);
    ASSERT_EQ(0, catalogue->GetAlogorithmItem(IMAGE_ALGORITHM_NEGATIVE, chain[0]));
    ASSERT_EQ(0, catalogue->GetAlogorithmItem(IMAGE_ALGORITHM_MONOCHROME, chain[1]));
    ASSERT_EQ(0, catalogue->GetAlogorithmItem(IMAGE_ALGORITHM_LEVELS, chain[2]));
    FindParam(chain[1], "filterColor")->Value.uColor = 0xFF0000FF;
    FindParam(chain[1], "intensity")->Value.fValue = 1.75f;
    FindParam(chain[2], "opacity")->Value.fValue = 0.5f;

    std::string text = SerialStringAlgorithms(chain);
    // The opacity of 1.000000 was not set above, so it is the catalogue's default.
    EXPECT_EQ(0u, text.find("FiltersCount=3 nAlgorithm=1 Name=Negative Type=0 ParamsCount=1 ParaType=1 "
                            "opacity=1.000000 nAlgorithm=12 Name=MonoChrome "));
    // 0xFF0000FF written unsigned; as a signed number it would be -16776961.
    EXPECT_TRUE(HasToken(text, "filterColor=4278190335"));

    std::vector<_structAlgorithmItem> decoded(1);  // decoding appends
    ASSERT_EQ(0, DecodeStringToAlgorithms(text, decoded));
    ASSERT_EQ(4u, decoded.size());
    for (size_t i = 0; i < chain.size(); ++i) {
        // The item already in the vector shifts the results by one, so chain[1] is compared with
        // decoded[2].
        EXPECT_EQ(chain[i].Name, decoded[i + 1].Name);
        EXPECT_TRUE(CImageFilterInfo::IsAlgorithmEqual(chain[i], decoded[i + 1])) << chain[i].Name;
    }
    const UNI_VARIABLE* color = FindParam(decoded[2], "filterColor");
    EXPECT_EQ(0xFF0000FFu, color->Value.uColor);
    EXPECT_EQ(VARIABLE_HAS_DEFAULT, color->nFlags);  // descriptions come from the catalogue

    std::vector<_structAlgorithmItem> none;
    EXPECT_EQ("FiltersCount=0 ", SerialStringAlgorithms(none));
    EXPECT_EQ(0, DecodeStringToAlgorithms("FiltersCount=0 ", none));
    EXPECT_TRUE(none.empty());
}

TEST(SerialFormatsTest, ChainsThatDoNotMatchTheCatalogueAreRefusedWhole) {
    // Ends with a space so that a second filter can be appended directly.
    const std::string good = "nAlgorithm=4 Name=Brightness Type=0 ParamsCount=2 ParaType=1 opacity=1.000000 "
                             "ParaType=1 brightness=0.500000 ";
    // Each entry breaks one thing: the name's case, the number that belongs to the name, the
    // parameter count, a parameter's type, a missing parameter, an unreadable value, and text that
    // stops after the name.
    const char* bad[] = {
        "nAlgorithm=4 Name=brightness Type=0 ParamsCount=2 ParaType=1 opacity=1 ParaType=1 brightness=0.5 ",
        "nAlgorithm=5 Name=Brightness Type=0 ParamsCount=2 ParaType=1 opacity=1 ParaType=1 brightness=0.5 ",
        "nAlgorithm=4 Name=Brightness Type=0 ParamsCount=1 ParaType=1 opacity=1 ",
        "nAlgorithm=4 Name=Brightness Type=0 ParamsCount=2 ParaType=1 opacity=1 ParaType=0 brightness=1 ",
        "nAlgorithm=4 Name=Brightness Type=0 ParamsCount=2 ParaType=1 opacity=1 ParaType=1 ",
        "nAlgorithm=4 Name=Brightness Type=0 ParamsCount=2 ParaType=1 opacity=1 ParaType=1 brightness=high ",
        "nAlgorithm=4 Name=Brightness",
    };
    for (const char* second : bad) {
        std::vector<_structAlgorithmItem> chain(1);
        // The valid filter comes first, so a decoder that appended as it went would leave two
        // items instead of the one already there.
        EXPECT_EQ(-1, DecodeStringToAlgorithms("FiltersCount=2 " + good + second, chain)) << second;
        EXPECT_EQ(1u, chain.size()) << second;
    }
    std::vector<_structAlgorithmItem> chain;
    // The count is above the signed 32-bit maximum of 2147483647, and only one filter follows it.
    EXPECT_EQ(-1, DecodeStringToAlgorithms("FiltersCount=4000000000 " + good, chain));
    EXPECT_TRUE(chain.empty());
    // The same text is accepted with a count of 1, which shows that the refusals above were not
    // caused by the first filter.
    ASSERT_EQ(0, DecodeStringToAlgorithms("FiltersCount=1 " + good, chain));
    EXPECT_FLOAT_EQ(0.5f, chain.at(0).vectorParam.at(1).Value.fValue);
}
