#pragma once

#include <string>
#include <vector>

#include "CImageFilterInfo.h"
#include "DrawingTextFormat.h"

// Text forms of a text layer's format and of a layer's filter chain, as kept
// in the history's event texts: space-separated key=value tokens. Numbers are
// written and read the same way whatever the process locale; floats keep six
// decimals.

std::string SerialStringDrawingTextFormat(const DRAWING_TEXT_FORMAT* format);
// Reads the twenty tokens in order. A missing token (an older, shorter string)
// leaves its field and all later ones as they were; an unreadable number
// leaves its field. Returns 0.
int DecodeStringToDrawingTextFormat(const std::string& text, DRAWING_TEXT_FORMAT* format);

std::string SerialStringAlgorithms(const std::vector<_structAlgorithmItem>& algorithms);
// Appends the decoded filters, each with the catalogue's descriptions of its
// parameters and the stored values. 0; -1 when the chain does not match the
// catalogue (unknown name, different id, parameter count or type, unreadable
// or cut-off tokens), in which case nothing is appended.
int DecodeStringToAlgorithms(const std::string& text, std::vector<_structAlgorithmItem>& algorithms);
