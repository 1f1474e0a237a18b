#pragma once
#include <QSize>
#include <QString>

#include <vector>

class QIODevice;

// Encodes a PNG row by row with libpng, so a picture can be written while its
// lower rows are still being made. 8 bits a channel, RGBA (or RGB for a
// picture without alpha) with straight alpha, every row filter left to
// libpng's choice.
class PngStreamWriter {
public:
    // compressionLevel: zlib's 0 to 9, or -1 for its default.
    PngStreamWriter(QIODevice* device, QSize size, bool alpha, int compressionLevel);
    ~PngStreamWriter();
    PngStreamWriter(const PngStreamWriter&) = delete;
    PngStreamWriter& operator=(const PngStreamWriter&) = delete;

    // Writes the header. False on failure (see error()).
    bool begin();
    // One row, top first, as 32-bit premultiplied ARGB (the pixels of
    // Format_ARGB32_Premultiplied) or, when straight, of Format_ARGB32 or
    // Format_RGB32.
    bool writeRow(const uchar* pixels, bool premultiplied);
    // Ends the stream after the last row.
    bool finish();
    QString error() const { return m_error; }

private:
    static void writeData(struct png_struct_def* png, unsigned char* data, size_t length);
    static void flushData(struct png_struct_def* png);
    static void onError(struct png_struct_def* png, const char* message);

    QIODevice* m_device;
    QSize m_size;
    bool m_alpha;
    int m_level;
    struct png_struct_def* m_png = nullptr;
    struct png_info_def* m_info = nullptr;
    std::vector<unsigned char> m_row;
    QString m_error;
};
