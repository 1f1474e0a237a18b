#include "TextStylePrograms.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CImageFilter.h"
#include "CLKContextInfo.h"
#include "platform/CCFileUtils.h"
#include "shaders/CCGLProgram.h"

using namespace cocos2d;

namespace {

struct StyleSlot
{
    int style;
    int objectId;
    const char* vertexFile;
    const char* fragmentFile;
};

const StyleSlot s_slots[] = {
    {0, GLOBAL_OBJECT_TEXT_STYLE0, "textstyle0.vsh", "textstyle0.fsh"},
    {11, GLOBAL_OBJECT_TEXT_STYLE11, "textstyle11.vsh", "textstyle11.fsh"},
};

// Styles whose program failed to build, per canvas context, so a missing
// file is reported once rather than for every glyph drawn.
std::vector<std::pair<void*, int>> s_failed;

bool hasFailed(void* context, int style)
{
    return std::find(s_failed.begin(), s_failed.end(), std::make_pair(context, style)) != s_failed.end();
}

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
    CLKContextInfo* registry = CLKContextInfo::GetCLKContextInfo();
    void* context = registry->GetCurrentContext();

    if (!registry->GetObject(GLOBAL_OBJECT_OPACITY_FILTER))
    {
        OBJECT_INFO_SAVE info;
        info.nID = GLOBAL_OBJECT_OPACITY_FILTER;
        info.pObject = new CImageFilter(0, IMAGE_ALGORITHM_OPACITY);
        info.pfnRelease = FreeImageFilter;
        registry->Save(info);
    }

    for (const StyleSlot& slot : s_slots)
    {
        if (registry->GetObject(slot.objectId) || hasFailed(context, slot.style))
        {
            continue;
        }
        CCGLProgram* program = buildProgram(slot);
        if (!program)
        {
            s_failed.emplace_back(context, slot.style);
            printf("text style %d has no program: its glyphs are not drawn\n", slot.style);
            continue;
        }
        OBJECT_INFO_SAVE info;
        info.nID = slot.objectId;
        info.pObject = program;
        info.pfnRelease = FreeCCGLProgram;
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
    registry->FreeAll(context);
    if (context)
    {
        registry->SetCurrentContext(context);
    }
    s_failed.erase(std::remove_if(s_failed.begin(), s_failed.end(),
                                  [context](const std::pair<void*, int>& f) { return f.first == context; }),
                   s_failed.end());
}

void FreeCCGLProgram(void* program)
{
    if (program)
    {
        static_cast<CCGLProgram*>(program)->release();
    }
}
