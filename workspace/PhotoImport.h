#pragma once

#include <QString>

#include <vector>

// Longer side of the working photo; larger photos are reduced to it.
constexpr int kMaxWorkingSide = 1472;

// Reduces a photo size in place to at most 1472 a side, keeping the aspect
// (the product in integers, the division in single precision, truncated).
// True when it reduced.
bool resetImageSize(int& width, int& height);

// Why a photo cannot be imported.
enum PhotoImportError : int {
    kPhotoOk = 0,
    kPhotoUnreadable = -1,  // missing, not an image, or damaged
    kPhotoEmpty = -2,       // an empty file or an image without pixels
    kPhotoTooLarge = -3,    // over the decoder's limits
};

// The message shown for an import error.
QString photoImportErrorText(int error);

// Size of the photo as shown, EXIF orientation applied, read from the
// header. Refuses what the decoder would refuse before decoding a pixel.
struct PhotoInfo {
    int error = kPhotoUnreadable;
    int width = 0;
    int height = 0;
    bool oriented = false;  // the file carries a rotation or a mirror
};
PhotoInfo probePhoto(const QString& path);

// Decodes the photo, orientation applied, scaled to width x height, into
// premultiplied RGBA (bottom row first, as the layers and the matting
// loaders take it). kPhotoOk or an error.
int decodePhoto(const QString& path, int width, int height, std::vector<unsigned char>& rgba);

// Writes the photo, orientation applied, scaled to width x height, as PNG
// to destination (atomically: a partly written file never replaces it).
// Returns destination, or an empty string on failure. A destination that
// is the source itself is refused.
QString resizeFile(const QString& source, const QString& destination, int width, int height);
