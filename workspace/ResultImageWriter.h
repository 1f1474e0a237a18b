#pragma once
#include "ResultSaveOutcome.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

// Writing the result image to a file in the format its extension names.

enum class ResultImageType { PNG, JPEG, BMP, TIFF, GIF };

// By the path's extension, compared exactly (so case matters): "png",
// "jpg" (quality 90), "bmp", "tiff", "gif"; anything else is PNG.
ResultImageType resultImageTypeForPath(const QString& path);

// An image whose rows are still being made, top first, while it is saved.
// rowsReady(n) waits until at least n rows are complete and answers how many
// are (fewer only when the making stopped); rowsWritten(n) hears how many the
// file has taken. The maker writes the rows only through pointers it took
// before the save began, so the image is never copied.
struct GrowingImage {
    std::function<int(int wanted)> rowsReady;
    std::function<void(int written)> rowsWritten;
};

// Encodes image and writes it to path through a temporary file in the same
// folder that replaces the target only when everything was written: a
// failure, or stop set before the replace, leaves the old file as it was and
// no temporary file behind. A set stop also ends the encoding early. PNG and
// TIFF keep the alpha; GIF marks pixels under half opacity with its one
// transparent index. PNG is written row by row, following a growing image as
// its rows come; other formats wait for the whole image. Large PNGs are
// compressed fast (zlib level 1): the default level takes several times as
// long and saves only about a third.
SaveOutcome saveBitmapImageToFile(const QImage& image, const QString& path,
                                  const std::atomic<bool>* stop = nullptr, QString* error = nullptr,
                                  const GrowingImage* growing = nullptr);

// The GIF encoding alone: up to 255 colours quantised from the image plus one
// transparent index (255). Empty on failure, with the reason in error.
QByteArray encodeGif(const QImage& image, QString* error = nullptr);
