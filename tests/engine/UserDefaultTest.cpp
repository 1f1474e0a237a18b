/*
 * Exercises CCUserDefault over two places: the current key store and an older XML file. A read
 * that finds its key in the XML moves the value to the store and removes the element; a write
 * removes the element too. The fixture deletes the XML file around each test and lets a test write
 * its own, while stored values remain.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/CCUserDefaultStore.h"
#include "support/user_default/CCUserDefault.h"

using namespace cocos2d;

namespace {

// Each test uses its own keys: when the suite runs in one process the
// store is shared.
class UserDefault : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ud = CCUserDefault::sharedUserDefault();
        m_path = CCUserDefault::getXMLFilePath();
        std::remove(m_path.c_str());
    }

    void TearDown() override { std::remove(m_path.c_str()); }

    void writeLegacy(const std::string& children)
    {
        std::ofstream(m_path) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>"
                              << children << "</userDefaultRoot>\n";
    }

    std::string legacyText()
    {
        std::ifstream in(m_path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    CCUserDefault* m_ud = nullptr;
    std::string m_path;
};

}  // namespace

TEST_F(UserDefault, StoresTypedValues)
{
    // SetUp removed the file, so from here on the store alone answers.
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());
    EXPECT_EQ(m_ud->getIntegerForKey("ud.typed.int"), 0);
    // A default is returned but not saved: the same absent key gives 0 and then 5.
    EXPECT_EQ(m_ud->getIntegerForKey("ud.typed.int", 5), 5);
    EXPECT_EQ(m_ud->getStringForKey("ud.typed.string", "dflt"), "dflt");

    m_ud->setIntegerForKey("ud.typed.int", 7);
    m_ud->setBoolForKey("ud.typed.bool", true);
    m_ud->setFloatForKey("ud.typed.float", 0.25f);
    m_ud->setDoubleForKey("ud.typed.double", 1.0 / 3.0);
    m_ud->setStringForKey("ud.typed.string", "héllo, wörld");
    m_ud->flush();

    EXPECT_EQ(m_ud->getIntegerForKey("ud.typed.int", 5), 7);
    EXPECT_TRUE(m_ud->getBoolForKey("ud.typed.bool"));
    EXPECT_EQ(m_ud->getFloatForKey("ud.typed.float"), 0.25f);
    // An exact comparison: one third has no short decimal form, so the store must keep every bit
    // of the double.
    EXPECT_EQ(m_ud->getDoubleForKey("ud.typed.double"), 1.0 / 3.0);
    EXPECT_EQ(m_ud->getStringForKey("ud.typed.string"), "héllo, wörld");

    // A forgotten instance is replaced; the values stay.
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(CCUserDefault::sharedUserDefault()->getIntegerForKey("ud.typed.int"), 7);
}

TEST_F(UserDefault, MigratesLegacyKeysOnFirstRead)
{
    writeLegacy("<flag>true</flag><volume>0.5</volume><count>abc</count><name>a &amp; b</name>"
                "<level>12</level><blank/>");
    ASSERT_TRUE(CCUserDefault::isXMLFileExist());

    EXPECT_TRUE(m_ud->getBoolForKey("flag"));
    EXPECT_EQ(legacyText().find("<flag>"), std::string::npos);
    bool stored = false;
    // Asks the store directly, past the XML lookup, to show that the value was moved and not just
    // read.
    EXPECT_TRUE(CCUserDefaultStore::getBool("flag", &stored));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(m_ud->getBoolForKey("flag"));  // now from the store

    // The element has text, so the default 9 is not used even though the text is no number.
    EXPECT_EQ(m_ud->getIntegerForKey("count", 9), 0);  // atoi("abc")
    EXPECT_EQ(m_ud->getFloatForKey("volume"), 0.5f);
    // The XML holds plain text; the getter decides the type, so "12" can be read as a double.
    EXPECT_EQ(m_ud->getDoubleForKey("level"), 12.0);
    EXPECT_EQ(m_ud->getStringForKey("name"), "a & b");

    // An element without text is dropped and the default returned.
    EXPECT_EQ(m_ud->getIntegerForKey("blank", 3), 3);
    EXPECT_EQ(legacyText().find("blank"), std::string::npos);

    // Everything has moved: the next lookup deletes the empty file.
    ASSERT_TRUE(CCUserDefault::isXMLFileExist());
    // Even a lookup of an unknown key triggers the clean-up. Until then the file stays behind with
    // an empty root.
    EXPECT_EQ(m_ud->getIntegerForKey("ud.migrate.other", 4), 4);
    EXPECT_FALSE(CCUserDefault::isXMLFileExist());
}

TEST_F(UserDefault, WritesDropLegacyKeys)
{
    writeLegacy("<ud.write.kept>old</ud.write.kept><ud.write.name>old</ud.write.name>");
    m_ud->setStringForKey("ud.write.name", "new");
    // Only the written key leaves the file; its neighbour waits for its own first read.
    const std::string text = legacyText();
    EXPECT_EQ(text.find("ud.write.name"), std::string::npos);
    EXPECT_NE(text.find("ud.write.kept"), std::string::npos);
    EXPECT_EQ(m_ud->getStringForKey("ud.write.name"), "new");
    EXPECT_EQ(m_ud->getStringForKey("ud.write.kept"), "old");
}

TEST_F(UserDefault, UnreadableLegacyFileFallsThrough)
{
    // Saved while no XML file exists, so this value can only come from the store below.
    m_ud->setIntegerForKey("ud.bad.value", 11);
    for (const char* text : {"<<<not xml", "", "\x01\x02\x03"}) {
        // Opening the stream truncates the file, so each text replaces the one before.
        std::ofstream(m_path) << text;
        EXPECT_EQ(m_ud->getIntegerForKey("ud.bad.value", 1), 11) << text;
        EXPECT_EQ(m_ud->getIntegerForKey("ud.bad.missing", 1), 1) << text;
    }

    // A folder in place of the file cannot be read either.
    std::remove(m_path.c_str());
    // The loop's file had to be deleted first, as a folder cannot take the path of an existing
    // file.
    std::filesystem::create_directory(m_path);
    EXPECT_EQ(m_ud->getIntegerForKey("ud.bad.value", 1), 11);
    std::filesystem::remove(m_path);
}
