// The font chooser's fontconfig side: installed families, a family resolved
// to its font file (a substitute for one the system lacks), and the
// notification that carries the file, not the family.

#include "EditorPanelsTestSupport.h"

#include <sys/stat.h>

#include "EngineNotifications.h"
#include "FontPanelMac.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCString.h"

using namespace cocos2d;
using namespace velmora::test;

namespace {

bool isFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TEST(FontPanel, FamiliesResolveToFontFiles)
{
    guiApplication();
    const std::vector<std::string> families = FontPanelMac::families();
    ASSERT_FALSE(families.empty());
    EXPECT_NE(families.end(), std::find(families.begin(), families.end(), "Liberation Sans"));

    const std::string regular = FontPanelMac::fontFileForFamily("Liberation Sans");
    const std::string bold = FontPanelMac::fontFileForFamily("Liberation Sans", true, false);
    EXPECT_TRUE(isFile(regular)) << regular;
    EXPECT_TRUE(isFile(bold)) << bold;
    EXPECT_NE(regular, bold);
    // Arial is not installed here: fontconfig's metric twin stands in.
    EXPECT_TRUE(isFile(FontPanelMac::fontFileForFamily("Arial")));
}

TEST(FontPanel, ChosenFontPostsItsFileAndSize)
{
    NotificationLog log({kNotificationTextFontChanged});
    FontPanelMac panel;
    panel.changeFont("Liberation Serif", false, true, 36);
    ASSERT_EQ(1u, log.objects.size());
    CCDictionary* info = dynamic_cast<CCDictionary*>(log.objects[0]);
    ASSERT_TRUE(info);
    const std::string file = dynamic_cast<CCString*>(info->objectForKey("fontName"))->getCString();
    EXPECT_TRUE(isFile(file)) << file;
    EXPECT_EQ(FontPanelMac::fontFileForFamily("Liberation Serif", false, true), file);
    EXPECT_FLOAT_EQ(36, dynamic_cast<CCFloat*>(info->objectForKey("fontSize"))->getValue());
}

}  // namespace
