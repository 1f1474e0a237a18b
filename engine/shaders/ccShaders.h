#ifndef CC_SHADERS_H
#define CC_SHADERS_H

// GLSL sources of the default programs. GLSL 1.10 for the desktop
// compatibility profile: the program prepends its uniform header, so none of
// them starts with #version, and precision qualifiers only appear for GL ES.

#include "platform/CCGL.h"
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

extern CC_DLL const GLchar* ccPosition_uColor_frag;
extern CC_DLL const GLchar* ccPosition_uColor_vert;

extern CC_DLL const GLchar* ccPositionColor_frag;
extern CC_DLL const GLchar* ccPositionColor_vert;

extern CC_DLL const GLchar* ccPositionTexture_frag;
extern CC_DLL const GLchar* ccPositionTexture_vert;

extern CC_DLL const GLchar* ccPositionTextureA8Color_frag;
extern CC_DLL const GLchar* ccPositionTextureA8Color_vert;

extern CC_DLL const GLchar* ccPositionTextureColor_frag;
extern CC_DLL const GLchar* ccPositionTextureColor_vert;

extern CC_DLL const GLchar* ccPositionTextureColorAlphaTest_frag;

extern CC_DLL const GLchar* ccPositionTexture_uColor_frag;
extern CC_DLL const GLchar* ccPositionTexture_uColor_vert;

extern CC_DLL const GLchar* ccPositionColorLengthTexture_frag;
extern CC_DLL const GLchar* ccPositionColorLengthTexture_vert;

NS_CC_END

#endif // CC_SHADERS_H
