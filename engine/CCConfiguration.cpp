/*
 * Queries the GL once, when the shared object is first asked for, and keeps the answers as plain
 * values. The getters then need no context, but the first sharedConfiguration call needs a current
 * one.
 */
#include "CCConfiguration.h"

#include "platform/CCGL.h"

NS_CC_BEGIN

CCConfiguration* CCConfiguration::s_gSharedConfiguration = 0;

CCConfiguration::CCConfiguration(void)
    : m_nMaxTextureSize(0)
    , m_bSupportsPVRTC(false)
    , m_bSupportsNPOT(false)
    , m_bSupportsBGRA8888(false)
    , m_bSupportsDiscardFramebuffer(false)
    , m_bSupportsShareableVAO(false)
    , m_nMaxTextureUnits(0)
    , m_bHasGlExtensions(false)
{
}

bool CCConfiguration::init(void)
{
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    // Without a current context the string is null. The flag then makes each extension check
    // answer false.
    m_bHasGlExtensions = (extensions != 0);
    m_sGlExtensions = extensions ? reinterpret_cast<const char*>(extensions) : "";

    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    m_nMaxTextureSize = value;

    // Reset before the query, because a failed glGetIntegerv leaves the variable untouched; a
    // failure then reads as 0 and not as the texture size.
    value = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &value);
    m_nMaxTextureUnits = value;

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    // Taken as given, not queried.
    m_bSupportsNPOT = true;
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    // Any vendor's vertex-array-object extension will do.
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");

    return true;
}

CCConfiguration* CCConfiguration::sharedConfiguration(void)
{
    if (!s_gSharedConfiguration)
    {
        s_gSharedConfiguration = new CCConfiguration();
        s_gSharedConfiguration->init();
    }
    return s_gSharedConfiguration;
}

void CCConfiguration::purgeConfiguration(void)
{
    CC_SAFE_RELEASE_NULL(s_gSharedConfiguration);
}

bool CCConfiguration::checkForGLExtension(const std::string& searchName) const
{
    // A part of a name matches too: "vertex_array_object" finds both GL_ARB_vertex_array_object
    // and GL_OES_vertex_array_object.
    return m_bHasGlExtensions && m_sGlExtensions.find(searchName) != std::string::npos;
}

NS_CC_END
