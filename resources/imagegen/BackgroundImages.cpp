// The canvas backgrounds of "backgroundConfig.txt": each picture is both
// the background panel's thumbnail and the tiled background itself. The
// first entry stands for "no background". Patterns are drawn here; the
// photo backgrounds are scaled from the project's sample photos
// (resources/files/photos: chelsea and coffee CC0, astronaut NASA public
// domain, from Debian's scikit-image data).

#include <QDir>
#include <QImageReader>

#include <cstdio>

#include "Drawing.h"
#include "Families.h"

namespace imagegen {

namespace {

using namespace palette;

const int kTile = 128;

void checker(QImage& image, int square, const QColor& a, const QColor& b) {
    QPainter p(&image);
    for (int y = 0; y < image.height(); y += square)
        for (int x = 0; x < image.width(); x += square)
            p.fillRect(x, y, square, square, ((x + y) / square) % 2 ? b : a);
}

}  // namespace

bool addBackgroundImages(ImageSet& set, const QString& photosDir) {
    // "No background": the checkerboard of transparency, struck through.
    {
        QImage& image = set.add("background_clear.png", kTile, kTile);
        checker(image, 16, white, QColor(0xcc, 0xcc, 0xcc));
        Painter p(image);
        p.setPen(QPen(background, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, kTile - 24), QPointF(kTile - 24, 24));
    }
    checker(set.add("background_checker.png", kTile, kTile), 32, white, QColor(0xe4, 0xe6, 0xe9));
    {
        QImage& image = set.add("background_paper.png", kTile, kTile);
        image.fill(QColor(0xf6, 0xf1, 0xe4));
        Painter p(image);
        p.setPen(QPen(QColor(0xb9, 0xcf, 0xe8), 1));
        for (int y = 15; y < kTile; y += 16) p.drawLine(0, y, kTile, y);
    }
    {
        QImage& image = set.add("background_grid.png", kTile, kTile);
        image.fill(white);
        Painter p(image);
        p.setPen(QPen(QColor(0xc8, 0xd2, 0xdc), 1));
        for (int i = 0; i < kTile; i += 16) {
            p.drawLine(i, 0, i, kTile);
            p.drawLine(0, i, kTile, i);
        }
    }
    {
        QImage& image = set.add("background_dots.png", kTile, kTile);
        image.fill(window);
        Painter p(image);
        p.setPen(Qt::NoPen);
        p.setBrush(border);
        for (int y = 8; y < kTile; y += 16)
            for (int x = 8; x < kTile; x += 16) p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    }
    for (const char* photo : {"chelsea", "coffee", "astronaut"}) {
        QImageReader reader(QDir(photosDir).filePath(QString(photo) + ".png"));
        const QImage source = reader.read();
        if (source.isNull()) {
            std::fprintf(stderr, "velmora_imagegen: cannot read the photo %s: %s\n", photo,
                         qPrintable(reader.errorString()));
            return false;
        }
        const QImage scaled = source.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage& image = set.add(QString("background_%1.png").arg(photo), scaled.width(), scaled.height());
        image = scaled;
    }
    return true;
}

}  // namespace imagegen
