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

// Encodes image and writes it to path through a temporary file in the same
// folder (velmora::SaveTemporary: past a symbolic link, with the replaced
// file's mode) that replaces the target only when everything was written: a
// failure, or stop set before the replace, leaves the old file as it was and
// no temporary file behind. A set stop also ends the encoding early. PNG and
// TIFF keep the alpha; GIF marks pixels under half opacity with its one
// transparent index; JPEG and BMP lay the picture over white. PNG is written a row at a time; large PNGs are
// compressed fast (zlib level 1): the default level takes several times as
// long and saves only about a third.
SaveOutcome saveBitmapImageToFile(const QImage& image, const QString& path,
                                  const std::atomic<bool>* stop = nullptr, QString* error = nullptr);

// Why a save to path would be refused before anything of it is made (a
// target that is not a regular file, past its links), in the words the save
// itself would fail with; empty when nothing speaks against the save.
QString resultSaveRefusal(const QString& path);

// A picture written as PNG while it is made, with the same settings as
// saveBitmapImageToFile. row(y), asked for rows top first, waits until row y
// is made and answers its pixels (32-bit premultiplied ARGB, the layout of
// Format_ARGB32_Premultiplied), or null when the making stopped; the rows
// asked for before may be reused then. rowsWritten(n), when set, hears every
// 64 rows and at the end how many rows the file has taken.
struct PngRowStream {
    QSize size;
    std::function<const uchar*(int y)> row;
    std::function<void(int rows)> rowsWritten;
};
SaveOutcome savePngRowStream(const PngRowStream& stream, const QString& path,
                             const std::atomic<bool>* stop = nullptr, QString* error = nullptr);

// The GIF encoding alone: up to 255 colours quantised from the image plus one
// transparent index (255). Empty on failure, with the reason in error, and
// when stop is raised (error left alone then).
QByteArray encodeGif(const QImage& image, QString* error = nullptr, const std::atomic<bool>* stop = nullptr);
