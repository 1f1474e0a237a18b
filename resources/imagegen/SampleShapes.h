#pragma once
// Outlines of the subjects of the two sample photos, drawn by hand over the
// photos (in their pixels): the sample trimaps and the tutorial drawings are
// made from them.

#include <QPainterPath>

namespace imagegen {

// 1: the coffee cup with its saucer and spoon (600 x 400);
// 2: the astronaut with her helmet (512 x 512).
QPainterPath sampleSubject(int sample);

}  // namespace imagegen
