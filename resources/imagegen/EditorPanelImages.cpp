// The pictures of the layer panel, the background panel, the text bar and
// its panels, the image filters bar and the play bar. Surfaces under black
// labels are light; icons are line glyphs on the button face.

#include <QFont>
#include <QPolygonF>
#include <QtMath>

#include "Drawing.h"
#include "Families.h"

namespace imagegen {

namespace {

using namespace palette;

// A light, edged face for the controls that sit on the light bars.
void lightFace(ImageSet& set, const QString& name, int w, int h, const QColor& fill = QColor(0xf4, 0xf5, 0xf6)) {
    QImage& image = set.add(name, w, h);
    Painter p(image);
    face(p, QRectF(0, 0, w, h), fill, lightEdge, 3);
}

// Adds a button and lets draw put the glyph on it. The fill chooses the rest of the look: the
// selected colour brings a lighter edge and a white pen, any other fill the plain border and glyph
// pen. The painter lives for this one button, so draw may move its origin or change its pen and
// font without restoring them.
void glyphButton(ImageSet& set, const QString& name, int w, int h, const QColor& fill,
                 const std::function<void(QPainter&, qreal w, qreal h)>& draw) {
    QImage& image = set.add(name, w, h);
    Painter p(image);
    face(p, QRectF(0, 0, w, h), fill, fill == selected ? selected.lighter(120) : border, 3);
    p.setPen(glyphPen(fill == selected ? white : glyph));
    p.setBrush(Qt::NoBrush);
    draw(p, w, h);
}

void layerPictures(ImageSet& set) {
    // The layer list's strip and its three buttons.
    QImage& strip = set.add("colorpanel_bottom.png", 32, 25);
    {
        Painter p(strip);
        p.fillRect(strip.rect(), window);
        p.fillRect(0, 0, 32, 1, border);
    }
    glyphButton(set, "Layer_btn_clear.png", 30, 20, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawRect(QRectF(w * 0.3, h * 0.25, w * 0.4, h * 0.5));
        // The stroke overshoots the box at both ends: on 30 x 20 the box spans (9, 5) to (21, 15)
        // and the stroke runs from (7.5, 16) to (22.5, 4).
        p.drawLine(QPointF(w * 0.25, h * 0.8), QPointF(w * 0.75, h * 0.2));
    });
    glyphButton(set, "layer_btn_add.png", 30, 20, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawLine(QPointF(w / 2, h * 0.2), QPointF(w / 2, h * 0.8));
        // The horizontal arm is measured by the height, not the width, so the plus has equal arms
        // on an oblong button: 6 pixels each way when h is 20.
        p.drawLine(QPointF(w / 2 - h * 0.3, h / 2), QPointF(w / 2 + h * 0.3, h / 2));
    });
    glyphButton(set, "layer_btn_del.png", 30, 20, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawLine(QPointF(w / 2 - h * 0.3, h / 2), QPointF(w / 2 + h * 0.3, h / 2));
    });

    // Thumbnail frames: a checkerboard (transparency) inside a thin edge.
    for (const char* name : {"layer_cell_layerbg.png", "Layer_cell_thumbNail.png"}) {
        QImage& frame = set.add(name, 69, 45);
        Painter p(frame);
        // Neither 69 nor 45 is a multiple of 8, so the last column and the last row are cut to 5
        // pixels by the picture's edge.
        for (int y = 0; y < 45; y += 8)
            for (int x = 0; x < 69; x += 8)
                p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xcc, 0xcc, 0xcc) : white);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // Offset by half a pixel and one pixel smaller than the picture, so the 1-pixel pen falls
        // exactly on the outermost pixels.
        p.drawRect(QRectF(0.5, 0.5, 68, 44));
    }
    // A text layer's marker: a "T" on the frame.
    QImage& text = set.add("layer_cell_thumbNali_text.png", 69, 45);
    {
        Painter p(text);
        p.fillRect(text.rect(), raised);
        p.setPen(QPen(border, 1));
        p.drawRect(QRectF(0.5, 0.5, 68, 44));
        p.setPen(glyphPen(glyph, 3));
        p.drawLine(QPointF(22, 11), QPointF(47, 11));
        // The stem's x, 34.5, is the middle both of the bar from 22 to 47 and of the 69-pixel
        // frame.
        p.drawLine(QPointF(34.5, 11), QPointF(34.5, 35));
    }
    // Visibility: an eye, open or struck through, on the normal and the
    // selected row colours.
    auto eye = [](bool open, const QColor& ink) {
        // Captured by value, because the returned function runs after eye's own parameters are
        // gone.
        return [open, ink](QPainter& p, qreal w, qreal h) {
            p.setPen(glyphPen(ink, 1.5));
            QPainterPath outline;
            outline.moveTo(1.5, h / 2);
            // The control points lie outside the picture, but a quadratic curve reaches only
            // halfway to its control point. With h = 12 the lids start at y 6, the upper control
            // point is at -4.2 and the lid peaks at 0.9; the lower lid reaches 11.1. Both still
            // fit with the 1.5-pixel pen.
            outline.quadTo(w / 2, -h * 0.35, w - 1.5, h / 2);
            outline.quadTo(w / 2, h * 1.35, 1.5, h / 2);
            p.drawPath(outline);
            if (open) {
                p.setBrush(ink);
                p.drawEllipse(QPointF(w / 2, h / 2), 2, 2);
            } else {
                p.drawLine(QPointF(3, h - 1.5), QPointF(w - 3, 1.5));
            }
        };
    };
    const struct {
        const char* name;
        bool open;
        QColor ink;
    } eyes[] = {{"layer_cell_visible.png", true, glyph},
                {"layer_cell_invisible.png", false, disabled},
                {"layer_cell_visible_selected.png", true, white},
                {"layer_cell_invisible_selected.png", false, QColor(0xc8, 0xd8, 0xee)}};
    for (const auto& e : eyes) {
        // No face is drawn under the eye: the rest of the picture stays transparent, so the row's
        // own colour shows through.
        QImage& image = set.add(e.name, 18, 12);
        Painter p(image);
        eye(e.open, e.ink)(p, 18, 12);
    }
}

void backgroundPanelPictures(ImageSet& set) {
    QImage& strip = set.add("backgroundPanel_bottom.png", 32, 35);
    {
        Painter p(strip);
        p.fillRect(strip.rect(), lightBar);
        p.fillRect(0, 0, 32, 1, lightEdge);
    }
    glyphButton(set, "background_import_image.png", 36, 24, raised, [](QPainter& p, qreal w, qreal h) {
        // A picture with an arrow into it.
        p.drawRect(QRectF(w * 0.2, h * 0.25, w * 0.6, h * 0.55));
        // The two strokes meet at (16.2, 12) on the 36 x 24 button and form a peak inside the
        // frame.
        p.drawLine(QPointF(w * 0.3, h * 0.72), QPointF(w * 0.45, h * 0.5));
        p.drawLine(QPointF(w * 0.45, h * 0.5), QPointF(w * 0.7, h * 0.72));
    });
}

void textBarPictures(ImageSet& set) {
    QImage& divider = set.add("text_spacing.png", 2, 36);
    {
        Painter p(divider);
        // A dark column beside a light one makes the divider look like a groove; the horizontal
        // divider below does the same with two rows.
        p.fillRect(0, 0, 1, 36, lightEdge);
        p.fillRect(1, 0, 1, 36, QColor(0xf4, 0xf5, 0xf6));
    }
    QImage& hdivider = set.add("text_hspacing.png", 230, 2);
    {
        Painter p(hdivider);
        p.fillRect(0, 0, 230, 1, lightEdge);
        p.fillRect(0, 1, 230, 1, QColor(0xf4, 0xf5, 0xf6));
    }
    glyphButton(set, "text_font.png", 28, 28, raised, [](QPainter& p, qreal w, qreal h) {
        QFont font("Liberation Serif");
        // The size is cut to a whole number: 28 * 0.6 = 16.8 gives 16 pixels.
        font.setPixelSize(int(h * 0.6));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, "F");
    });
    // Alignment: three lines, aligned left, centred or right; the "1"
    // picture is the chosen look.
    const struct {
        const char* name;
        int align;
    } aligns[] = {{"text_left", 0}, {"text_center", 1}, {"text_right", 2}};
    for (const auto& a : aligns) {
        for (int chosen = 0; chosen < 2; ++chosen) {
            // Each alignment gives two pictures, such as text_left.png on the raised face and
            // text_left1.png on the selected one.
            const QString name = QString(a.name) + (chosen ? "1.png" : ".png");
            glyphButton(set, name, 28, 28, chosen ? selected : raised, [a](QPainter& p, qreal w, qreal) {
                const qreal widths[] = {16, 10, 14};
                for (int i = 0; i < 3; ++i) {
                    const qreal lw = widths[i];
                    // Keeps a 6-pixel margin on the side aligned to. With w = 28 the 10-pixel line
                    // starts at 6, 9 or 12, while the 16-pixel line fills the space between the
                    // margins and starts at 6 in all three pictures.
                    const qreal left = a.align == 0 ? 6 : a.align == 1 ? (w - lw) / 2 : w - 6 - lw;
                    p.drawLine(QPointF(left, 9 + 5 * i), QPointF(left + lw, 9 + 5 * i));
                }
            });
        }
    }
    // Colour buttons: a white swatch the bar tints, edged in grey.
    lightFace(set, "text_fontColor.png", 26, 26, white);
    QImage& edge = set.add("text_edgeColor.png", 16, 16);
    {
        Painter p(edge);
        p.setPen(QPen(lightEdge, 1));
        p.setBrush(white);
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
        p.setBrush(Qt::NoBrush);
        // The 3-pixel pen centred on this square covers 1.5 to 4.5 from each side, which leaves a
        // white middle 7 pixels wide inside a thick dark frame.
        p.drawRect(QRectF(3, 3, 10, 10));
    }
    glyphButton(set, "text_edge.png", 28, 28, raised, [](QPainter& p, qreal w, qreal h) {
        // An outlined letter: the advanced text panel.
        QFont font("Liberation Sans");
        font.setPixelSize(int(h * 0.65));
        font.setBold(true);
        QPainterPath path;
        path.addText(0, 0, font, "A");
        const QRectF box = path.boundingRect();
        // addText puts the baseline at y 0, so the letter lies mostly at negative y. Subtracting
        // the box's own left and top as well as centring its size places the outline itself, not
        // its baseline, in the middle of the button.
        p.translate((w - box.width()) / 2 - box.left(), (h - box.height()) / 2 - box.top());
        // Only the width changes; the colour is taken from the pen glyphButton chose. No brush is
        // set, so the letter stays hollow.
        p.setPen(glyphPen(p.pen().color(), 1.2));
        p.drawPath(path);
    });
    glyphButton(set, "text_bPath.png", 28, 28, raised, [](QPainter& p, qreal w, qreal h) {
        QPainterPath curve;
        curve.moveTo(5, h - 8);
        // The first control point pulls up to y 3 and the second down to h - 3, which bends the
        // line into an S between its two end dots.
        curve.cubicTo(w * 0.3, 3, w * 0.7, h - 3, w - 5, 8);
        p.drawPath(curve);
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(5, h - 8), 1.5, 1.5);
        p.drawEllipse(QPointF(w - 5, 8), 1.5, 1.5);
    });
    // The two text styles: flat and relief ("on" looks pressed).
    glyphButton(set, "text_relief1.png", 32, 22, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, "Aa");
    });
    glyphButton(set, "text_relief2.png", 32, 22, selected, [](QPainter& p, qreal w, qreal h) {
        // The text's box is moved one pixel right and down, which with the selected fill gives the
        // pressed look.
        p.drawText(QRectF(1, 1, w, h), Qt::AlignCenter, "Aa");
    });
    // Advanced panel: switch and mode buttons.
    QImage& mask = set.add("text_switch_mask.png", 44, 20);
    {
        Painter p(mask);
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        // A radius of 10 is half the height, so both ends are half circles and the corners outside
        // them stay transparent.
        p.drawRoundedRect(QRectF(0, 0, 44, 20), 10, 10);
    }
    QImage& left = set.add("text_switch_left.png", 64, 20);
    {
        Painter p(left);
        p.fillRect(left.rect(), selected);
    }
    QImage& right = set.add("text_switch_right.png", 64, 20);
    {
        Painter p(right);
        p.fillRect(right.rect(), disabled);
    }
    QImage& knob = set.add("text_switch_thumb.png", 20, 20);
    {
        Painter p(knob);
        p.setPen(QPen(lightEdge, 1));
        p.setBrush(white);
        // A 19-pixel circle plus the 1-pixel pen just fills the 20-pixel picture without being
        // cut.
        p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
    }
    lightFace(set, "text_combox.png", 24, 20);
    lightFace(set, "text_combox1.png", 24, 20, selected);
    // Bezier panel.
    lightFace(set, "text_bPathBG.png", 32, 32, QColor(0xe4, 0xe6, 0xe9));
    // Each row is one cubic curve that starts at (0, 0): two control points, then the end point,
    // all relative to that start. Here y grows upwards, the reverse of the painter's direction.
    // The first row has y 0 throughout and so is a straight line. Row n is drawn as picture n + 1,
    // so reordering rows changes which file shows which curve.
    const QPointF offsets[15][3] = {
        {{50, 0}, {700, 0}, {800, 0}},
        {{-142, 399}, {598, 399}, {456, 0}},
        {{-238, 507}, {384, 507}, {146, 0}},
        {{383, 259}, {417, 259}, {800, 0}},
        {{212, -162}, {588, -162}, {800, 0}},
        {{383, -298}, {417, -298}, {800, 0}},
        {{312.92, 236.73}, {341.3, -241.35}, {684.34, 19.3}},
        {{242.95, 425.2}, {246.53, -351.8}, {455.88, 50.48}},
        {{-420.62, -237.91}, {-420.12, -476.42}, {44.82, -637.19}},
        {{525.26, 9.96}, {529.91, -509.3}, {0, -509.3}},
        {{515.3, 0}, {516.37, 548.87}, {0, 548.13}},
        {{497.53, -156.7}, {601.77, -199.58}, {785.31, -240.85}},
        {{497.53, 184.7}, {601.77, 240.19}, {785.31, 287.72}},
        {{-0.69, -208.88}, {-2.68, -387.13}, {0.3, -571.92}},
        {{-0.69, 166.18}, {-2.68, 357.02}, {-0.06, 560.5}},
    };
    for (int n = 0; n < 15; ++n) {
        // Each preset's own curve, fitted into the button (canvas y up).
        QImage& image = set.add(QString("text_bPathType%1.png").arg(n + 1), 74, 40);
        Painter p(image);
        face(p, QRectF(0, 0, 74, 40), QColor(0xf4, 0xf5, 0xf6), lightEdge, 3);
        QPointF points[4] = {{0, 0}, offsets[n][0], offsets[n][1], offsets[n][2]};
        QPainterPath curve;
        curve.moveTo(points[0]);
        curve.cubicTo(points[1], points[2], points[3]);
        // The extra unit on each side keeps a flat curve from having a box of height 0, by which
        // the next line would divide.
        const QRectF box = curve.boundingRect().adjusted(-1, -1, 1, 1);
        // One scale for both axes keeps the curve's proportions; the smaller ratio makes it fit.
        // For the first row the box is 802 x 2, so the scale is the lesser of 62 / 802, about
        // 0.077, and 30 / 2 = 15. The 62 x 30 area leaves margins of 6 and 5 pixels in the 74 x 40
        // button.
        const qreal scale = std::min(62 / box.width(), 30 / box.height());
        QTransform t;
        // QTransform applies these calls to a point in reverse order: the box's centre is moved to
        // the origin, then the curve is scaled and flipped by the negative y factor, then it is
        // moved to the button's centre (37, 20). Another order of calls would shift the curve off
        // the button.
        t.translate(37, 20);
        t.scale(scale, -scale);
        t.translate(-box.center().x(), -box.center().y());
        p.setPen(glyphPen(selected, 2));
        // The path is mapped rather than the painter transformed, so the pen stays 2 pixels wide
        // whatever the scale.
        p.drawPath(t.map(curve));
    }
}

void filterAndPlayPictures(ImageSet& set) {
    lightFace(set, "image_combox_bg.png", 32, 24, white);
    glyphButton(set, "image_combox_btn.png", 25, 24, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawLine(QPointF(w * 0.3, h * 0.42), QPointF(w / 2, h * 0.6));
        // Both strokes share the point (w / 2, h * 0.6), giving a downward chevron whose round
        // caps merge at the tip.
        p.drawLine(QPointF(w / 2, h * 0.6), QPointF(w * 0.7, h * 0.42));
    });

    // Draws a solid triangle in the pen's colour, with corners rounded by the pen's joins, and
    // clears the brush again so that later shapes on the same painter stay hollow.
    auto triangle = [](QPainter& p, QPointF a, QPointF b, QPointF c) {
        p.setBrush(p.pen().color());
        p.drawPolygon(QPolygonF({a, b, c}));
        p.setBrush(Qt::NoBrush);
    };
    const int side = 30;
    glyphButton(set, "property_play_speeddown.png", side, side, raised, [triangle](QPainter& p, qreal w, qreal h) {
        // Both triangles point left. The second one's tip touches the middle of the first one's
        // base at x = w / 2, so on 30 pixels the pair runs from 7.5 to 22.5; speedup below is its
        // mirror image.
        triangle(p, {w * 0.5, h * 0.3}, {w * 0.5, h * 0.7}, {w * 0.25, h * 0.5});
        triangle(p, {w * 0.75, h * 0.3}, {w * 0.75, h * 0.7}, {w * 0.5, h * 0.5});
    });
    glyphButton(set, "property_play_speedup.png", side, side, raised, [triangle](QPainter& p, qreal w, qreal h) {
        triangle(p, {w * 0.25, h * 0.3}, {w * 0.25, h * 0.7}, {w * 0.5, h * 0.5});
        triangle(p, {w * 0.5, h * 0.3}, {w * 0.5, h * 0.7}, {w * 0.75, h * 0.5});
    });
    glyphButton(set, "property_play_again.png", side, side, raised, [](QPainter& p, qreal w, qreal h) {
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. The arc
        // starts at 60 degrees and covers 280, ending at 340, which leaves an 80-degree gap on the
        // right. Its start is near (18.3, 9.3) on the 30-pixel button, where the next two strokes
        // set the arrowhead, so moving the start angle means moving them too.
        p.drawArc(QRectF(w * 0.28, h * 0.28, w * 0.44, h * 0.44), 60 * 16, 280 * 16);
        p.drawLine(QPointF(w * 0.61, h * 0.3), QPointF(w * 0.7, h * 0.22));
        p.drawLine(QPointF(w * 0.61, h * 0.3), QPointF(w * 0.72, h * 0.36));
    });
    glyphButton(set, "property_play_play.png", side, side, raised, [triangle](QPainter& p, qreal w, qreal h) {
        // The tip lies further from the middle than the base does, 0.22 against 0.12 of the width,
        // because a triangle's weight is near its base; this makes it look centred.
        triangle(p, {w * 0.38, h * 0.28}, {w * 0.38, h * 0.72}, {w * 0.72, h * 0.5});
    });
    glyphButton(set, "property_play_pause.png", side, side, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawLine(QPointF(w * 0.4, h * 0.3), QPointF(w * 0.4, h * 0.7));
        p.drawLine(QPointF(w * 0.6, h * 0.3), QPointF(w * 0.6, h * 0.7));
    });
    glyphButton(set, "property_play_edit.png", side, side, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawLine(QPointF(w * 0.3, h * 0.7), QPointF(w * 0.7, h * 0.3));
        p.drawLine(QPointF(w * 0.3, h * 0.7), QPointF(w * 0.27, h * 0.73));
    });
    glyphButton(set, "property_play_exit.png", side, side, raised, [](QPainter& p, qreal w, qreal h) {
        p.drawLine(QPointF(w * 0.33, h * 0.33), QPointF(w * 0.67, h * 0.67));
        p.drawLine(QPointF(w * 0.67, h * 0.33), QPointF(w * 0.33, h * 0.67));
    });
    QImage& track = set.add("property_play_track.png", 300, 10);
    {
        Painter p(track);
        // Height 8 with radius 4 gives fully round ends, and the row above and below stays
        // transparent. The process picture uses the same rectangle and radius, so the two match
        // exactly when laid over each other.
        face(p, QRectF(0, 1, 300, 8), QColor(0xb8, 0xbb, 0xc0), QColor(), 4);
    }
    QImage& fill = set.add("property_play_process.png", 300, 10);
    {
        Painter p(fill);
        face(p, QRectF(0, 1, 300, 8), selected, QColor(), 4);
    }
}

}  // namespace

// The four groups share no file name among themselves, so their order does not affect the
// pictures. A new picture needs a name of its own, since ImageSet::add replaces an existing one
// without notice.
void addEditorPanelImages(ImageSet& set) {
    layerPictures(set);
    backgroundPanelPictures(set);
    textBarPictures(set);
    filterAndPlayPictures(set);
}

}  // namespace imagegen
