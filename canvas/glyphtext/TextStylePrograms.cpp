#include "TextStylePrograms.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/CCFileUtils.h"
#include "shaders/CCGLProgram.h"

using namespace cocos2d;

namespace {

struct StyleSlot
{
    int style;
    const char* vertexFile;
    const char* fragmentFile;
    CCGLProgram* program;
    // Set when building failed, so a missing file is reported once rather
    // than for every glyph drawn.
    bool failed;
};

StyleSlot s_slots[] = {
    {0, "textstyle0.vsh", "textstyle0.fsh", nullptr, false},
    {11, "textstyle11.vsh", "textstyle11.fsh", nullptr, false},
};

bool readWhole(const char* name, std::string& text)
{
    std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        printf("text style shader %s not found (%s)\n", name, path.c_str());
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

CCGLProgram* buildProgram(const StyleSlot& slot)
{
    std::string vertex;
    std::string fragment;
    if (!readWhole(slot.vertexFile, vertex) || !readWhole(slot.fragmentFile, fragment))
    {
        return nullptr;
    }
    CCGLProgram* program = new CCGLProgram();
    if (!program->initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str(), slot.vertexFile,
                                                slot.fragmentFile))
    {
        program->release();
        return nullptr;
    }
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!program->link())
    {
        program->release();
        return nullptr;
    }
    program->updateUniforms();
    return program;
}

}  // namespace

void InitMyProgram()
{
    for (StyleSlot& slot : s_slots)
    {
        if (slot.program || slot.failed)
        {
            continue;
        }
        slot.program = buildProgram(slot);
        slot.failed = slot.program == nullptr;
        if (slot.failed)
        {
            printf("text style %d has no program: its glyphs are not drawn\n", slot.style);
        }
    }
}

CCGLProgram* GetTextStyleProgram(int textStyle)
{
    for (const StyleSlot& slot : s_slots)
    {
        if (slot.style == textStyle)
        {
            return slot.program;
        }
    }
    return nullptr;
}

void FreeTextStylePrograms()
{
    for (StyleSlot& slot : s_slots)
    {
        FreeCCGLProgram(slot.program);
        slot.program = nullptr;
        slot.failed = false;
    }
}

void FreeCCGLProgram(void* program)
{
    if (program)
    {
        static_cast<CCGLProgram*>(program)->release();
    }
}
