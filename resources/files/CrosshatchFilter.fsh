// Pen crosshatching: darker tones get more line directions. Lines are
// black, the paper white; the source's alpha is kept.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform float crossHatchSpacing;
uniform float lineWidth;

varying vec2 v_texCoord;

const vec3 kLuminance = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    vec4 source = texture2D(CC_Texture0, v_texCoord);
    vec3 rgb = source.a > 0.0 ? source.rgb / source.a : vec3(0.0);
    float luminance = dot(rgb, kLuminance);
    float spacing = crossHatchSpacing > 0.0001 ? crossHatchSpacing : 0.0001;
    float x = v_texCoord.x;
    float y = v_texCoord.y;
    float ink = 1.0;
    if (luminance < 1.00 && mod(x + y, spacing) <= lineWidth) ink = 0.0;
    if (luminance < 0.75 && mod(x - y, spacing) <= lineWidth) ink = 0.0;
    if (luminance < 0.50 && mod(x + y - spacing * 0.5, spacing) <= lineWidth) ink = 0.0;
    if (luminance < 0.30 && mod(x - y - spacing * 0.5, spacing) <= lineWidth) ink = 0.0;
    gl_FragColor = vec4(vec3(ink) * source.a, source.a) * opacity;
}
