// The widget kit's, the tool palette's and the property bars' pictures.
// Sizes follow the layouts that use them: panel frames keep their edge
// inside the 77-point caps, nine-slice corners stay inside their insets,
// and surfaces under black labels are light.

#include <QFont>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

#include "Drawing.h"
#include "Families.h"

namespace imagegen {

namespace {

using namespace palette;

// Panel content is tinted (199, 199, 199) in the normal style: drawn
// lighter so that the tinted result is the panel colour.
QColor untinted(const QColor& target) {
    auto up = [](int c) { return std::min(255, int(std::lround(c * 255.0 / 199.0))); };
    return QColor(up(target.red()), up(target.green()), up(target.blue()));
}

void panelPictures(ImageSet& set) {
    const struct {
        const char* suffix;
        int barHeight;
        bool tinted;
    } styles[] = {{"", 23, true}, {"2", 20, false}};
    for (const auto& style : styles) {
        // Title bar: a light strip with a darker bottom edge (caps 5 left and
        // right, 5 at the bottom).
        QImage& bar = set.add(QString("cipanel_bar%1.png").arg(style.suffix), 32, style.barHeight);
        {
            Painter p(bar);
            p.fillRect(bar.rect(), lightBar);
            p.fillRect(0, style.barHeight - 1, 32, 1, lightEdge);
        }
        // Frame: reaches 77 points beyond the panel; its 1-pixel edge sits
        // right outside the panel's side, with a soft shadow beyond.
        QImage& frame = set.add(QString("cipanel_background%1.png").arg(style.suffix), 160, 160);
        {
            Painter p(frame);
            p.setRenderHint(QPainter::Antialiasing, false);
            for (int i = 1; i <= 4; ++i) {
                p.setPen(QColor(0, 0, 0, 60 / i));
                p.drawRect(QRect(76 - i, 76 - i, 160 - 152 + 2 * i - 1, 160 - 152 + 2 * i - 1));
            }
            p.setPen(border);
            p.drawRect(QRect(76, 76, 160 - 153, 160 - 153));
        }
        QImage& content = set.add(QString("cipanel_content%1.png").arg(style.suffix), 16, 16);
        content.fill(style.tinted ? untinted(window) : window);
    }

    // Close: a dark disc with a light cross, whole image stretched.
    QImage& close = set.add("cipanel_close.png", 24, 24);
    {
        Painter p(close);
        p.setPen(Qt::NoPen);
        p.setBrush(raised);
        p.drawEllipse(QRectF(1, 1, 22, 22));
        p.setPen(glyphPen(glyph, 2.5));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    }

    // The done button and the default tab face: a face with a check mark.
    QImage& icon = set.add("Icon.png", 32, 32);
    {
        Painter p(icon);
        face(p, QRectF(0, 0, 32, 32), raised, border);
        p.setPen(glyphPen());
        p.drawPolyline(QPolygonF({QPointF(9, 16.5), QPointF(14, 21.5), QPointF(23, 11)}));
    }
}

void barPictures(ImageSet& set) {
    // Property bar strip: light, edged above and below; stretched whole.
    QImage& strip = set.add("property_bg.png", 64, 50);
    {
        Painter p(strip);
        p.fillRect(strip.rect(), lightBar);
        p.fillRect(0, 0, 64, 1, QColor(0xee, 0xf0, 0xf2));
        p.fillRect(0, 49, 64, 1, lightEdge);
    }
    // An engraved line: dark then light.
    QImage& separator = set.add("property_separator.png", 2, 40);
    {
        Painter p(separator);
        p.fillRect(0, 0, 1, 40, lightEdge);
        p.fillRect(1, 0, 1, 40, QColor(0xf4, 0xf5, 0xf6));
    }

    auto magnifier = [](bool plus) {
        return [plus](QPainter& p, qreal s) {
            const QPointF c(s * 0.44, s * 0.44);
            const qreal r = s * 0.2;
            p.drawEllipse(c, r, r);
            p.drawLine(c + QPointF(r * 0.72, r * 0.72), QPointF(s * 0.78, s * 0.78));
            p.setPen(glyphPen(p.pen().color(), 1.6));
            p.drawLine(c - QPointF(r * 0.5, 0), c + QPointF(r * 0.5, 0));
            if (plus) p.drawLine(c - QPointF(0, r * 0.5), c + QPointF(0, r * 0.5));
        };
    };
    iconPair(set, "property_zoomout.png", "", 28, magnifier(false));
    iconPair(set, "property_zoomin.png", "", 28, magnifier(true));

    // Slider track with round ends, a quiet grey on the light bar.
    QImage& track = set.add("property_sliderTrack.png", 120, 8);
    {
        Painter p(track);
        face(p, QRectF(0, 1, 120, 6), disabled, QColor(), 3);
    }
    QImage& thumb = set.add("property_sliderThumb.png", 16, 16);
    {
        Painter p(thumb);
        p.setPen(QPen(white, 2));
        p.setBrush(selected);
        p.drawEllipse(QRectF(1, 1, 14, 14));
    }

    // Text field: white, edged; the default nine-slice keeps its corners.
    QImage& field = set.add("text_editbox.png", 24, 24);
    {
        Painter p(field);
        face(p, QRectF(0, 0, 24, 24), QColor(0xfa, 0xfa, 0xfa), lightEdge, 3);
    }

    iconPair(set, "transform_apply.png", "", 28, [](QPainter& p, qreal) {
        p.setPen(glyphPen(foreground, 2.5));
        p.drawPolyline(QPolygonF({QPointF(8, 14.5), QPointF(12.5, 19), QPointF(20, 9.5)}));
    });
    iconPair(set, "transform_cancel.png", "", 28, [](QPainter& p, qreal) {
        p.setPen(glyphPen(background, 2.5));
        p.drawLine(QPointF(9, 9), QPointF(19, 19));
        p.drawLine(QPointF(19, 9), QPointF(9, 19));
    });
}

void colourPictures(ImageSet& set) {
    set.add("coloritem.png", 32, 32).fill(white);

    // The hue and saturation wheel: hue counter-clockwise from the right as
    // seen on screen (rows run downwards), saturation growing outwards,
    // full brightness; soft rim.
    const int side = 256;
    QImage& wheel = set.add("colour.png", side, side);
    const double c = (side - 1) / 2.0;
    const double radius = side / 2.0;
    for (int y = 0; y < side; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(wheel.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double dx = x - c;
            const double dy = c - y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            const double coverage = std::clamp(radius - distance, 0.0, 1.0);
            if (coverage <= 0) continue;
            double hue = qRadiansToDegrees(std::atan2(dy, dx));
            if (hue < 0) hue += 360;
            const QColor colour = QColor::fromHsvF(std::fmod(hue, 360.0) / 360.0, std::min(1.0, distance / radius), 1.0);
            row[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), int(std::lround(coverage * 255))));
        }
    }

    QImage& marker = set.add("dian.png", 12, 12);
    {
        Painter p(marker);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1));
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.setPen(QPen(white, 2));
        p.drawEllipse(QRectF(2, 2, 8, 8));
    }

    // Brightness track: black at the bottom to white at the top, tinted by
    // the chosen colour.
    QImage& slider = set.add("slider.png", 12, 160);
    {
        Painter p(slider);
        QLinearGradient ramp(0, 160, 0, 0);
        ramp.setColorAt(0, Qt::black);
        ramp.setColorAt(1, white);
        p.fillRect(slider.rect(), ramp);
    }
    QImage& knob = set.add("hdt-1.png", 22, 8);
    {
        Painter p(knob);
        face(p, QRectF(0, 0, 22, 8), white, border, 2);
    }
    set.add("cicolorpicker_sliderbg.png", 8, 8).fill(border);
}

void listPictures(ImageSet& set) {
    set.add("citabview_bg.png", 32, 32).fill(window);

    // Scroll bar: rounded track and thumb, ends inside their 5- and 4-point
    // caps.
    QImage& track = set.add("bar2bg.png", 8, 32);
    {
        Painter p(track);
        face(p, QRectF(0, 0, 8, 32), raised, QColor(), 4);
    }
    QImage& thumb = set.add("bar2.png", 8, 24);
    {
        Painter p(thumb);
        face(p, QRectF(1, 0, 6, 24), disabled, QColor(), 3);
    }

    const struct {
        const char* name;
        QColor fill;
    } cells[] = {{"layer_cell_normal.png", raised}, {"layer_cell_selected.png", selected}};
    for (const auto& cell : cells) {
        QImage& image = set.add(cell.name, 64, 32);
        Painter p(image);
        p.fillRect(image.rect(), cell.fill);
        p.fillRect(0, 31, 64, 1, border);
    }

    // Drag handle: a grip of three lines.
    const struct {
        const char* name;
        QColor ink;
    } grips[] = {{"layer_cell_move_normal.png", glyph}, {"layer_cell_move_selected.png", white}};
    for (const auto& grip : grips) {
        QImage& image = set.add(grip.name, 15, 15);
        Painter p(image);
        p.setPen(glyphPen(grip.ink, 1.5));
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3, 4 + 3.5 * i), QPointF(12, 4 + 3.5 * i));
    }
}

void toolPictures(ImageSet& set) {
    const int side = 40;
    // Glyphs keep 20 % padding: they live in 8 .. 32.
    iconPair(set, "tool_selection.png", "tool_selection_selected.png", side, [](QPainter& p, qreal) {
        QPen pen = p.pen();
        pen.setStyle(Qt::DashLine);
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({2, 2});
        p.setPen(pen);
        p.drawRect(QRectF(10, 12, 20, 16));
    });
    iconPair(set, "tool_move.png", "tool_move_selected.png", side, [](QPainter& p, qreal) {
        p.drawLine(QPointF(20, 9), QPointF(20, 31));
        p.drawLine(QPointF(9, 20), QPointF(31, 20));
        p.drawPolyline(QPolygonF({QPointF(17, 12), QPointF(20, 9), QPointF(23, 12)}));
        p.drawPolyline(QPolygonF({QPointF(17, 28), QPointF(20, 31), QPointF(23, 28)}));
        p.drawPolyline(QPolygonF({QPointF(12, 17), QPointF(9, 20), QPointF(12, 23)}));
        p.drawPolyline(QPolygonF({QPointF(28, 17), QPointF(31, 20), QPointF(28, 23)}));
    });
    iconPair(set, "tool_transform.png", "tool_transform_selected.png", side, [](QPainter& p, qreal) {
        p.drawRect(QRectF(11, 13, 15, 15));
        p.setBrush(p.pen().color());
        for (const QPointF& corner : {QPointF(11, 13), QPointF(26, 13), QPointF(11, 28), QPointF(26, 28)})
            p.drawRect(QRectF(corner - QPointF(1.5, 1.5), QSizeF(3, 3)));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(20, 8, 12, 12), 0, 90 * 16);
        p.drawPolyline(QPolygonF({QPointF(29.5, 11), QPointF(32, 14), QPointF(34, 11)}));
    });
    iconPair(set, "tool_brush.png", "tool_brush_selected.png", side, [](QPainter& p, qreal) {
        p.drawLine(QPointF(31, 9), QPointF(21, 20));
        p.setBrush(p.pen().color());
        QPainterPath tip;
        tip.moveTo(21, 19);
        tip.cubicTo(15, 19, 16, 27, 9, 31);
        tip.cubicTo(18, 31, 23, 27, 22.5, 21.5);
        tip.closeSubpath();
        p.drawPath(tip);
    });
    iconPair(set, "tool_eraser.png", "tool_eraser_selected.png", side, [](QPainter& p, qreal) {
        p.save();
        p.translate(20, 19);
        p.rotate(-40);
        p.drawRoundedRect(QRectF(-11, -5, 22, 10), 2, 2);
        p.drawLine(QPointF(-3, -5), QPointF(-3, 5));
        p.restore();
        p.drawLine(QPointF(12, 31), QPointF(30, 31));
    });
    iconPair(set, "tool_pickcolor.png", "tool_pickcolor_selected.png", side, [](QPainter& p, qreal) {
        p.drawLine(QPointF(10, 30), QPointF(23, 17));
        p.drawLine(QPointF(19, 15), QPointF(25, 21));
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(27, 13), 4, 4);
    });
    iconPair(set, "tool_text.png", "tool_text_selected.png", side, [](QPainter& p, qreal) {
        p.setPen(glyphPen(p.pen().color(), 3));
        p.drawLine(QPointF(11, 11), QPointF(29, 11));
        p.drawLine(QPointF(20, 11), QPointF(20, 30));
        p.drawLine(QPointF(16, 30), QPointF(24, 30));
    });
    iconPair(set, "tool_image.png", "tool_image_selected.png", side, [](QPainter& p, qreal) {
        p.drawRoundedRect(QRectF(9, 11, 22, 18), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(11, 27), QPointF(17, 20), QPointF(21, 24), QPointF(25, 19),
                                  QPointF(30, 26)}));
        p.drawEllipse(QPointF(15, 16), 1.8, 1.8);
    });
    iconPair(set, "tool_canvaszoom.png", "tool_canvaszoom_selected.png", side, [](QPainter& p, qreal) {
        p.drawEllipse(QPointF(18, 18), 7.5, 7.5);
        p.setPen(glyphPen(p.pen().color(), 3));
        p.drawLine(QPointF(23.5, 23.5), QPointF(31, 31));
    });
    iconPair(set, "tool_play.png", "", side, [](QPainter& p, qreal) {
        p.setBrush(p.pen().color());
        p.drawPolygon(QPolygonF({QPointF(14, 10), QPointF(30, 20), QPointF(14, 30)}));
    });

    QImage& separator = set.add("tool_separator.png", 32, 2);
    separator.fill(border);
}

}  // namespace

void addPanelImages(ImageSet& set) {
    panelPictures(set);
    barPictures(set);
    colourPictures(set);
    listPictures(set);
    toolPictures(set);
}

}  // namespace imagegen
