// Pixellates in blocks of a fiftieth of the picture: each block shows the
// colour at its centre.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;

varying vec2 v_texCoord;

const float kBlock = 0.02;

void main()
{
    vec2 centre = (floor(v_texCoord / kBlock) + 0.5) * kBlock;
    gl_FragColor = texture2D(CC_Texture0, clamp(centre, 0.0, 1.0)) * opacity;
}
