// Input levels (min, mid as the grey that maps to half, maxInput) then output levels.
// Pictures hold premultiplied colour: filter the straight colour, then
// premultiply again and scale everything by the layer's opacity.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform vec3 min;
uniform vec3 mid;
uniform vec3 maxInput;
uniform vec3 minOutput;
uniform vec3 maxOutput;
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
    vec3 range = maxInput - min;
    vec3 safeRange = vec3(abs(range.r) > 0.0001 ? range.r : 0.0001,
                          abs(range.g) > 0.0001 ? range.g : 0.0001,
                          abs(range.b) > 0.0001 ? range.b : 0.0001);
    vec3 level = clamp((rgb - min) / safeRange, 0.0, 1.0);
    vec3 middle = clamp(mid, vec3(0.001), vec3(0.999));
    vec3 power = log(vec3(0.5)) / log(middle);
    level = pow(level, power);
    rgb = mix(minOutput, maxOutput, level);
    rgb = clamp(rgb, 0.0, 1.0);
    gl_FragColor = vec4(rgb * source.a, source.a) * opacity;
}
