/*
 * Draws a UTF-8 string in white on a transparent canvas and hands the pixels back as packed RGBA
 * rows. ccRenderTextImage gets its font from labelFont, unifies the line ends, wraps the text if a
 * line is wider than the box, then sizes the picture, places each line and copies the canvas out.
 * One TextMeasure serves wrapping, sizing and drawing, so all three work from the same widths. The
 * caller's record is changed only after the last step that can fail.
 */
#include "platform/linux/CCImageLinux.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <new>

NS_CC_BEGIN

namespace {

// Missing families (Helvetica and Arial among them on Linux) fall back to
// "Arial", which fontconfig resolves to a metric-compatible face.
const char* const kFallbackFamily = "Arial";

// Values of the two four-bit halves of align, horizontal in the low half and vertical in the next.
// Other values mean left and vertically centred: 0x13 is top and centred, 0x32 is vertically
// centred and right.
enum
{
    kHorizontalRight = 2,
    kHorizontalCentre = 3,
    kVerticalTop = 1,
    kVerticalBottom = 2,
};

class TextMeasure
{
public:
    explicit TextMeasure(const QFont& font) : m_metrics(font) {}

    qreal lineWidth(const QString& line) const { return m_metrics.horizontalAdvance(line); }
    qreal lineSpacing() const { return m_metrics.lineSpacing(); }
    qreal ascent() const { return m_metrics.ascent(); }

    qreal widestLine(const QStringList& lines) const
    {
        qreal widest = 0;
        for (const QString& line : lines)
        {
            widest = std::max(widest, lineWidth(line));
        }
        return widest;
    }

private:
    QFontMetricsF m_metrics;
};

// Breaks the text so that no line is wider than boxWidth: units are added
// one at a time and a break goes before the unit that makes the widest line
// too wide. A box narrower than one character breaks before every
// character, the first one included. Surrogate pairs stay together.
QString wrapToWidth(const QString& text, int boxWidth, const TextMeasure& measure)
{
    QString rebuilt;
    QString lastLine;
    // Widest of the lines already closed. The open line is measured whole with each new unit,
    // since kerning and shaping keep character widths from simply adding up.
    qreal finishedWidest = 0;
    for (qsizetype i = 0; i < text.size();)
    {
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        {
            units = 2;
        }
        const QString unit = text.mid(i, units);
        i += units;

        if (unit == QLatin1String("\n"))
        {
            finishedWidest = std::max(finishedWidest, measure.lineWidth(lastLine));
            rebuilt += unit;
            lastLine.clear();
            continue;
        }
        const qreal widest = std::max(finishedWidest, measure.lineWidth(lastLine + unit));
        // The fraction is dropped first: in a box of 100 a width of 100.9 still fits and 101
        // breaks. Closed lines count too, so once one of them is too wide, each later character
        // gets a line of its own.
        if (static_cast<long long>(widest) > boxWidth)
        {
            finishedWidest = std::max(finishedWidest, measure.lineWidth(lastLine));
            rebuilt += QLatin1Char('\n');
            lastLine.clear();
        }
        rebuilt += unit;
        lastLine += unit;
    }
    return rebuilt;
}

QFont labelFont(const char* fontName, int fontSize)
{
    QString family = fontName ? QString::fromUtf8(fontName) : QString();
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
    {
        family = QString::fromLatin1(kFallbackFamily);
    }
    QFont font(family);
    // Pixels rather than points, so the size does not depend on the screen's resolution.
    font.setPixelSize(fontSize);
    font.setBold(false);
    font.setItalic(false);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

bool ccRenderTextImage(const char* text, int boxWidth, int boxHeight, int align,
                       const char* fontName, int fontSize, unsigned int maxSide,
                       tImageInfo* info)
{
    if (!text || !info || fontSize <= 0)
    {
        return false;
    }
    // Fonts need the GUI application's font database.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        return false;
    }

    const QFont font = labelFont(fontName, fontSize);
    // QFontInfo describes the font that was matched, not the one asked for.
    if (QFontInfo(font).family().isEmpty())
    {
        return false;
    }
    const TextMeasure measure(font);

    QString str = QString::fromUtf8(text);
    // Pairs go first; the other way round "\r\n" would turn into two line breaks.
    str.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    str.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // This test keeps the fraction: a line of 100.5 in a box of 100 goes to wrapToWidth, which
    // drops it and adds no break.
    if (boxWidth > 0 && measure.widestLine(str.split(QLatin1Char('\n'))) > boxWidth)
    {
        str = wrapToWidth(str, boxWidth, measure);
    }

    const QStringList lines = str.split(QLatin1Char('\n'));
    const qreal realWidth = measure.widestLine(lines);
    const qreal realHeight = measure.lineSpacing() * lines.size();
    // Empty text, or text made of line breaks alone, has no width and ends here.
    if (realWidth <= 0 || realHeight <= 0)
    {
        return false;
    }

    qreal width = boxWidth;
    qreal height = boxHeight;
    if (width <= 0 && height <= 0)
    {
        width = realWidth;
        height = realHeight;
    }
    else
    {
        if (height <= 0)
        {
            height = realHeight;
        }
        // A box with only a height would otherwise give an empty image.
        if (width <= 0)
        {
            width = realWidth;
        }
    }

    const long long imageWidth = static_cast<long long>(width);
    // The picture grows downwards to hold all lines, but not sideways: three lines of 15 in a box
    // 20 high give a height of 45.
    const long long imageHeight = static_cast<long long>(std::max(height, realHeight));
    if (imageWidth <= 0 || imageHeight <= 0 ||
        imageWidth > static_cast<long long>(maxSide) || imageHeight > static_cast<long long>(maxSide))
    {
        return false;
    }

    const int horizontal = align & 0x0F;
    const int vertical = (align >> 4) & 0x0F;
    // xPadding places the block of lines in the box; the drawing loop then shifts each line within
    // the block. Centred in a box of 200 with a widest line of 120, the padding is 40; a line of
    // 60 moves 30 more and starts at 70. It turns negative when a single character is wider than
    // the box.
    qreal xPadding = 0;
    if (horizontal == kHorizontalRight)
    {
        xPadding = width - realWidth;
    }
    else if (horizontal == kHorizontalCentre)
    {
        xPadding = (width - realWidth) / 2;
    }
    // Distance of the text's top from the image's top row.
    qreal top = 0;
    // Text 40 high in a box of 100 starts at 60 for bottom and at 30 for centre; text that fills
    // the box starts at 0.
    if (vertical != kVerticalTop && realHeight < height)
    {
        top = vertical == kVerticalBottom ? height - realHeight : (height - realHeight) / 2;
    }

    QImage canvas(static_cast<int>(imageWidth), static_cast<int>(imageHeight),
                  QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
    {
        return false;
    }
    // A new QImage has uninitialised pixels, so it must be cleared before text is blended onto it.
    canvas.fill(Qt::transparent);
    {
        // The painter lives in its own scope so that it has finished before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        for (qsizetype i = 0; i < lines.size(); ++i)
        {
            const qreal lineWidth = measure.lineWidth(lines[i]);
            qreal x = xPadding;
            if (horizontal == kHorizontalRight)
            {
                x += realWidth - lineWidth;
            }
            else if (horizontal == kHorizontalCentre)
            {
                x += (realWidth - lineWidth) / 2;
            }
            // drawText takes the baseline, not the top of the line: with a spacing of 15, an
            // ascent of 12 and top 0, the third line is drawn at 42.
            const qreal baseline = top + measure.lineSpacing() * i + measure.ascent();
            painter.drawText(QPointF(x, baseline), lines[i]);
        }
    }

    // Row by row: the bitmap's rows may be padded.
    const size_t rowBytes = static_cast<size_t>(imageWidth) * 4;
    unsigned char* pixels = new (std::nothrow) unsigned char[rowBytes * static_cast<size_t>(imageHeight)];
    if (!pixels)
    {
        return false;
    }
    for (int y = 0; y < canvas.height(); ++y)
    {
        std::memcpy(pixels + static_cast<size_t>(y) * rowBytes, canvas.constScanLine(y), rowBytes);
    }

    // Nothing below can fail. The old buffer is released only now, so a failed call leaves the
    // record as it was; data must be null or come from array new.
    delete[] info->data;
    info->data = pixels;
    info->width = static_cast<unsigned int>(imageWidth);
    info->height = static_cast<unsigned int>(imageHeight);
    info->bitsPerComponent = 8;
    info->hasAlpha = true;
    info->isPremultipliedAlpha = true;
    return true;
}

NS_CC_END
