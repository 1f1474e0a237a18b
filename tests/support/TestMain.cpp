#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

#include "ScratchHome.h"

namespace {

// Mesa unloads its driver when the last context goes, and LeakSanitizer can
// then name neither the module nor the function of the driver's own
// process-lifetime allocations. Keeping the driver loaded lets the
// suppression list name it.
void pinGLDrivers() {
#if defined(__SANITIZE_ADDRESS__)
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_NODELETE);
#endif
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// A library of the window tests gives its threads an alternate signal
// stack of its own, which AddressSanitizer would unmap at thread exit as if
// it were its own, and stop the process.
extern "C" const char* __asan_default_options() { return "use_sigaltstack=0"; }
#endif

int main(int argc, char** argv) {
    // Before anything reads the environment: Qt, Mesa and the settings store.
    velmora::test::ScratchHome home;
    setenv("VELMORA_RESOURCES", VELMORA_BUILD_RESOURCES, 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("LC_NUMERIC", "C", 0);
    pinGLDrivers();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
