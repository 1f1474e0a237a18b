/*
 * Asks fontconfig for font file paths in two ways: one takes whatever face it matches, the other
 * accepts a match only if its family name equals the request. Both public functions keep answers
 * in a function-local map keyed by family, so fontconfig is queried once per name, and return a
 * pointer into the stored string.
 */
#include "TestFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <map>
#include <string>

namespace velmora::test {

namespace {

// The caller owns the returned pattern and must destroy it; it may be null.
FcPattern* matchScalable(const char* family)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a pattern already completed by
    // the configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// Only the family asked for will do: fontconfig would otherwise hand back
// whatever it substitutes, and the tests measure particular faces.
std::string lookUp(const char* family)
{
    // The name is parsed as a fontconfig pattern, so "Liberation Sans:bold" would match on family
    // "Liberation Sans" and then fail the comparison below with the whole string.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern)
        return std::string();
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>("Regular"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* matchedFamily = nullptr;
    FcChar8* matchedFile = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(matchedFamily)) == family)
    {
        // The path belongs to the match, so it is copied before the match is destroyed.
        file = reinterpret_cast<const char*>(matchedFile);
    }
    if (match)
        FcPatternDestroy(match);
    return file;
}

}  // namespace

const char* fontconfigChoice(const char* family)
{
    static std::map<std::string, std::string> s_files;
    auto found = s_files.find(family);
    if (found == s_files.end())
    {
        std::string file;
        FcPattern* match = matchScalable(family);
        FcChar8* matchedFile = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &matchedFile) == FcResultMatch)
            file = reinterpret_cast<const char*>(matchedFile);
        if (match)
            FcPatternDestroy(match);
        // Map entries stay put as others are added, so pointers returned earlier remain valid.
        found = s_files.emplace(family, file).first;
    }
    return found->second.c_str();
}

const char* fontFile(const char* family)
{
    static std::map<std::string, std::string> s_files;
    auto found = s_files.find(family);
    if (found == s_files.end())
    {
        // A failed lookup is stored as an empty string too, so the message appears once per
        // family.
        found = s_files.emplace(family, lookUp(family)).first;
        if (found->second.empty())
            std::fprintf(stderr, "font family \"%s\" is not installed (scripts/setup.sh installs it)\n", family);
    }
    return found->second.c_str();
}

}  // namespace velmora::test
