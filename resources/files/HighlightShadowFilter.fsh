// Lifts or sinks dark tones (shadows, neutral 0) and bright tones (highlights, neutral 1).
// Pictures hold premultiplied colour: filter the straight colour, then
// premultiply again and scale everything by the layer's opacity.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform float shadows;
uniform float highlights;
varying vec2 v_texCoord;

const vec3 kLuminance = vec3(0.2125, 0.7154, 0.0721);

vec3 straight(vec4 c)
{
    return c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
}

void main()
{
    vec4 source = texture2D(CC_Texture0, v_texCoord);
    vec3 rgb = straight(source);
    float luminance = dot(rgb, kLuminance);
    float dark = 1.0 - luminance;
    float adjusted = luminance + 0.5 * shadows * dark * dark + 0.5 * (highlights - 1.0) * luminance * luminance;
    adjusted = clamp(adjusted, 0.0, 1.0);
    rgb = luminance > 0.0001 ? rgb * (adjusted / luminance) : vec3(adjusted);
    rgb = clamp(rgb, 0.0, 1.0);
    gl_FragColor = vec4(rgb * source.a, source.a) * opacity;
}
