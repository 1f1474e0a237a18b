// The brush bar's, the favourite-brush selector's and the colour panel's
// pictures. Sizes follow the layouts that use them.

#include <QFont>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

#include "Drawing.h"
#include "Families.h"

namespace imagegen {

namespace {

using namespace palette;

void brushBarPictures(ImageSet& set) {
    // Opens the selector: a thumbnail-sized face with a plus.
    QImage& replace = set.add("property_brush_replace.png", 48, 48);
    {
        Painter p(replace);
        face(p, QRectF(0, 0, 48, 48), raised, border);
        p.setPen(glyphPen(glyph, 3));
        // Both bars cross at (24, 24), the centre of the 48-pixel face, and reach 11 pixels each
        // way.
        p.drawLine(QPointF(24, 13), QPointF(24, 35));
        p.drawLine(QPointF(13, 24), QPointF(35, 24));
    }
    // Stands in for a brush that the package lacks: a quiet crossed face.
    QImage& missing = set.add("brush_missing.png", 48, 48);
    {
        Painter p(missing);
        face(p, QRectF(0, 0, 48, 48), window, border);
        p.setPen(glyphPen(disabled, 2));
        p.drawLine(QPointF(15, 15), QPointF(33, 33));
        p.drawLine(QPointF(33, 15), QPointF(15, 33));
    }
}

void selectorPictures(ImageSet& set) {
    // The strip under the preview, scaled to the panel's width.
    QImage& bottom = set.add("replacebrush_bottom.png", 300, 40);
    {
        Painter p(bottom);
        p.fillRect(bottom.rect(), raised);
        // A one-pixel fillRect on whole coordinates keeps the top line crisp, where an antialiased
        // line at y = 0 would be spread over the edge.
        p.fillRect(0, 0, 300, 1, border);
    }
    QImage& done = set.add("replacebrush_done.png", 60, 26);
    {
        Painter p(done);
        // The edge is the fill made 20 percent lighter, the same pairing iconPair uses for its
        // selected look.
        face(p, QRectF(0, 0, 60, 26), selected, selected.lighter(120));
        QFont font("Liberation Sans");
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(white);
        p.drawText(done.rect(), Qt::AlignCenter, "Done");
    }
    // The hint: from the catalogue up to the favourites row.
    QImage& arrow = set.add("arrow.png", 40, 56);
    {
        Painter p(arrow);
        p.setPen(glyphPen(selected, 4));
        p.setBrush(Qt::NoBrush);
        QPainterPath shaft;
        shaft.moveTo(12, 52);
        // The second control point has the same x as the end, 22, so the shaft arrives pointing
        // straight up into the head.
        shaft.cubicTo(12, 36, 22, 28, 22, 10);
        p.drawPath(shaft);
        p.setBrush(selected);
        p.setPen(glyphPen(selected, 2));
        // The head spans y 2 to 14 and the shaft ends at y 10, so the head covers the shaft's
        // round cap and no gap shows.
        p.drawPolygon(QPolygonF({QPointF(22, 2), QPointF(31, 14), QPointF(13, 14)}));
    }

    // Tab faces, stretched to a fifth of the catalogue's width.
    const int w = 60;
    const int h = 30;
    // Adds one tab picture and hands glyphOf a painter with the glyph pen set and no brush. Each
    // tab has its own painter, so pen or brush changes made by one glyph do not reach the next.
    // Radius 0 gives square corners, which stretching cannot distort. Glyph coordinates are
    // written for the 60 x 30 face, whose centre is (30, 15).
    auto tab = [&](const char* name, const std::function<void(QPainter&)>& glyphOf) {
        QImage& image = set.add(name, w, h);
        Painter p(image);
        face(p, QRectF(0, 0, w, h), raised, border, 0);
        p.setPen(glyphPen());
        p.setBrush(Qt::NoBrush);
        glyphOf(p);
    };
    tab("replacebrush_brush.png", [](QPainter& p) {
        p.drawLine(QPointF(38, 7), QPointF(31, 15));
        // Filling with the pen's own colour makes the tip solid, while the handle above is a plain
        // stroke.
        p.setBrush(p.pen().color());
        QPainterPath tip;
        tip.moveTo(31, 14);
        tip.cubicTo(27, 14, 28, 20, 22, 23);
        tip.cubicTo(29, 23, 32, 20, 32, 16);
        tip.closeSubpath();
        p.drawPath(tip);
    });
    tab("replacebrush_pen.png", [](QPainter& p) {
        p.drawLine(QPointF(37, 7), QPointF(25, 19));
        p.drawPolyline(QPolygonF({QPointF(25, 19), QPointF(22, 23), QPointF(26, 20)}));
        p.drawLine(QPointF(34, 7), QPointF(38, 11));
    });
    tab("replacebrush_blur.png", [](QPainter& p) {
        for (int i = 0; i < 3; ++i) {
            QColor c = p.pen().color();
            // The rings fade outwards: radii 4, 7 and 10 get alpha 255, 185 and 115. The colour is
            // read back from the pen changed in the last round, but setAlpha replaces the alpha,
            // so the fading does not compound.
            c.setAlpha(255 - 70 * i);
            p.setPen(glyphPen(c, 2));
            p.drawEllipse(QPointF(30, 15), 4.0 + 3 * i, 4.0 + 3 * i);
        }
    });
    tab("replacebrush_decoration.png", [](QPainter& p) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Even points lie on the outer radius 9 and odd ones on the inner 3.5, 36 degrees
            // apart. The start at -90 degrees is the top because y grows downwards: point 0 is
            // (30, 6.5) and point 5, an inner one, is (30, 19).
            const double r = i % 2 ? 3.5 : 9;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(30 + r * std::cos(a), 15.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
    });
    tab("replacebrush_pencil.png", [](QPainter& p) {
        p.setBrush(p.pen().color());
        // The dots sit at x 22, 30 and 38, evenly about the tab's middle.
        for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(22 + 8 * i, 15), 1.8, 1.8);
    });
}

void colourPanelPictures(ImageSet& set) {
    // Tinted with the current colour, so white.
    QImage& current = set.add("colorpanel_currentcolor.png", 80, 20);
    {
        Painter p(current);
        // The invalid edge colour means no border and no inset, so the white reaches the picture's
        // full size.
        face(p, QRectF(0, 0, 80, 20), white, QColor(), 3);
    }
    // Drawn over the swatch: a frame only.
    QImage& frame = set.add("colorpanel_currentcolorbg.png", 81, 21);
    {
        Painter p(frame);
        face(p, QRectF(0, 0, 81, 21), Qt::transparent, border, 3);
    }
    set.add("colorpanel_separator.png", 8, 1).fill(border);
    // The empty second name makes iconPair skip the selected look, so one picture is added. The
    // glyph can use fixed coordinates because the side is 20.
    iconPair(set, "colorpanel_addconfigcolor.png", "", 20, [](QPainter& p, qreal) {
        p.setPen(glyphPen(glyph, 2));
        p.drawLine(QPointF(10, 5), QPointF(10, 15));
        p.drawLine(QPointF(5, 10), QPointF(15, 10));
    });
    QImage& bottom = set.add("colorpanel_bottom.png", 32, 25);
    {
        Painter p(bottom);
        p.fillRect(bottom.rect(), raised);
        p.fillRect(0, 0, 32, 1, border);
    }
}

}  // namespace

void addBrushPanelImages(ImageSet& set) {
    brushBarPictures(set);
    selectorPictures(set);
    colourPanelPictures(set);
}

}  // namespace imagegen
