// The shell hands the panels its window services and brush settings.

#include <gtest/gtest.h>

#include <string>

#include "BrushConfig.h"
#include "ShellServices.h"
#include "ShellServicesInstaller.h"
#include "WindowServices.h"

namespace {

TEST(ShellServicesInstallerTest, InstallsTheWindowServicesAndTheBrushSettings) {
    installShellServices();
    const ShellServices::Table& table = ShellServices::installed();
    EXPECT_EQ(&::addMouseTrackingArea, table.addMouseTrackingArea);
    EXPECT_EQ(&::removeMouseTrackingArea, table.removeMouseTrackingArea);
    EXPECT_EQ(&::refreshToolTipArea, table.refreshToolTipArea);
    EXPECT_EQ(&::setLumikotState, table.setLumikotState);

    // No record: false and the outputs untouched.
    float v3 = -1, v0 = -1, v5 = -1, v4 = -1;
    // The outputs start at -1, which none of the values recorded below equals, so an untouched
    // output can be told from a written one.
    EXPECT_FALSE(ShellServices::readBrushParam("installer_unknown", &v3, &v0, &v5, &v4));
    EXPECT_EQ(-1, v3);
    EXPECT_EQ(-1, v4);

    BrushConfig::sharedBrushConfig()->recordBrushParam("installer_known", 1, 2, 3, 4);
    // Index 5 picks the third recorded value: 3 becomes 0.75 while 1, 2 and 4 stay.
    ShellServices::modifyBrushParam("installer_known", 5, 0.75f);
    ASSERT_TRUE(ShellServices::readBrushParam("installer_known", &v3, &v0, &v5, &v4));
    EXPECT_EQ(1, v3);
    EXPECT_EQ(2, v0);
    EXPECT_EQ(0.75f, v5);
    EXPECT_EQ(4, v4);

    const std::string favourites = ShellServices::configFavouriteBrushFile();
    const std::string name = "/favouritebrushconfig.txt";
    // Stops here on a shorter path, for which the subtraction below would wrap round and substr
    // would throw.
    ASSERT_GT(favourites.size(), name.size());
    EXPECT_EQ(name, favourites.substr(favourites.size() - name.size()));

    // The table is shared by the whole process, so a default one replaces it before other tests
    // run.
    ShellServices::install(ShellServices::Table());
}

}  // namespace
