#pragma once

#include <cstddef>
#include <string>

// The longest text a text layer keeps, in bytes.
const size_t kMaxLayerTextBytes = 65536;

// Text from outside made safe to keep: valid UTF-8 (each malformed sequence
// becomes U+FFFD) of at most maxBytes bytes, cut before the first character
// that would not fit. Reads no more of text than it needs; null gives "".
std::string BoundedUtf8(const char* text, size_t maxBytes);
