/*
 * Holds the GLSL text of the default programs as global string pointers, which the shader cache
 * reads when it compiles them. Most programs have a vertex and a fragment text of their own, while
 * the alpha-test fragment text is paired with the vertex text of the plain textured and coloured
 * program. The two stages meet through their varyings, so a name or type changed in one text must
 * change in its partner too. CC_MVPMatrix is used without a declaration here and has to come from
 * the header put in front of each source.
 */
#include "shaders/ccShaders.h"

NS_CC_BEGIN

// Position with one uniform colour; the drawing primitives' program, so it
// also sets the point size.
const GLchar* ccPosition_uColor_vert = R"GLSL(
attribute vec4 a_position;
uniform float u_pointSize;
uniform vec4 u_color;

varying vec4 v_fragmentColor;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)GLSL";

// The vertex stage writes the same colour at each vertex, so interpolation hands every fragment
// u_color unchanged.
const GLchar* ccPosition_uColor_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)GLSL";

// Position with a per-vertex colour.
const GLchar* ccPositionColor_vert = R"GLSL(
attribute vec4 a_position;
attribute vec4 a_color;

varying vec4 v_fragmentColor;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)GLSL";

// Here the varying differs per vertex and is blended across the primitive: halfway between red
// (1,0,0,1) and blue (0,0,1,1) a fragment gets (0.5,0,0.5,1).
const GLchar* ccPositionColor_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)GLSL";

// Position with a texture, nothing else.
const GLchar* ccPositionTexture_vert = R"GLSL(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)GLSL";

const GLchar* ccPositionTexture_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)GLSL";

// Texture tinted by one uniform colour.
const GLchar* ccPositionTexture_uColor_vert = R"GLSL(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)GLSL";

// The tint multiplies all four channels, alpha included: a texel of (1,1,1,0.5) with u_color
// (1,0,0,0.5) gives (1,0,0,0.25).
const GLchar* ccPositionTexture_uColor_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
uniform sampler2D CC_Texture0;

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)GLSL";

// Texture modulated by a per-vertex colour.
const GLchar* ccPositionTextureColor_vert = R"GLSL(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)GLSL";

// An opaque white vertex colour leaves the texel as it is. The vertex text above also feeds the
// alpha-test fragment text below, so its varyings must suit both.
const GLchar* ccPositionTextureColor_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)GLSL";

// Same as above, dropping fragments whose texture alpha is at or below the
// threshold.
const GLchar* ccPositionTextureColorAlphaTest_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;

void main()
{
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)GLSL";

// Alpha-only texture tinted by the vertex colour.
const GLchar* ccPositionTextureA8Color_vert = R"GLSL(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)GLSL";

// An alpha-only texture samples as black in rgb, so multiplying whole colours would lose the tint.
// The rgb therefore comes from the vertex and only alpha is scaled: 0.5 times a sampled 0.5 gives
// 0.25.
const GLchar* ccPositionTextureA8Color_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)GLSL";

// Premultiplied vertex colour inside the unit circle of the texture
// coordinate, transparent outside it (round line caps).
const GLchar* ccPositionColorLengthTexture_vert = R"GLSL(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;

varying vec4 v_color;
varying vec2 v_texcoord;

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = CC_MVPMatrix * a_position;
}
)GLSL";

// step yields 1 when its second argument is at least 0, so the rim itself is kept. At (0.3,0.4)
// the length is 0.5 and the colour passes; at (1,1) it is about 1.41 and all four channels become
// 0, as premultiplied colour needs. The attribute is spelled a_texcoord, unlike a_texCoord
// elsewhere, and the cache's table binds that spelling.
const GLchar* ccPositionColorLengthTexture_frag = R"GLSL(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_color;
varying vec2 v_texcoord;

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)GLSL";

NS_CC_END
