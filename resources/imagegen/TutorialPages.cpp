// The sample photos and their trimaps, and the 27 tutorial pages
// ("example-<topic>-<page>.png"): each page names its topic, says one step in
// a sentence and shows it drawn on a sample photo.
#include <QDir>
#include <cstdio>
#include <QImageReader>

#include "Drawing.h"
#include "Families.h"
#include "SampleShapes.h"

namespace imagegen {
namespace {

// Picks what drawPage puts in the frame: Photo is the bare picture, the two Result values show
// only the cut-out subject, and the others draw over the whole photo.
enum Drawing { Photo, Rect, BigRect, SmallRect, Fg, FgBg, Trimap, Eraser, Result, ResultColour };

// The sample must be 1 or 2: it selects the outline and, less one, indexes the array of photos, so
// another value would read outside that array. The text is decoded as UTF-8, which the curly
// quotes in one sentence need.
struct Page {
    int sample;
    Drawing drawing;
    const char* text;
};

struct Topic {
    const char* title;
    std::vector<Page> pages;
};

// Built on the first call and kept for the rest of the run. Positions matter: they give the
// numbers in the file names and in the "Step" line, so a topic or page put in the middle renumbers
// those after it.
const std::vector<Topic>& topics() {
    static const std::vector<Topic> all = {
        {"Coffee Cup",
         {{1, Photo, "Open the photo: press Ctrl+O, drop it on the left side or paste it with Ctrl+V."},
          {1, Rect, "Drag the corners of the blue rectangle until it just frames the cup and its saucer."},
          {1, Fg, "Paint green over the cup with the Foreground brush."},
          {1, FgBg, "Paint red over the table with the Background brush."},
          {1, Trimap, "Press Fine-tune and erase along the rim where the edge of the cut-out should be soft."},
          {1, Result, "Check the cut-out cup on the right and save it with Ctrl+S."}}},
        {"Transparency",
         {{2, Photo, "Open a photo with soft edges, such as the astronaut's hair, or pick it in the Samples window."},
          {2, Trimap, "Press Fine-tune: the uncovered edge is where transparency is computed."},
          {2, Eraser, "Erase more of the edge with the Eraser where the hair lets the background through."},
          {2, Trimap, "Tick KNN matting for hair and other soft edges; untick it for hard edges."},
          {2, ResultColour, "Pick a coloured background to check the transparent parts."}}},
        {"Basics",
         {{1, Photo, "Open a photo: the left side shows it, the right side shows the cut-out."},
          {1, Rect, "Frame the subject with the rectangle; the cut starts at once."},
          {1, FgBg, "Mark what to keep green and what to drop red; [ and ] change the brush size."},
          {1, Result, "Save the cut-out as PNG to keep its transparency."}}},
        {"Hair",
         {{2, Rect, "Frame the head and shoulders with the rectangle."},
          {2, Fg, "Paint green inside the hair, not over its loose edge."},
          {2, Trimap, "Press Fine-tune and erase along loose hair so it is computed."},
          {2, Result, "Keep KNN matting ticked for fine hair."}}},
        {"Common Mistakes",
         {{1, BigRect, "A rectangle much larger than the subject leaves the cut more to guess."},
          {1, SmallRect, "A rectangle that cuts through the subject loses the part outside it."},
          {1, Fg, "A green stroke over the background keeps it: take it back with Ctrl+Z."},
          {1, Photo, "Before you save, wait until the status line no longer says \u201cThe object is being cut out.\u201d"},
          {1, Result, "JPEG has no transparency: choose PNG to keep it."},
          {1, Photo, "Zoom in for fine marks and press Fit to see the whole photo again."}}},
        {"Tips",
         {{1, FgBg, "Press b to switch between the green and the red brush, e for the eraser."},
          {2, Photo, "Turn on Pan, or drag with the right mouse button, to move the photo."}}},
    };
    return all;
}

QImage checkerboard(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // Both x and y are multiples of 8, so the parity of (x + y) / 8 alternates the squares: (0, 0)
    // is white, (8, 0) grey and (8, 8) white again. Squares that overrun the edge are clipped.
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xcc, 0xcc, 0xcc) : QColor(0xff, 0xff, 0xff));
    return image;
}

// The trimap in the layer colours: red background, green foreground, a
// transparent band of unknown pixels along the outline.
QImage trimapOf(const QImage& photo, const QPainterPath& subject, qreal band) {
    QImage trimap(photo.size(), QImage::Format_ARGB32);
    trimap.fill(QColor(255, 0, 0));
    QPainter p(&trimap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(subject, QColor(0, 255, 0));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.strokePath(subject, QPen(Qt::transparent, 2 * band));
    return trimap;
}

void drawPage(QImage& page, const QString& title, int index, int count, const Page& content, const QImage& photo) {
    Painter p(page);
    page.fill(palette::window);
    QFont titleFont("Liberation Sans");
    titleFont.setPixelSize(24);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(palette::glyph);
    p.drawText(QRectF(30, 18, 740, 34), Qt::AlignLeft | Qt::AlignVCenter, title);
    QFont textFont("Liberation Sans");
    textFont.setPixelSize(17);
    p.setFont(textFont);
    // The sentence is inserted by the last arg call, so nothing in it can be mistaken for a place
    // marker. The index counts from 0, the printed step from 1.
    p.drawText(QRectF(30, 58, 740, 52), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Step %1 of %2: %3").arg(index + 1).arg(count).arg(QString::fromUtf8(content.text)));

    // The drawing: the photo fitted into the frame, the step drawn over it.
    const QRectF frame(30, 118, 740, 360);
    // The tighter side decides the scale. A 600 x 400 photo is limited by its height, 360 / 400 =
    // 0.9, so it becomes 540 x 360 with its top left corner at (130, 118).
    const QSizeF fitted = QSizeF(photo.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    const qreal k = fitted.width() / photo.width();
    // Qt applies the operation added last first, so points are scaled and then moved: in a 600 x
    // 400 photo (600, 400) becomes (540, 360) and lands on (670, 478).
    QTransform toPage;
    toPage.translate(target.x(), target.y());
    toPage.scale(k, k);
    const QPainterPath subject = toPage.map(sampleSubject(content.sample));
    const QRectF bounds = subject.boundingRect();

    if (content.drawing == Result || content.drawing == ResultColour) {
        if (content.drawing == Result) p.drawImage(target, checkerboard(target.size().toSize()));
        else p.fillRect(target, QColor(0x6f, 0xa8, 0xdc));
        // The clip must end with this block, or the border drawn last would be cut to the subject
        // as well.
        p.save();
        p.setClipPath(subject);
        p.drawImage(target, photo);
        p.restore();
    } else {
        p.drawImage(target, photo);
    }
    // The white line runs down the middle of the wider blue one and leaves 2 units of blue showing
    // on either side.
    auto rectangle = [&](const QRectF& r) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x3b, 0x9a, 0xfd), 6));
        p.drawRect(r);
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(r);
    };
    // Needs at least one point, since the path starts at the first. An alpha of 170 out of 255
    // lets about a third of the photo show through.
    auto stroke = [&](const QColor& colour, const std::vector<QPointF>& points) {
        QPainterPath path(points.front());
        for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
        p.setPen(QPen(QColor(colour.red(), colour.green(), colour.blue(), 170), 12, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    const QPointF c = bounds.center();
    const qreal w = bounds.width(), h = bounds.height();
    switch (content.drawing) {
        case Rect: rectangle(bounds.adjusted(-6, -6, 6, 6)); break;
        // Measured from the photo, not the subject, so it takes in nearly the whole picture.
        case BigRect: rectangle(target.adjusted(6, 6, -6, -6)); break;
        // Covers the middle 60 % of the subject's width and height, so it cuts through the subject
        // as the page's text describes.
        case SmallRect: rectangle(QRectF(c.x() - w * 0.3, c.y() - h * 0.3, w * 0.6, h * 0.6)); break;
        case Fg:
        case FgBg:
            rectangle(bounds.adjusted(-6, -6, 6, 6));
            stroke(QColor(0, 255, 0), {{c.x() - w * 0.25, c.y()}, {c.x(), c.y() + h * 0.08}, {c.x() + w * 0.25, c.y()}});
            if (content.drawing == FgBg)
                stroke(QColor(255, 0, 0), {{target.left() + 14, target.top() + 14}, {target.left() + 14, target.bottom() - 14}});
            break;
        case Trimap:
        case Eraser: {
            // Made in photo pixels with the unmapped outline, then scaled by drawImage together
            // with its band. The Eraser page's wider band, 22 against 10, shows an edge that has
            // been erased further.
            QImage trimap = trimapOf(photo, sampleSubject(content.sample), content.drawing == Eraser ? 22 : 10);
            p.setOpacity(0.45);
            p.drawImage(target, trimap);
            // Back to full opacity, or the dashed circle and the border would come out faint too.
            p.setOpacity(1);
            if (content.drawing == Eraser) {
                p.setPen(QPen(Qt::white, 2, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QPointF(bounds.left() + w * 0.5, bounds.top() + 8), 16, 16);
            }
            break;
        }
        default: break;
    }
    p.setPen(QPen(palette::border, 1));
    p.setBrush(Qt::NoBrush);
    // Moved out by half the pen's width, so the line lies just outside the photo and covers none
    // of it.
    p.drawRect(target.adjusted(-0.5, -0.5, 0.5, 0.5));
}

}  // namespace

bool addSamplesAndTutorial(ImageSet& set, const QString& photosDir) {
    const QString sources[] = {QDir(photosDir).filePath("coffee.png"), QDir(photosDir).filePath("astronaut.png")};
    QImage photos[2];
    for (int i = 0; i < 2; ++i) {
        QImageReader reader(sources[i]);
        // A failed read gives a null image, which stays null through the conversion, so the one
        // check below covers both steps. The RGB32 format drops any alpha channel.
        photos[i] = reader.read().convertToFormat(QImage::Format_RGB32);
        if (photos[i].isNull()) {
            std::fprintf(stderr, "velmora_imagegen: cannot read %s\n", qPrintable(sources[i]));
            return false;
        }
        const QString name = QStringLiteral("sample%1").arg(i + 1);
        set.add(name + ".jpg", photos[i].width(), photos[i].height()) = photos[i];
        set.add(name + "_trimap.png", photos[i].width(), photos[i].height()) =
            trimapOf(photos[i], sampleSubject(i + 1), 10);
    }
    // Topics count from 1 in the file names but pages from 0: the first page is "example-1-0.png"
    // and reads "Step 1 of 6".
    int t = 1;
    for (const Topic& topic : topics()) {
        const int count = static_cast<int>(topic.pages.size());
        for (int i = 0; i < count; ++i) {
            QImage& page = set.add(QStringLiteral("example-%1-%2.png").arg(t).arg(i), 800, 500);
            drawPage(page, QString::fromLatin1(topic.title), i, count, topic.pages[i], photos[topic.pages[i].sample - 1]);
        }
        ++t;
    }
    return true;
}

// The outline is in photo pixels and is not scaled to the size, so the mask lines up only when the
// size is that of the sample photo. Without antialiasing each pixel is either 0 or 255.
QImage sampleReferenceMask(int sample, QSize size) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(sampleSubject(sample), Qt::white);
    return mask;
}

}  // namespace imagegen
