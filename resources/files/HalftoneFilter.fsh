// Black halftone dots on white. A cell is fractionalWidthOfPixel fiftieths
// of the picture wide (aspectRatio = height / width of the picture); a dot's
// size follows the darkness at its cell's centre, scaled by dotScaling.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform float fractionalWidthOfPixel;
uniform float aspectRatio;
uniform float dotScaling;

varying vec2 v_texCoord;

const vec3 kLuminance = vec3(0.2125, 0.7154, 0.0721);

void main()
{
    float width = max(fractionalWidthOfPixel * 0.02, 0.001);
    float ratio = max(aspectRatio, 0.001);
    vec2 cell = vec2(width, width / ratio);
    vec2 centre = (floor(v_texCoord / cell) + 0.5) * cell;
    vec4 probe = texture2D(CC_Texture0, clamp(centre, 0.0, 1.0));
    vec3 rgb = probe.a > 0.0 ? probe.rgb / probe.a : vec3(0.0);
    float darkness = 1.0 - dot(rgb, kLuminance);
    vec2 offset = (v_texCoord - centre) * vec2(1.0, 1.0 / ratio);
    float radius = 0.5 * width * sqrt(darkness) * dotScaling;
    float ink = length(offset) < radius ? 0.0 : 1.0;
    vec4 source = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = vec4(vec3(ink) * source.a, source.a) * opacity;
}
