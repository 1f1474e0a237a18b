// Bulges the picture out from its centre within radius (in picture widths);
// scale sets the strength, aspectRatio = height / width of the picture.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D CC_Texture0;
uniform float opacity;
uniform float aspectRatio;
uniform float radius;
uniform float scale;

varying vec2 v_texCoord;

const vec2 kCentre = vec2(0.5, 0.5);

void main()
{
    float ratio = max(aspectRatio, 0.001);
    vec2 point = vec2(v_texCoord.x, (v_texCoord.y - kCentre.y) * ratio + kCentre.y);
    float dist = distance(kCentre, point);
    if (radius > 0.0 && dist < radius)
    {
        float percent = 1.0 - ((radius - dist) / radius) * scale;
        percent = percent * percent;
        point = (point - kCentre) * percent + kCentre;
    }
    point.y = (point.y - kCentre.y) / ratio + kCentre.y;
    gl_FragColor = texture2D(CC_Texture0, point) * opacity;
}
