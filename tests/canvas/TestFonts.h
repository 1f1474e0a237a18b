#pragma once
// Font files for the glyph-text tests, found through fontconfig wherever the
// system keeps them (scripts/setup.sh installs the families used).

namespace velmora::test {

// The file of the family's regular face, e.g. "Liberation Sans". When the
// family is not installed the answer is "" (which no font opens), and a line
// on stderr names the missing family.
const char* fontFile(const char* family);

// The face fontconfig itself would use for a family name, whatever family it
// substitutes ("Helvetica" may be Liberation Sans on one machine and Nimbus
// Sans on another). "" when fontconfig knows no face.
const char* fontconfigChoice(const char* family);

// A family's file, looked up when first used rather than when the test
// program starts (listing the tests then asks fontconfig nothing).
struct FontFile {
    const char* family;
    operator const char*() const { return fontFile(family); }
};

}  // namespace velmora::test
