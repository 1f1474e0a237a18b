#pragma once
// The shared look of the generated pictures: the palette and the drawing
// helpers every family uses, so that one style runs through the program.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <map>

namespace imagegen {

namespace palette {
const QColor window(0x2b, 0x2d, 0x30);    // window and panel background
const QColor raised(0x3c, 0x3f, 0x43);    // button face, track, table cell
const QColor border(0x55, 0x59, 0x5e);    // control border, separators
const QColor selected(0x4a, 0x86, 0xc8);  // pressed or selected face
const QColor glyph(0xe8, 0xe8, 0xe8);     // glyphs and text
const QColor disabled(0x7d, 0x80, 0x85);  // disabled glyphs, quiet tracks
const QColor foreground(0x00, 0xc8, 0x53); // foreground marks
const QColor background(0xe5, 0x39, 0x35); // background marks
const QColor white(0xff, 0xff, 0xff);
// Light surfaces behind the black labels some bars draw.
const QColor lightBar(0xd0, 0xd3, 0xd8);
const QColor lightEdge(0x8a, 0x8e, 0x94);
}  // namespace palette

// The generated pictures by file name.
class ImageSet {
public:
    // A transparent w x h picture to draw into under that name.
    QImage& add(const QString& name, int w, int h);
    const std::map<QString, QImage>& images() const { return m_images; }

private:
    std::map<QString, QImage> m_images;
};

// A painter with antialiasing on.
class Painter : public QPainter {
public:
    explicit Painter(QImage& image);
};

// A flat face: a rounded rectangle (radius 4 by default) with an optional
// 1-pixel border, inset half a pixel so the border lands on whole pixels.
void face(QPainter& p, const QRectF& r, const QColor& fill, const QColor& edge = QColor(), qreal radius = 4);
// The 2-pixel round-capped pen of line glyphs.
QPen glyphPen(const QColor& colour = palette::glyph, qreal width = 2);

// A square icon button in its normal and selected looks: the face, then the
// glyph drawn by `glyph` in a painter whose pen is the glyph pen.
void iconPair(ImageSet& set, const QString& normal, const QString& selectedName, int side,
              const std::function<void(QPainter&, qreal side)>& glyph);

// All pictures on one sheet with their names, for a look at them at once.
QImage contactSheet(const ImageSet& set);

}  // namespace imagegen
