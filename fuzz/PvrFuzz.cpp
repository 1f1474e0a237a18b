// PVR texture files (version 2 and 3) made into GL textures.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzGL.h"
#include "FuzzSupport.h"
#include "shaders/ccGLStateCache.h"
#include "textures/CCTexturePVR.h"

using namespace cocos2d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!velmora::fuzz::EnsureGLContext()) velmora::fuzz::Fail("no GL context");
    const std::string path = velmora::fuzz::WriteInput("fuzz.pvr", data, size);
    CCTexturePVR* pvr = new CCTexturePVR();
    // On failure the object has released itself.
    if (pvr->initWithContentsOfFile(path.c_str())) pvr->release();
    ccGLInvalidateStateCache();
    return 0;
}
