// Plain text: the glyph's coverage scales the colour's alpha. The output is
// premultiplied, as the canvas pictures hold it: blend with
// (ONE, ONE_MINUS_SRC_ALPHA).
#ifdef GL_ES
precision lowp float;
#endif

uniform sampler2D CC_Texture0;
uniform vec4 u_color;

varying vec2 v_texCoord;

void main()
{
    float coverage = texture2D(CC_Texture0, v_texCoord).a;
    gl_FragColor = vec4(u_color.rgb * u_color.a, u_color.a) * coverage;
}
