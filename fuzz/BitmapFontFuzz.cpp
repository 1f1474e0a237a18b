// Bitmap-font descriptions (.fnt): parsed, then laid out in a label with
// wrapping and kerning. The atlas the seeds name, "atlas.png", waits next
// to the input.

#include <QImage>

#include <cstdint>
#include <string>

#include "FuzzGL.h"
#include "FuzzSupport.h"
#include "cocoa/CCAutoreleasePool.h"
#include "label_nodes/CCLabelBMFont.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"

using namespace cocos2d;

namespace {

void writeAtlas()
{
    static bool s_written = false;
    if (s_written) return;
    QImage atlas(64, 64, QImage::Format_RGBA8888);
    atlas.fill(Qt::white);
    atlas.save(QString::fromStdString(velmora::fuzz::PrivateFolder() + "/atlas.png"), "PNG");
    s_written = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!velmora::fuzz::EnsureGLContext()) velmora::fuzz::Fail("no GL context");
    writeAtlas();
    const std::string path = velmora::fuzz::WriteInput("fuzz.fnt", data, size);

    CCBMFontConfiguration* configuration = new CCBMFontConfiguration();
    const bool parsed = configuration->initWithFNTfile(path.c_str());
    configuration->release();

    if (parsed)
    {
        CCPoolManager::sharedPoolManager()->push();
        if (CCLabelBMFont* label = CCLabelBMFont::create("AV Wa\nkerning \xC3\xA9 text", path.c_str(), 40.0f,
                                                         kCCTextAlignmentCenter))
        {
            label->setString("x\n\ny z");
            label->setWidth(3.0f);
        }
        CCPoolManager::sharedPoolManager()->pop();
        // The next input comes under the same name: forget this one. The
        // atlas stays cached, as it is the same image every time.
        FNTConfigRemoveCache();
    }
    ccGLInvalidateStateCache();
    return 0;
}
