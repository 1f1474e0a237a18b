// The canvas view's own pictures: the text caret and the layer list's
// cell parts.

#include "Drawing.h"
#include "Families.h"

namespace imagegen {

namespace {

using namespace palette;

// An eye, open (visible) or struck through (hidden), 18 x 12.
void eye(ImageSet& set, const QString& name, bool open, bool selectedLook) {
    QImage& image = set.add(name, 18, 12);
    Painter p(image);
    face(p, QRectF(0, 0, 18, 12), selectedLook ? selected : raised, border, 3);
    p.setPen(glyphPen(open ? glyph : disabled, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 3, 10, 6));
    if (open) {
        p.setBrush(glyph);
        p.drawEllipse(QPointF(9, 6), 1.6, 1.6);
    } else {
        p.drawLine(QPointF(4, 10), QPointF(14, 2));
    }
}

}  // namespace

void addShellImages(ImageSet& set) {
    // The blinking caret where a new text will start: a 2 x 24 bar.
    QImage& caret = set.add("text_spacing.png", 2, 24);
    caret.fill(foreground);

    // The thumbnail's frame in a layer row.
    QImage& frame = set.add("Layer_cell_thumbNail.png", 44, 44);
    {
        Painter p(frame);
        face(p, QRectF(0, 0, 44, 44), white, border, 2);
    }
    // What a text layer's row shows instead of a thumbnail.
    QImage& text = set.add("layer_cell_thumbNali_text.png", 40, 40);
    {
        Painter p(text);
        p.setPen(glyphPen(window, 4));
        p.drawLine(QPointF(10, 10), QPointF(30, 10));
        p.drawLine(QPointF(20, 10), QPointF(20, 32));
    }
    eye(set, "layer_cell_visible.png", true, false);
    eye(set, "layer_cell_invisible.png", false, false);
    eye(set, "layer_cell_visible_selected.png", true, true);
    eye(set, "layer_cell_invisible_selected.png", false, true);
}

}  // namespace imagegen
