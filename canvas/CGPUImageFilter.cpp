/*
 * Turns an algorithm id or catalogue name into a linked GL program and feeds that program its
 * parameter values as uniforms. InitImageFilter looks the id up in the shader table, takes the
 * parameter list from CImageFilterInfo, then reads, compiles and links the shaders. The program
 * and the parameter list are set together at the end, so a failure at any step leaves both empty.
 * SetValue changes the filter's own copy of a value, never the catalogue, and goes through Use,
 * which uploads the whole list again.
 */
#include "CGPUImageFilter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/CCFileUtils.h"
#include "platform/CCPlatformMacros.h"
#include "shaders/CCGLProgram.h"

using namespace cocos2d;

namespace {

// Ties an algorithm id to its fragment shader; the vertex shader is the same for all of them.
struct ShaderEntry {
    int id;
    const char* fragmentFile;
};

// Searched by id, so the order of rows is free. A filter needs a row here and an entry in the
// CImageFilterInfo catalogue; with only one of the two it stays without a program.
const ShaderEntry kShaders[] = {
    {IMAGE_ALGORITHM_NEGATIVE, "ColorInvertFilter.fsh"},
    {IMAGE_ALGORITHM_GRAYSCALE, "GrayscaleFilter.fsh"},
    {IMAGE_ALGORITHM_BRIGHTNESS, "BrightnessFilter.fsh"},
    {IMAGE_ALGORITHM_CONTRAST, "ContrastFilter.fsh"},
    {IMAGE_ALGORITHM_EXPOSURE, "ExposureFilter.fsh"},
    {IMAGE_ALGORITHM_GAMMA, "GammaFilter.fsh"},
    {IMAGE_ALGORITHM_HIGHLIGHT_SHADOW, "HighlightShadowFilter.fsh"},
    {IMAGE_ALGORITHM_HUE, "HueFilter.fsh"},
    {IMAGE_ALGORITHM_HAZE, "HazeFilter.fsh"},
    {IMAGE_ALGORITHM_LEVELS, "LevelsFilter.fsh"},
    {IMAGE_ALGORITHM_MONOCHROME, "MonochromeFilter.fsh"},
    {IMAGE_ALGORITHM_OPACITY, "OpacityFilter.fsh"},
    {IMAGE_ALGORITHM_RGB, "RGBFilter.fsh"},
    {IMAGE_ALGORITHM_PIXELLATE_POSITION, "PixellatePositionFilter.fsh"},
    {IMAGE_ALGORITHM_SATURATION, "SaturationFilter.fsh"},
    {IMAGE_ALGORITHM_WHITE_BALANCE, "WhiteBalanceFilter.fsh"},
    {IMAGE_ALGORITHM_CROSS_HATCH, "CrosshatchFilter.fsh"},
    {IMAGE_ALGORITHM_HALF_TONE, "HalftoneFilter.fsh"},
    {IMAGE_ALGORITHM_BULGE_DISTORTION, "BulgeDistortionFilter.fsh"},
};

const char* const kVertexShader = "normal.vsh";

// Reads the whole file into text; when it cannot be opened, text keeps what it held and the result
// is false.
bool readShader(const char* name, std::string& text)
{
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        printf("image filter shader %s not found (%s)\n", name, path.c_str());
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

const char* CGPUImageFilter::GetShaderFileName(int id)
{
    for (const ShaderEntry& entry : kShaders)
    {
        if (entry.id == id)
        {
            return entry.fragmentFile;
        }
    }
    return nullptr;
}

// Failure shows only through IsValid: the constructor reports nothing itself.
CGPUImageFilter::CGPUImageFilter(ENUM_IMAGE_ALGORITHM id)
{
    InitImageFilter(id);
}

CGPUImageFilter::CGPUImageFilter(const std::string& name)
{
    int index = -1;
    // Only the id is needed here; index is filled because the lookup asks for it. An unknown name
    // gives -1, and the filter then stays without program or parameters.
    const int id = CImageFilterInfo::GetImageFilterInfoInstance()->GetAlgorithmFromName(name, index);
    if (id >= 0)
    {
        InitImageFilter(static_cast<ENUM_IMAGE_ALGORITHM>(id));
    }
}

CGPUImageFilter::~CGPUImageFilter()
{
    if (m_pProgram)
    {
        m_pProgram->release();
        m_pProgram = nullptr;
    }
}

void CGPUImageFilter::InitImageFilter(ENUM_IMAGE_ALGORITHM id)
{
    // The old program goes first, so a second call that fails leaves no program rather than the
    // previous algorithm's.
    if (m_pProgram)
    {
        m_pProgram->release();
        m_pProgram = nullptr;
    }
    // Back to id -1 and an empty parameter list, for which GetValue and SetValue find every index
    // out of range.
    m_Algorithm = _structAlgorithmItem();

    const char* fragmentFile = GetShaderFileName(id);
    if (!fragmentFile)
    {
        return;
    }
    // Filled aside and stored in m_Algorithm only after the link, so parameters never stand
    // without a program.
    _structAlgorithmItem item;
    if (CImageFilterInfo::GetImageFilterInfoInstance()->GetAlogorithmItem(id, item) < 0)
    {
        return;
    }

    std::string vertex;
    std::string fragment;
    if (!readShader(kVertexShader, vertex) || !readShader(fragmentFile, fragment))
    {
        // Without its shaders the filter stays invalid, which layers refuse.
        return;
    }
    // Created with one reference, which m_pProgram takes over on success; each failing path below
    // must release it.
    CCGLProgram* program = new CCGLProgram();
    if (!program->initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str(), kVertexShader,
                                                fragmentFile))
    {
        program->release();
        return;
    }
    // Attribute slots are bound before the link, since GL applies such bindings only when a
    // program is linked.
    program->addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    program->addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
    if (!program->link())
    {
        program->release();
        return;
    }
    // Uniform locations exist only after a successful link, so this cannot move up.
    program->updateUniforms();
    m_pProgram = program;
    m_Algorithm = item;
}

VARIABLE_VALUE CGPUImageFilter::GetValue(int index) const
{
    const bool inside = index >= 0 && index < static_cast<int>(m_Algorithm.vectorParam.size());
    // The assertion can be compiled out, so the test after it still keeps a bad index away from
    // the vector.
    CCAssert(inside, "filter parameter index out of range");
    if (!inside)
    {
        VARIABLE_VALUE none;
        std::memset(&none, 0, sizeof(none));
        return none;
    }
    return m_Algorithm.vectorParam[static_cast<size_t>(index)].Value;
}

void CGPUImageFilter::SetValue(int index, VARIABLE_VALUE value)
{
    const bool inside = index >= 0 && index < static_cast<int>(m_Algorithm.vectorParam.size());
    CCAssert(inside, "filter parameter index out of range");
    if (!inside)
    {
        return;
    }
    m_Algorithm.vectorParam[static_cast<size_t>(index)].Value = value;
    // Uploads every parameter, not just this one, and leaves this filter's program current.
    Use();
}

void CGPUImageFilter::Use()
{
    if (!m_pProgram)
    {
        return;
    }
    // GL writes uniforms into the current program, so this comes before any upload.
    m_pProgram->use();
    m_pProgram->setUniformsForBuiltins();

    for (const UNI_VARIABLE& param : m_Algorithm.vectorParam)
    {
        const int type = param.nType;
        if (type == VARIABLE_TYPE_TEXT || type == VARIABLE_TYPE_TEXT2 || type == VARIABLE_TYPE_SKIPPED)
        {
            continue;
        }
        // The parameter's name is the uniform's name. That holds for "opacity" too, which every
        // catalogue entry carries, so each fragment shader has to use a uniform of that name.
        const GLint location = m_pProgram->getUniformLocationForName(param.szName);
        CCAssert(location != -1, "filter shader lacks the uniform of a parameter");
        if (location == -1)
        {
            continue;
        }
        // Red sits in the lowest byte. For 0x005080A0 this gives r = 160/255 = 0.627, g = 128/255
        // = 0.502, b = 80/255 = 0.314 and a = 0. It is worked out for each uploaded type, but only
        // the colour cases use it.
        const unsigned color = param.Value.uColor;
        const GLfloat r = static_cast<GLfloat>(color & 0xFFu) / 255.0f;
        const GLfloat g = static_cast<GLfloat>((color >> 8) & 0xFFu) / 255.0f;
        const GLfloat b = static_cast<GLfloat>((color >> 16) & 0xFFu) / 255.0f;
        const GLfloat a = static_cast<GLfloat>((color >> 24) & 0xFFu) / 255.0f;
        switch (type)
        {
        case VARIABLE_TYPE_INT:
            m_pProgram->setUniformLocationWith1i(location, param.Value.nValue);
            break;
        case VARIABLE_TYPE_FLOAT:
            m_pProgram->setUniformLocationWith1f(location, param.Value.fValue);
            break;
        case VARIABLE_TYPE_RGB:
            m_pProgram->setUniformLocationWith3f(location, r, g, b);
            break;
        case VARIABLE_TYPE_RGBA:
            m_pProgram->setUniformLocationWith4f(location, r, g, b, a);
            break;
        default:
            CCAssert(false, "filter parameter of unknown type");
            break;
        }
    }

    // Also makes the program current and points its sampler at unit 0.
    m_pProgram->updateUniforms();
}
