#include <gtest/gtest.h>

#include <cstdlib>

#include "ScratchHome.h"

int main(int argc, char** argv) {
    // Before anything reads the environment: Qt, Mesa and the settings store.
    velmora::test::ScratchHome home;
    setenv("VELMORA_RESOURCES", VELMORA_BUILD_RESOURCES, 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("LC_NUMERIC", "C", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
