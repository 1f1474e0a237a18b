// Hollow text: only the rim of each stroke, about one pixel wide, where the
// glyph's coverage falls off within its 3 x 3 neighbourhood in the
// 1024 x 1024 atlas page. The page keeps three empty texels around each
// glyph, so neighbouring glyphs never bleed in. The output is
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
    float texel = 1.0 / 1024.0;
    float coverage = texture2D(CC_Texture0, v_texCoord).a;
    float inner = 1.0;
    for (int dy = -1; dy <= 1; dy++)
    {
        for (int dx = -1; dx <= 1; dx++)
        {
            vec2 offset = vec2(float(dx), float(dy)) * texel;
            inner = min(inner, texture2D(CC_Texture0, v_texCoord + offset).a);
        }
    }
    gl_FragColor = vec4(u_color.rgb * u_color.a, u_color.a) * (coverage * (1.0 - inner));
}
