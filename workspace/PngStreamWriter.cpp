/*
 * Turns 32-bit pixel rows into PNG data on a QIODevice, holding one converted row at a time.
 * begin() has to succeed before writeRow(), which is called once for each row of the height, and
 * finish() closes the stream. libpng hands its encoded bytes to writeData(); a failure there or
 * inside libpng reaches onError(), which stores the text and jumps back into the running method,
 * which then returns false.
 */
#include "PngStreamWriter.h"

#include <QIODevice>
#include <QRgb>

#include <png.h>

#include <algorithm>
#include <csetjmp>

// Every libpng call is made in a function with its own setjmp and no C++
// object that a jump back would skip; onError records the reason and jumps.

PngStreamWriter::PngStreamWriter(QIODevice* device, QSize size, bool alpha, int compressionLevel)
    : m_device(device), m_size(size), m_alpha(alpha), m_level(compressionLevel) {
    // Four or three bytes a pixel: a width of 1000 needs 4000 or 3000. A negative width is clamped
    // first, as the cast to size_t would make it huge.
    m_row.resize(size_t(std::max(0, size.width())) * (alpha ? 4 : 3));
}

PngStreamWriter::~PngStreamWriter() {
    if (m_png)
        png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr);
}

void PngStreamWriter::writeData(png_structp png, png_bytep data, size_t length) {
    auto* self = static_cast<PngStreamWriter*>(png_get_io_ptr(png));
    // A short write counts as a failure; png_error does not return.
    if (self->m_device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the file could not be written");
}

// Empty on purpose: given a null flush function, libpng would use its default, which treats the
// I/O pointer as a FILE*.
void PngStreamWriter::flushData(png_structp) {}

void PngStreamWriter::onError(png_structp png, png_const_charp message) {
    auto* self = static_cast<PngStreamWriter*>(png_get_error_ptr(png));
    if (self && self->m_error.isEmpty())
        self->m_error = QString::fromUtf8(message);
    // libpng's error handler must not return. The jump lands at the latest setjmp, so each method
    // sets its own; one left by a method that has returned would be invalid.
    png_longjmp(png, 1);
}

namespace {
void ignoreWarning(png_structp, png_const_charp) {}
}  // namespace

bool PngStreamWriter::begin() {
    if (m_size.isEmpty() || m_size.width() > 1000000 || m_size.height() > 1000000) {
        m_error = QStringLiteral("A PNG image must have between 1 and 1000000 pixels a side.");
        return false;
    }
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, onError, ignoreWarning);
    if (!m_png) {
        m_error = QStringLiteral("Not enough memory for the PNG encoder.");
        return false;
    }
    m_info = png_create_info_struct(m_png);
    if (!m_info) {
        m_error = QStringLiteral("Not enough memory for the PNG encoder.");
        return false;
    }
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_write_fn(m_png, this, writeData, flushData);
    png_set_IHDR(m_png, m_info, png_uint_32(m_size.width()), png_uint_32(m_size.height()), 8,
                 m_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (m_level >= 0)
        png_set_compression_level(m_png, m_level);
    png_write_info(m_png, m_info);
    return true;
}

bool PngStreamWriter::writeRow(const uchar* pixels, bool premultiplied) {
    if (!m_png)
        return false;
    const QRgb* in = reinterpret_cast<const QRgb*>(pixels);
    unsigned char* out = m_row.data();
    const int W = m_size.width();
    if (m_alpha) {
        for (int x = 0; x < W; ++x, out += 4) {
            // PNG stores straight alpha, so alpha 51 with a premultiplied red of 51 goes out as
            // red 255.
            const QRgb p = premultiplied ? qUnpremultiply(in[x]) : in[x];
            out[0] = uchar(qRed(p));
            out[1] = uchar(qGreen(p));
            out[2] = uchar(qBlue(p));
            out[3] = uchar(qAlpha(p));
        }
    } else {
        for (int x = 0; x < W; ++x, out += 3) {
            out[0] = uchar(qRed(in[x]));
            out[1] = uchar(qGreen(in[x]));
            out[2] = uchar(qBlue(in[x]));
        }
    }
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_write_row(m_png, m_row.data());
    return true;
}

bool PngStreamWriter::finish() {
    if (!m_png)
        return false;
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_write_end(m_png, m_info);
    return true;
}
