/*
 * Implements the named picture set and the drawing helpers shared by the picture families. A
 * family asks ImageSet for a blank picture, opens a Painter on it, lays down a face and strokes a
 * glyph over it; iconPair runs those steps for two looks. contactSheet then reads a finished set
 * and lays its pictures out in name order.
 */
#include "Drawing.h"

#include <QFont>

#include <algorithm>

namespace imagegen {

// The fill is needed because a new QImage holds uninitialised pixels. The reference returned stays
// valid while further pictures are added, since std::map does not move its elements. Adding a name
// again replaces the picture under it.
QImage& ImageSet::add(const QString& name, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return m_images[name] = image;
}

Painter::Painter(QImage& image) : QPainter(&image) {
    setRenderHint(QPainter::Antialiasing, true);
    setRenderHint(QPainter::TextAntialiasing, true);
}

void face(QPainter& p, const QRectF& r, const QColor& fill, const QColor& edge, qreal radius) {
    p.save();
    p.setPen(edge.isValid() ? QPen(edge, 1) : Qt::NoPen);
    p.setBrush(fill);
    // With a border, a 60 x 30 face becomes a path from 0.5 to 59.5 across; the 1-pixel pen then
    // covers exactly 0 to 60. Without one the fill takes all of r.
    const QRectF inner = edge.isValid() ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r;
    if (radius > 0)
        p.drawRoundedRect(inner, radius, radius);
    else
        p.drawRect(inner);
    p.restore();
}

QPen glyphPen(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void iconPair(ImageSet& set, const QString& normal, const QString& selectedName, int side,
              const std::function<void(QPainter&, qreal side)>& glyph) {
    struct Look {
        QString name;
        QColor fill;
        QColor edge;
        QColor ink;
    };
    const Look looks[] = {{normal, palette::raised, palette::border, palette::glyph},
                          {selectedName, palette::selected, palette::selected.lighter(120), palette::white}};
    for (const Look& look : looks) {
        // An empty name leaves that look out, for buttons with a single state.
        if (look.name.isEmpty()) continue;
        QImage& image = set.add(look.name, side, side);
        Painter p(image);
        face(p, QRectF(0, 0, side, side), look.fill, look.edge);
        p.setPen(glyphPen(look.ink));
        p.setBrush(Qt::NoBrush);
        glyph(p, side);
    }
}

QImage contactSheet(const ImageSet& set) {
    const int cell = 150;
    const int label = 16;
    const int columns = 8;
    const int count = int(set.images().size());
    // Rounds up: 8 pictures give 1 row and 9 give 2. An empty set gives 0, which the max below
    // raises to 1 so that the sheet has a size.
    const int rows = (count + columns - 1) / columns;
    QImage sheet(columns * cell, std::max(1, rows) * (cell + label), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    Painter p(sheet);
    QFont font("Liberation Sans");
    font.setPixelSize(10);
    p.setFont(font);
    int i = 0;
    for (const auto& [name, image] : set.images()) {
        const int x = (i % columns) * cell;
        const int y = (i / columns) * (cell + label);
        // A checkerboard shows transparency.
        for (int cy = 0; cy < cell; cy += 8)
            for (int cx = 0; cx < cell; cx += 8)
                p.fillRect(x + cx, y + cy, 8, 8, ((cx + cy) / 8) % 2 ? QColor(0xcc, 0xcc, 0xcc) : Qt::white);
        QSize shown = image.size();
        // Pictures are shrunk but not enlarged: 300 x 40 is shown as 146 x 19, while a smaller one
        // keeps its size and is centred. The label still gives the true size.
        if (shown.width() > cell - 4 || shown.height() > cell - 4)
            shown.scale(cell - 4, cell - 4, Qt::KeepAspectRatio);
        p.drawImage(QRect(x + (cell - shown.width()) / 2, y + (cell - shown.height()) / 2, shown.width(),
                          shown.height()),
                    image);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + cell, cell, label), Qt::AlignCenter,
                   QString("%1 %2x%3").arg(name).arg(image.width()).arg(image.height()));
        ++i;
    }
    return sheet;
}

}  // namespace imagegen
