#pragma once

#include <string>

// The font file text layers start with. It is a setting stored in documents,
// not necessarily a file of this machine: where it does not exist, the
// lookup below stands in a metric-compatible face.
extern const char* const kDefaultFontFile;

// The font file to load for a name a document or a caller gives: an existing
// file as it is; otherwise the name is taken as a family ("Liberation Serif",
// or the stem of a path, so "/Library/Fonts/Helvetica.ttf" asks for
// "Helvetica") and fontconfig answers with the face it would use for it.
// "" when fontconfig knows no face at all.
std::string ResolveFontFile(const std::string& name);
