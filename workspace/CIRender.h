#pragma once
#include "CIImage.h"

#include <QImage>
#include <QRectF>

class QPainter;

// Between Qt images and the filter catalogue's images, and drawing a
// filtered image into a painter (the catalogue's RenderCIImage).

// The image as premultiplied float RGBA (any QImage format); null for a null image.
CIImageRef CIImageFromQImage(const QImage& image);
// Premultiplied 8-bit RGBA, each channel round(v * 255); null for a null image.
QImage QImageFromCIImage(const CIImage& image);

// Draws the part src of image into dst of the painter. dst is in the
// painter's coordinates; src in the image's pixels measured, as Core Image
// does, from its bottom-left corner with y up.
void RenderCIImage(QPainter& painter, const CIImageRef& image, const QRectF& dst, const QRectF& src);
