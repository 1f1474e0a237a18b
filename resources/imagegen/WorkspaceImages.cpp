// The cut-out workspace: tool-bar icons, the brush segment faces, the
// rectangle's handle, cursors, the check box and the tutorial's topic buttons.
#include <QPainterPath>

#include <cmath>

#include "Drawing.h"
#include "Families.h"

namespace imagegen {
namespace {

// A glyph icon without a face (the tool bar's buttons draw their own face).
void glyphIcon(ImageSet& set, const QString& name, int side, const QColor& ink,
               const std::function<void(QPainter&, qreal)>& glyph) {
    // The callback runs last, with the ink pen set and no brush, so shapes come out as outlines
    // unless it fills them itself. A glyph may replace the pen, and then the ink passed here has
    // no effect on what it draws after that. It gets the side as a real number and places its
    // strokes as fractions of it.
    QImage& image = set.add(name, side, side);
    Painter p(image);
    p.setPen(glyphPen(ink));
    p.setBrush(Qt::NoBrush);
    glyph(p, side);
}

// A glyph icon in its normal look and its "on" look (glyph on the selected face).
void toggleIcon(ImageSet& set, const QString& normal, const QString& on, int side,
                const std::function<void(QPainter&, qreal)>& glyph) {
    // The same callback draws both looks, so it must keep the pen it is given: a glyph that chose
    // its own colour would not turn white on the selected face.
    glyphIcon(set, normal, side, palette::glyph, glyph);
    QImage& image = set.add(on, side, side);
    Painter p(image);
    // The face covers the whole square, so it has to go down before the glyph.
    face(p, QRectF(0, 0, side, side), palette::selected);
    p.setPen(glyphPen(palette::white));
    p.setBrush(Qt::NoBrush);
    glyph(p, side);
}

// The angle is the direction the arrow points, in radians, with y growing downwards, so M_PI / 2
// points down. The barbs leave the tip at 2.5 radians (about 143 degrees) to either side, which
// makes them trail back along the shaft. With angle 0 and size 3.84 they end about 3.1 left of the
// tip and 2.3 above and below it.
void arrowHead(QPainter& p, QPointF tip, double angle, double size) {
    const double a1 = angle + 2.5, a2 = angle - 2.5;
    p.drawLine(tip, tip + QPointF(std::cos(a1) * size, std::sin(a1) * size));
    p.drawLine(tip, tip + QPointF(std::cos(a2) * size, std::sin(a2) * size));
}

// Draws with whatever pen the painter holds, which lets the move cursor call it twice for an
// outline. The arms reach 0.38 of the side from the centre: for 24 pixels they run from 2.88 to
// 21.12, leaving a margin for thick pens.
void fourWayArrow(QPainter& p, qreal s) {
    const qreal c = s / 2, r = s * 0.38;
    p.drawLine(QPointF(c - r, c), QPointF(c + r, c));
    p.drawLine(QPointF(c, c - r), QPointF(c, c + r));
    arrowHead(p, QPointF(c + r, c), 0, s * 0.16);
    arrowHead(p, QPointF(c - r, c), M_PI, s * 0.16);
    arrowHead(p, QPointF(c, c + r), M_PI / 2, s * 0.16);
    arrowHead(p, QPointF(c, c - r), -M_PI / 2, s * 0.16);
}

// A five-cornered outline, with a line across it from the upper left edge to the lower right one
// that parts the body into two bands. It sets no pen, so one function serves both the dark and the
// white icon.
void eraserGlyph(QPainter& p, qreal s) {
    QPainterPath body;
    body.moveTo(s * 0.2, s * 0.62);
    body.lineTo(s * 0.55, s * 0.22);
    body.lineTo(s * 0.82, s * 0.46);
    body.lineTo(s * 0.5, s * 0.82);
    body.lineTo(s * 0.32, s * 0.82);
    body.closeSubpath();
    p.drawPath(body);
    p.drawLine(QPointF(s * 0.36, s * 0.44), QPointF(s * 0.64, s * 0.7));
}

// One segment of the three-brush control: left, middle or right.
void segmentFace(ImageSet& set, const QString& name, int which, bool selected) {
    const int w = 96, h = 40;
    QImage& image = set.add(name, w, h);
    Painter p(image);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel outline on pixel centres, from 0.5 to 95.5 across,
    // so it stays sharp and inside the picture.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    const qreal rad = 6;
    if (which == 1) {
        path.addRect(r);
    } else {
        path.addRoundedRect(r, rad, rad);
        // Square the inner side so the three segments join.
        QPainterPath square;
        // The left segment gets a square right half (48 to 95.5), any other a square left half
        // (0.5 to 48.5). Both end on the outline of r, so only the two inner corners change.
        square.addRect(which == 0 ? QRectF(w / 2.0, 0.5, w / 2.0 - 0.5, h - 1) : QRectF(0.5, 0.5, w / 2.0, h - 1));
        // United into one shape rather than added as a second rectangle: otherwise the outline
        // would also be stroked through the middle of the face.
        path = path.united(square);
    }
    p.fillPath(path, selected ? palette::selected : palette::lightBar);
    p.setPen(QPen(selected ? palette::selected.darker(120) : palette::lightEdge, 1));
    p.drawPath(path);
}

// A ring with a plus for a positive sign, a minus for a negative one, and a dashed inner ring
// without a mark for 0. The mark colour is used only when the sign is not 0.
void smallCursor(ImageSet& set, const QString& name, const QColor& mark, int sign) {
    QImage& image = set.add(name, 15, 15);
    Painter p(image);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    // A black ring with a white one directly inside it keeps the cursor visible on light and on
    // dark pictures.
    p.drawEllipse(QRectF(0.5, 0.5, 14, 14));
    p.setPen(QPen(Qt::white, 1));
    if (sign == 0) p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawEllipse(QRectF(1.5, 1.5, 12, 12));
    if (sign != 0) {
        p.setPen(QPen(mark, 2));
        // The strokes reach 3 pixels either way from (7.5, 7.5), the middle of the 15-pixel
        // picture.
        p.drawLine(QPointF(4.5, 7.5), QPointF(10.5, 7.5));
        if (sign > 0) p.drawLine(QPointF(7.5, 4.5), QPointF(7.5, 10.5));
    }
}

}  // namespace

// Each name added here becomes a file name: main writes the set's pictures into the resource
// directory under these names and picks the format from the ending, so the ".png" is part of the
// key.
void addWorkspaceImages(ImageSet& set) {
    const int side = 24;
    const QColor ink = palette::glyph;
    glyphIcon(set, "mat-open.png", side, ink, [](QPainter& p, qreal s) {
        p.drawRect(QRectF(s * 0.15, s * 0.3, s * 0.7, s * 0.5));
        p.drawLine(QPointF(s * 0.15, s * 0.3), QPointF(s * 0.3, s * 0.18));
        p.drawLine(QPointF(s * 0.3, s * 0.18), QPointF(s * 0.48, s * 0.18));
    });
    glyphIcon(set, "mat-save.png", side, ink, [](QPainter& p, qreal s) {
        p.drawLine(QPointF(s / 2, s * 0.15), QPointF(s / 2, s * 0.62));
        arrowHead(p, QPointF(s / 2, s * 0.62), -M_PI / 2, s * 0.2);
        p.drawLine(QPointF(s * 0.18, s * 0.82), QPointF(s * 0.82, s * 0.82));
    });
    glyphIcon(set, "mat-samples.png", side, ink, [](QPainter& p, qreal s) {
        p.drawRect(QRectF(s * 0.15, s * 0.2, s * 0.7, s * 0.6));
        p.drawLine(QPointF(s * 0.2, s * 0.72), QPointF(s * 0.42, s * 0.45));
        p.drawLine(QPointF(s * 0.42, s * 0.45), QPointF(s * 0.58, s * 0.62));
        p.drawLine(QPointF(s * 0.58, s * 0.62), QPointF(s * 0.8, s * 0.4));
    });
    glyphIcon(set, "mat-help.png", side, ink, [](QPainter& p, qreal s) {
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
        QFont f("Liberation Sans");
        // Font sizes are whole pixels, so the fraction is cut off: 24 * 0.5 gives 12.
        f.setPixelSize(int(s * 0.5));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "?");
    });
    glyphIcon(set, "mat-rectangle.png", side, ink, [](QPainter& p, qreal s) {
        // Replaces the ink pen. The white line, one pixel wide, then runs along the middle of the
        // three-pixel blue one and leaves a blue pixel on each side.
        p.setPen(QPen(QColor(0x3b, 0x9a, 0xfd), 3));
        p.drawRect(QRectF(s * 0.18, s * 0.25, s * 0.64, s * 0.5));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(QRectF(s * 0.18, s * 0.25, s * 0.64, s * 0.5));
    });
    glyphIcon(set, "mat-transparent.png", side, ink, [](QPainter& p, qreal s) {
        // Four cells of 0.175 make up exactly the 0.7 of the frame. The top left cell is white
        // because x + y is even there.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                p.fillRect(QRectF(s * 0.15 + x * s * 0.175, s * 0.15 + y * s * 0.175, s * 0.175, s * 0.175),
                           (x + y) % 2 ? QColor(0xcc, 0xcc, 0xcc) : QColor(0xff, 0xff, 0xff));
        // Drawn after the cells, which would otherwise cover the inner half of the frame.
        p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
    });
    glyphIcon(set, "mat-clear.png", side, ink, [](QPainter& p, qreal s) {
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
    });
    glyphIcon(set, "mat-undo.png", side, ink, [](QPainter& p, qreal s) {
        // drawArc counts in sixteenths of a degree, anticlockwise when positive: this starts at
        // the top and sweeps 240 degrees clockwise.
        p.drawArc(QRectF(s * 0.25, s * 0.25, s * 0.55, s * 0.5), 90 * 16, -240 * 16);
        arrowHead(p, QPointF(s * 0.52, s * 0.25), 0.3, s * 0.18);
    });
    glyphIcon(set, "mat-redo.png", side, ink, [](QPainter& p, qreal s) {
        // The mirror image of undo: the rectangle, arrow tip and angle are reflected about the
        // middle (0.25..0.8 becomes 0.2..0.75) and the sweep changes sign. Change the two
        // together.
        p.drawArc(QRectF(s * 0.2, s * 0.25, s * 0.55, s * 0.5), 90 * 16, 240 * 16);
        arrowHead(p, QPointF(s * 0.48, s * 0.25), M_PI - 0.3, s * 0.18);
    });
    glyphIcon(set, "mat-zoom-in.png", side, ink, [](QPainter& p, qreal s) {
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.5, s * 0.5));
        // The lens has its centre at 0.4 and a radius of 0.25; the handle starts at 0.58 on the
        // diagonal, about 0.255 away, so it just touches the rim.
        p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.85, s * 0.85));
        p.drawLine(QPointF(s * 0.28, s * 0.4), QPointF(s * 0.52, s * 0.4));
        p.drawLine(QPointF(s * 0.4, s * 0.28), QPointF(s * 0.4, s * 0.52));
    });
    glyphIcon(set, "mat-zoom-out.png", side, ink, [](QPainter& p, qreal s) {
        p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.5, s * 0.5));
        p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.85, s * 0.85));
        p.drawLine(QPointF(s * 0.28, s * 0.4), QPointF(s * 0.52, s * 0.4));
    });
    glyphIcon(set, "mat-fit.png", side, ink, [](QPainter& p, qreal s) {
        p.drawRect(QRectF(s * 0.15, s * 0.2, s * 0.7, s * 0.6));
        p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
        arrowHead(p, QPointF(s * 0.3, s * 0.5), 0, s * 0.12);
        arrowHead(p, QPointF(s * 0.7, s * 0.5), M_PI, s * 0.12);
    });
    glyphIcon(set, "mat-normal.png", side, ink, [](QPainter& p, qreal s) {
        QFont f("Liberation Sans");
        f.setPixelSize(int(s * 0.42));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "1:1");
    });
    glyphIcon(set, "mat-knn.png", side, ink, [](QPainter& p, qreal s) {
        // The centres are fractions of the side, scaled when drawn. The two lines below repeat
        // them by hand, so a moved circle needs its line moved too.
        for (const QPointF& c : {QPointF(0.3, 0.3), QPointF(0.7, 0.35), QPointF(0.45, 0.72)})
            p.drawEllipse(QPointF(c.x() * s, c.y() * s), s * 0.08, s * 0.08);
        p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.7, s * 0.35));
        p.drawLine(QPointF(s * 0.3, s * 0.3), QPointF(s * 0.45, s * 0.72));
    });
    glyphIcon(set, "mat-drop.png", 96, palette::border, [](QPainter& p, qreal s) {
        // This picture is 96 pixels wide, and its pen widths and corner radius are plain pixels
        // that do not scale with s.
        p.setPen(QPen(palette::border, 3, Qt::DashLine));
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84), 8, 8);
        p.setPen(QPen(palette::border, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s / 2, s * 0.25), QPointF(s / 2, s * 0.65));
        arrowHead(p, QPointF(s / 2, s * 0.65), -M_PI / 2, s * 0.15);
    });
    toggleIcon(set, "mat-pan.png", "mat-pan-a.png", side, [](QPainter& p, qreal s) {
        for (int i = 0; i < 4; ++i) {
            // Four upright strokes at 0.3, 0.42, 0.54 and 0.66; the outer two start 0.08 lower,
            // like the fingers of a hand.
            const qreal x = s * (0.3 + 0.12 * i);
            p.drawLine(QPointF(x, s * 0.28 + (i == 0 || i == 3 ? s * 0.08 : 0)), QPointF(x, s * 0.6));
        }
        // Starts at the left and sweeps 180 degrees anticlockwise, through the bottom: the lower
        // half of the ellipse closes the hand.
        p.drawArc(QRectF(s * 0.28, s * 0.45, s * 0.4, s * 0.38), 180 * 16, 180 * 16);
    });
    toggleIcon(set, "mat-move.png", "mat-move-a.png", side, [](QPainter& p, qreal s) { fourWayArrow(p, s); });
    glyphIcon(set, "mat-eraser.png", side, QColor(0x30, 0x30, 0x30), eraserGlyph);
    glyphIcon(set, "mat-eraser-w.png", side, palette::white, eraserGlyph);

    // The order matters: the index is passed to segmentFace as the position, 0 for left, 1 for
    // middle, 2 for right.
    const char* const segments[] = {"mat-btn-l", "mat-btn-m", "mat-btn-r"};
    for (int i = 0; i < 3; ++i) {
        segmentFace(set, QString::fromLatin1(segments[i]) + ".png", i, false);
        segmentFace(set, QString::fromLatin1(segments[i]) + "-a.png", i, true);
    }

    // The rectangle's corner handle: a white square in the marker's blue.
    {
        QImage& image = set.add("mat-button.png", 30, 30);
        Painter p(image);
        p.setPen(QPen(QColor(0x3b, 0x9a, 0xfd), 2));
        p.setBrush(Qt::white);
        // The square is centred in the 30-pixel picture, 8 pixels from each side; the two-pixel
        // outline takes one pixel of that margin.
        p.drawRoundedRect(QRectF(8, 8, 14, 14), 2, 2);
    }
    // The move cursor: a four-way arrow, white with a black outline, hot spot (13, 13).
    {
        QImage& image = set.add("mat-cursor_move.png", 27, 27);
        Painter p(image);
        // Black, four pixels wide, goes first; the white pass, two wide, covers its middle and
        // leaves one pixel of outline on each side.
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        fourWayArrow(p, 27);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        fourWayArrow(p, 27);
    }
    smallCursor(set, "minor-fg-cursor.png", palette::foreground, 1);
    smallCursor(set, "minor-bg-cursor.png", palette::background, -1);
    smallCursor(set, "minor-eraser-cursor.png", palette::glyph, 0);

    // The sample window's check box.
    for (bool on : {false, true}) {
        QImage& image = set.add(on ? "checkbtn-a.png" : "checkbtn.png", 20, 20);
        Painter p(image);
        face(p, QRectF(1, 1, 18, 18), on ? palette::selected : palette::raised, palette::border, 3);
        if (on) {
            p.setPen(glyphPen(palette::white));
            p.drawLine(QPointF(5, 10), QPointF(9, 14));
            p.drawLine(QPointF(9, 14), QPointF(15, 6));
        }
    }
    // The tutorial's topic buttons: normal and chosen.
    for (bool on : {false, true}) {
        QImage& image = set.add(on ? "button2.png" : "button1.png", 160, 40);
        Painter p(image);
        // Only the face is drawn; these pictures hold no label.
        face(p, QRectF(0, 0, 160, 40), on ? palette::selected : palette::raised, palette::border);
    }
    // The cut-algorithm selector of the result view.
    const struct { const char* name; const char* text; } algorithms[] = {{"mat-v1", "GrabCut"}, {"mat-v2", "OneCut"}};
    for (const auto& a : algorithms) {
        for (bool on : {false, true}) {
            // Gives "mat-v1.png" and "mat-v1-a.png", and the same pair for mat-v2. The label is
            // painted into the picture, so new wording means generating the pictures again.
            QImage& image = set.add(QString::fromLatin1(a.name) + (on ? "-a.png" : ".png"), 80, 26);
            Painter p(image);
            face(p, QRectF(0, 0, 80, 26), on ? palette::selected : palette::raised, palette::border);
            QFont f("Liberation Sans");
            f.setPixelSize(12);
            p.setFont(f);
            p.setPen(on ? palette::white : palette::glyph);
            p.drawText(QRectF(0, 0, 80, 26), Qt::AlignCenter, QString::fromLatin1(a.text));
        }
    }
}

}  // namespace imagegen
