// Colour temperature in kelvin (5000 neutral) and a green-magenta tint.
// Pictures hold premultiplied colour: filter the straight colour, then
// premultiply again and scale everything by the layer's opacity.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform float temperature;
uniform float tint;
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
    // Tint moves along the Q axis of YIQ.
    float y = dot(rgb, vec3(0.299, 0.587, 0.114));
    float i = dot(rgb, vec3(0.595716, -0.274453, -0.321263));
    float q = dot(rgb, vec3(0.211456, -0.522591, 0.311135));
    q = clamp(q + tint * 0.5226 * 0.1, -0.5226, 0.5226);
    rgb = vec3(y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q);
    float warmth = temperature < 5000.0 ? 0.0004 * (temperature - 5000.0) : 0.00006 * (temperature - 5000.0);
    vec3 warm = vec3(0.93, 0.54, 0.0);
    vec3 lit = vec3(rgb.r < 0.5 ? 2.0 * rgb.r * warm.r : 1.0 - 2.0 * (1.0 - rgb.r) * (1.0 - warm.r),
                    rgb.g < 0.5 ? 2.0 * rgb.g * warm.g : 1.0 - 2.0 * (1.0 - rgb.g) * (1.0 - warm.g),
                    rgb.b < 0.5 ? 2.0 * rgb.b * warm.b : 1.0 - 2.0 * (1.0 - rgb.b) * (1.0 - warm.b));
    rgb = mix(rgb, lit, warmth);
    rgb = clamp(rgb, 0.0, 1.0);
    gl_FragColor = vec4(rgb * source.a, source.a) * opacity;
}
