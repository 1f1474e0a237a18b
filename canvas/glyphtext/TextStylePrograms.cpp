/*
 * Builds the glyph shader programs from files and keeps them in the CLKContextInfo registry under
 * the current canvas, so no program pointer is held here. InitMyProgram fills the gaps and
 * GetTextStyleProgram looks the result up, hence that order of calls. A style is stored under one
 * of two ids, for its program or for its failure, and either entry stops a further attempt.
 */
#include "TextStylePrograms.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "CLKContextInfo.h"
#include "SharedOpacityFilter.h"
#include "platform/CCFileUtils.h"
#include "shaders/CCGLProgram.h"

using namespace cocos2d;

namespace {

struct StyleSlot
{
    int style;
    int objectId;
    int failedId;
    const char* vertexFile;
    const char* fragmentFile;
};

// A further style takes one more row, with two registry ids that nothing else uses.
const StyleSlot s_slots[] = {
    {0, GLOBAL_OBJECT_TEXT_STYLE0, GLOBAL_OBJECT_TEXT_STYLE0_FAILED, "textstyle0.vsh", "textstyle0.fsh"},
    {11, GLOBAL_OBJECT_TEXT_STYLE11, GLOBAL_OBJECT_TEXT_STYLE11_FAILED, "textstyle11.vsh", "textstyle11.fsh"},
};

// Stands for "this style failed" in the registry; never dereferenced.
char s_failedMarker;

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
    // The new program starts with one reference, which passes to the registry on success; the
    // failure paths drop it here.
    CCGLProgram* program = new CCGLProgram();
    if (!program->initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str(), slot.vertexFile,
                                                slot.fragmentFile))
    {
        program->release();
        return nullptr;
    }
    // Attribute indexes take effect at link time, so they are bound before link(). Uniform
    // locations are known after it, so updateUniforms() comes last.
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
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    // Shared objects belong to a canvas; with none current nobody could
    // release them.
    if (!registry->GetCurrentContext())
    {
        return;
    }
    EnsureSharedOpacityFilter();

    for (const StyleSlot& slot : s_slots)
    {
        // myDrawTexture gets here for every quad, so the usual case has to stay a cheap lookup
        // that builds nothing.
        if (registry->GetObject(slot.objectId) || registry->GetObject(slot.failedId))
        {
            continue;
        }
        OBJECT_INFO_SAVE info;
        CCGLProgram* program = buildProgram(slot);
        if (program)
        {
            info.nID = slot.objectId;
            info.pObject = program;
            info.pfnRelease = FreeCCGLProgram;
        }
        else
        {
            // Remembered with the canvas, so a later canvas (even one at the
            // same address) tries again.
            printf("text style %d has no program: its glyphs are not drawn\n", slot.style);
            info.nID = slot.failedId;
            // The marker is a static char, so this entry must not be given FreeCCGLProgram, which
            // would call release() on it.
            info.pObject = &s_failedMarker;
        }
        registry->Save(info);
    }
}

CCGLProgram* GetTextStyleProgram(int textStyle)
{
    for (const StyleSlot& slot : s_slots)
    {
        if (slot.style == textStyle)
        {
            return static_cast<CCGLProgram*>(CLKContextInfo::GetCLKContextInfo()->GetObject(slot.objectId));
        }
    }
    return nullptr;
}

void FreeTextStylePrograms()
{
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    void* context = registry->GetCurrentContext();
    if (!context)
    {
        return;
    }
    registry->FreeAll(context);
    // Uses the pointer taken before FreeAll to make the canvas current again, so the next
    // InitMyProgram finds one.
    registry->SetCurrentContext(context);
}

void FreeCCGLProgram(void* program)
{
    if (program)
    {
        static_cast<CCGLProgram*>(program)->release();
    }
}
