// Stretches the channels about mid grey.
// Pictures hold premultiplied colour: filter the straight colour, then
// premultiply again and scale everything by the layer's opacity.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform float contrast;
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
    rgb = (rgb - vec3(0.5)) * contrast + vec3(0.5);
    rgb = clamp(rgb, 0.0, 1.0);
    gl_FragColor = vec4(rgb * source.a, source.a) * opacity;
}
