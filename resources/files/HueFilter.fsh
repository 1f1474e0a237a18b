// Rotates the hue by hueAdjust radians in YIQ space.
// Pictures hold premultiplied colour: filter the straight colour, then
// premultiply again and scale everything by the layer's opacity.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform float hueAdjust;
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
    float y = dot(rgb, vec3(0.299, 0.587, 0.114));
    float i = dot(rgb, vec3(0.595716, -0.274453, -0.321263));
    float q = dot(rgb, vec3(0.211456, -0.522591, 0.311135));
    float s = sin(hueAdjust);
    float k = cos(hueAdjust);
    float i2 = i * k - q * s;
    float q2 = i * s + q * k;
    rgb = vec3(y + 0.9563 * i2 + 0.6210 * q2,
               y - 0.2721 * i2 - 0.6474 * q2,
               y - 1.1070 * i2 + 1.7046 * q2);
    rgb = clamp(rgb, 0.0, 1.0);
    gl_FragColor = vec4(rgb * source.a, source.a) * opacity;
}
