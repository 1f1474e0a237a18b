#pragma once
#include "ResultSaveOutcome.h"

#include <QImage>
#include <QString>

#include <atomic>

// Writing the result image to a file in the format its extension names.

enum class ResultImageType { PNG, JPEG, BMP, TIFF, GIF };

// By the path's extension, compared exactly (so case matters): "png",
// "jpg" (quality 90), "bmp", "tiff", "gif"; anything else is PNG.
ResultImageType resultImageTypeForPath(const QString& path);

// Encodes image and writes it to path through a temporary file in the same
// folder that replaces the target only when everything was written: a
// failure, or stop set before the replace, leaves the old file as it was and
// no temporary file behind. PNG and TIFF keep the alpha; GIF marks pixels
// under half opacity with its one transparent index.
SaveOutcome saveBitmapImageToFile(const QImage& image, const QString& path,
                                  const std::atomic<bool>* stop = nullptr, QString* error = nullptr);

// The GIF encoding alone: up to 255 colours quantised from the image plus one
// transparent index (255). Empty on failure, with the reason in error.
QByteArray encodeGif(const QImage& image, QString* error = nullptr);
