#pragma once
// A small real document made through the canvas's function interface, for
// the harnesses and benchmarks that open one again and again: paint layers
// with an imported picture and strokes, an offset, an opacity, an image
// layer with a filter and a text layer.

#include <string>

#include "STVDTypes.h"

namespace velmora::test {

// Four red dabs from (x, y) down to the right, as one stroke.
void SampleStroke(STVD_CONTEXT handle, void* brush, int x, int y);

// What a user's session does with an opened document: up to `undos` steps
// undone and `redos` redone, a stroke, a whole refresh and an export of
// exportSide x exportSide pixels.
void RunSampleSession(STVD_CONTEXT handle, int undos, int redos, int exportSide);

// Writes the document at path (side x side canvas); false when it cannot be
// made. The brush package must be loaded.
bool WriteSampleDocument(const std::string& path, int side);

}  // namespace velmora::test
