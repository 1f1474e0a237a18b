#include "PhotoRows.h"

#include "CIRender.h"

#include <QFile>
#include <QImageReader>

#include <cstdio>
#include <cstring>
#include <csetjmp>

#include <jpeglib.h>

#include "platform/CCImageHeaderSize.h"
#include "platform/linux/CCImageFormatReader.h"

// libjpeg reports a fatal error by jumping back to the setjmp of the function
// that called it; those functions hold no C++ object a jump would skip.
struct PhotoRows::Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump;
    QFile file;
    uchar* data = nullptr;
    bool created = false;
    int decoded = 0;  // rows given so far

    ~Decoder() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    static void onError(j_common_ptr info) { std::longjmp(static_cast<Decoder*>(info->client_data)->jump, 1); }
    static void onMessage(j_common_ptr) {}  // warnings (a short file) are not reported

    // Reads the header and starts decoding rows in the layout of
    // Format_RGB32; false for what it cannot give that way.
    bool start() {
        if (setjmp(jump))
            return false;
        info.err = jpeg_std_error(&errors);
        errors.error_exit = onError;
        errors.output_message = onMessage;
        jpeg_create_decompress(&info);
        created = true;
        info.client_data = this;
        jpeg_mem_src(&info, data, static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
            return false;  // the reader converts those
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        return info.output_components == 4;
    }

    bool readRow(uchar* row) {
        if (setjmp(jump))
            return false;
        JSAMPROW rows[1] = {row};
        return jpeg_read_scanlines(&info, rows, 1) == 1;
    }
};

PhotoRows::PhotoRows() = default;
PhotoRows::~PhotoRows() = default;

bool PhotoRows::open(const QString& path, int windowRows, const std::atomic<bool>* stop) {
    close();
    m_stop = stop;
    // A JPEG by the header rule (other files go to readPooledImage, which
    // keeps it too) is decoded a window of rows at a time.
    int width = 0, height = 0;
    cocos2d::ImageFileFormat format = cocos2d::IMAGE_FILE_NONE;
    const bool jpeg = windowRows > 0 &&
                      cocos2d::ReadImageFileHeaderSize(QFile::encodeName(path).constData(), &width, &height,
                                                       &format) == cocos2d::IMAGE_HEADER_SIZE &&
                      format == cocos2d::IMAGE_FILE_JPEG;
    QImageReader probe;
    if (jpeg) {
        probe.setFileName(path);
        cocos2d::ccReadImageAs(probe, format);
    }
    if (jpeg && probe.transformation() == QImageIOHandler::TransformationNone) {
        auto decoder = std::make_unique<Decoder>();
        decoder->file.setFileName(path);
        if (decoder->file.open(QIODevice::ReadOnly) &&
            (decoder->data = decoder->file.map(0, decoder->file.size())) && decoder->start()) {
            m_size = QSize(int(decoder->info.output_width), int(decoder->info.output_height));
            m_rows = newPooledImage(QSize(m_size.width(), std::min(windowRows, m_size.height())),
                                    QImage::Format_RGB32);
            if (m_rows.isNull())
                return false;
            m_decoder = std::move(decoder);
            return true;
        }
    }
    m_rows = readPooledImage(path, stop);
    if (!m_rows.isNull() && m_rows.format() != QImage::Format_RGB32 && m_rows.format() != QImage::Format_ARGB32)
        m_rows = m_rows.convertToFormat(m_rows.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    m_size = m_rows.size();
    m_filled = m_size.height();
    return !m_rows.isNull();
}

void PhotoRows::close() {
    m_decoder.reset();
    m_rows = QImage();
    m_size = QSize();
    m_top = m_filled = 0;
}

const QImage& PhotoRows::rows(int y0, int y1) {
    static const QImage none;
    if (m_rows.isNull() || y0 < m_top || y0 > y1 || y1 > m_size.height())
        return none;
    if (!m_decoder)
        return m_rows;  // read whole
    if (y1 - y0 > m_rows.height())
        return none;
    if (y0 > m_top) {
        // The rows above y0 are done with: the rest moves up.
        const int dropped = y0 - m_top;
        const int kept = std::max(0, m_filled - dropped);
        const qsizetype bytesPerLine = m_rows.bytesPerLine();
        uchar* bits = m_rows.bits();
        if (kept > 0)
            std::memmove(bits, bits + dropped * bytesPerLine, size_t(kept) * size_t(bytesPerLine));
        m_top = y0;
        m_filled = kept;
    }
    return decodeTo(y1) ? m_rows : none;
}

bool PhotoRows::decodeTo(int y1) {
    Decoder& d = *m_decoder;
    const qsizetype bytesPerLine = m_rows.bytesPerLine();
    uchar* bits = m_rows.bits();
    while (d.decoded < y1) {
        if (m_stop && m_stop->load())
            return false;
        // Rows above the window (skipped over) pass through its first row.
        const int at = d.decoded >= m_top ? d.decoded - m_top : 0;
        if (!d.readRow(bits + at * bytesPerLine))
            return false;
        ++d.decoded;
    }
    m_filled = std::max(m_filled, d.decoded - m_top);
    return true;
}
