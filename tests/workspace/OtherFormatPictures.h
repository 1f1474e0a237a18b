#pragma once
// Sound pictures of formats Velmora does not read, as image tools write
// them: 5 x 3 pixels, no two alike (red rises to the right, green downwards).
#include <QByteArray>
#include <QRgb>

namespace other_format {

inline QRgb pixelAt(int x, int y) { return qRgb(40 + 50 * x, 30 + 90 * y, 200 - 20 * x - 7 * y); }

// A binary PPM.
inline QByteArray ppm() {
    QByteArray bytes("P6\n5 3\n255\n");
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bytes.append(char(qRed(pixelAt(x, y)))).append(char(qGreen(pixelAt(x, y)))).append(char(qBlue(pixelAt(x, y))));
    return bytes;
}

// An uncompressed 24-bit TGA, rows from the top, with the footer of version 2.
inline QByteArray tga() {
    QByteArray bytes(18, '\0');
    bytes[2] = 2;   // true colour
    bytes[12] = 5;  // width, little-endian
    bytes[14] = 3;  // height
    bytes[16] = 24;
    bytes[17] = 0x20;  // top-left origin
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bytes.append(char(qBlue(pixelAt(x, y)))).append(char(qGreen(pixelAt(x, y)))).append(char(qRed(pixelAt(x, y))));
    bytes.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    return bytes;
}

}  // namespace other_format
