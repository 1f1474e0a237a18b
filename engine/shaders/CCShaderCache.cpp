/*
 * Builds the default shader programs from one constant table and hands out programs by key. A
 * table row pairs a key with two sources and the attribute slots to bind, and a single helper
 * turns that row into a linked program, both on first load and when the defaults are rebuilt. The
 * shared instance is created on demand, and its init fills the dictionary before any caller sees
 * it. Programs added later live in the same dictionary as the defaults, so both kinds are found by
 * the same lookup.
 */
#include "shaders/CCShaderCache.h"

#include "ccMacros.h"
#include "cocoa/CCDictionary.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccShaders.h"

NS_CC_BEGIN

namespace {

// These values index kDefaultPrograms, so a new type needs a table row at the same position. The
// values start at 0, which makes kCCShaderType_MAX 8: the table's size and the loops' upper bound.
enum {
    kCCShaderType_PositionTextureColor,
    kCCShaderType_PositionTextureColorAlphaTest,
    kCCShaderType_PositionColor,
    kCCShaderType_PositionTexture,
    kCCShaderType_PositionTexture_uColor,
    kCCShaderType_PositionTextureA8Color,
    kCCShaderType_Position_uColor,
    kCCShaderType_PositionLengthTexureColor,

    kCCShaderType_MAX,
};

struct Attribute
{
    const char* name;
    GLuint index;
};

struct DefaultProgram
{
    const char* key;
    const GLchar* const* vertexSource;
    const GLchar* const* fragmentSource;
    const char* vertexName;
    const char* fragmentName;
    // Only the first attributeCount entries are meaningful. A row that lists fewer than three
    // leaves the rest zeroed, with a null name, so the count must match the entries written.
    Attribute attributes[3];
    int attributeCount;
};

// In type order. The sources are reached through their variables' addresses
// because the texts are initialised in another translation unit.
const DefaultProgram kDefaultPrograms[kCCShaderType_MAX] = {
    {kCCShader_PositionTextureColor, &ccPositionTextureColor_vert, &ccPositionTextureColor_frag,
     "ccPositionTextureColor_vert", "ccPositionTextureColor_frag",
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     3},
    {kCCShader_PositionTextureColorAlphaTest, &ccPositionTextureColor_vert, &ccPositionTextureColorAlphaTest_frag,
     "ccPositionTextureColor_vert", "ccPositionTextureColorAlphaTest_frag",
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     3},
    {kCCShader_PositionColor, &ccPositionColor_vert, &ccPositionColor_frag, "ccPositionColor_vert",
     "ccPositionColor_frag",
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameColor, kCCVertexAttrib_Color}},
     2},
    {kCCShader_PositionTexture, &ccPositionTexture_vert, &ccPositionTexture_frag, "ccPositionTexture_vert",
     "ccPositionTexture_frag",
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     2},
    {kCCShader_PositionTexture_uColor, &ccPositionTexture_uColor_vert, &ccPositionTexture_uColor_frag,
     "ccPositionTexture_uColor_vert", "ccPositionTexture_uColor_frag",
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position}, {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     2},
    {kCCShader_PositionTextureA8Color, &ccPositionTextureA8Color_vert, &ccPositionTextureA8Color_frag,
     "ccPositionTextureA8Color_vert", "ccPositionTextureA8Color_frag",
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {kCCAttributeNameColor, kCCVertexAttrib_Color},
      {kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords}},
     3},
    {kCCShader_Position_uColor, &ccPosition_uColor_vert, &ccPosition_uColor_frag, "ccPosition_uColor_vert",
     "ccPosition_uColor_frag", {{kCCAttributeNamePosition, kCCVertexAttrib_Position}}, 1},
    {kCCShader_PositionLengthTexureColor, &ccPositionColorLengthTexture_vert, &ccPositionColorLengthTexture_frag,
     "ccPositionColorLengthTexture_vert", "ccPositionColorLengthTexture_frag",
     {{kCCAttributeNamePosition, kCCVertexAttrib_Position},
      {"a_texcoord", kCCVertexAttrib_TexCoords},
      {kCCAttributeNameColor, kCCVertexAttrib_Color}},
     3},
};

// Holds the reference that new returned. It is null before the first use and again after a purge,
// which is what makes sharedShaderCache build a fresh cache.
CCShaderCache* _sharedShaderCache = nullptr;

// The point-drawing program sets gl_PointSize, which the desktop GL ignores
// unless this is on.
void enableProgramPointSize()
{
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
}

}  // namespace

CCShaderCache* CCShaderCache::sharedShaderCache()
{
    if (!_sharedShaderCache)
    {
        _sharedShaderCache = new CCShaderCache();
        if (!_sharedShaderCache->init())
        {
            CC_SAFE_RELEASE_NULL(_sharedShaderCache);
        }
    }
    return _sharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache()
{
    CC_SAFE_RELEASE_NULL(_sharedShaderCache);
}

CCShaderCache::CCShaderCache()
    : m_pPrograms(nullptr)
{
}

CCShaderCache::~CCShaderCache()
{
    CC_SAFE_RELEASE(m_pPrograms);
}

bool CCShaderCache::init()
{
    // The dictionary has to exist first, because loadDefaultShaders stores into it.
    m_pPrograms = new CCDictionary();
    loadDefaultShaders();
    return true;
}

void CCShaderCache::loadDefaultShaders()
{
    // This switch belongs to the GL context rather than to a program, so the reload path has to
    // turn it on again for a new context.
    enableProgramPointSize();
    for (int type = 0; type < kCCShaderType_MAX; type++)
    {
        CCGLProgram* program = new CCGLProgram();
        // A default that fails has already printed why; it is still stored
        // so that lookups find an (inert) program rather than null.
        loadDefaultShader(program, type);
        m_pPrograms->setObject(program, kDefaultPrograms[type].key);
        // The dictionary keeps its own reference, so this drops the one from new and leaves the
        // cache as the owner.
        program->release();
    }
}

void CCShaderCache::reloadDefaultShaders()
{
    enableProgramPointSize();
    for (int type = 0; type < kCCShaderType_MAX; type++)
    {
        CCGLProgram* program = programForKey(kDefaultPrograms[type].key);
        if (!program)
        {
            // A key with no program is skipped, not created: a reload only refreshes what is
            // already stored.
            continue;
        }
        // The object is emptied and then initialised again, so code that kept the pointer sees the
        // rebuilt program without another lookup.
        program->reset();
        loadDefaultShader(program, type);
    }
}

// The order is fixed: compile, name the attribute slots, link, then look up uniforms. A failure
// returns at once and leaves the later steps undone.
bool CCShaderCache::loadDefaultShader(CCGLProgram* program, int type)
{
    if (type < 0 || type >= kCCShaderType_MAX)
    {
        return false;
    }
    const DefaultProgram& row = kDefaultPrograms[type];
    if (!program->initWithVertexShaderByteArray(*row.vertexSource, *row.fragmentSource, row.vertexName,
                                                row.fragmentName))
    {
        return false;
    }
    // GL applies attribute bindings at link time, so they must all be made before link. For
    // kCCShaderType_Position_uColor the count is 1, and only the position is bound.
    for (int i = 0; i < row.attributeCount; i++)
    {
        program->addAttribute(row.attributes[i].name, row.attributes[i].index);
    }
    if (!program->link())
    {
        return false;
    }
    // Uniform locations exist only once a program has linked, so this cannot move any earlier.
    program->updateUniforms();
    return true;
}

CCGLProgram* CCShaderCache::programForKey(const char* key)
{
    if (!key)
    {
        return nullptr;
    }
    // The unchecked cast holds because loadDefaultShaders and addProgram, the two places that
    // store into this private dictionary, both put in CCGLProgram objects.
    return static_cast<CCGLProgram*>(m_pPrograms->objectForKey(key));
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key)
{
    m_pPrograms->setObject(program, key);
}

NS_CC_END
