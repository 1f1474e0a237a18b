#include "FontFileLookup.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <mutex>

const char* const kDefaultFontFile = "/Library/Fonts/Arial Unicode.ttf";

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "/Library/Fonts/Arial Unicode.ttf" -> "Arial Unicode".
std::string FamilyOf(const std::string& name) {
    std::string family = name;
    const size_t slash = family.find_last_of('/');
    if (slash != std::string::npos) family = family.substr(slash + 1);
    const size_t dot = family.find_last_of('.');
    if (dot != std::string::npos && dot > 0) family = family.substr(0, dot);
    return family;
}

std::string MatchFamily(const std::string& family) {
    // fontconfig's default configuration is not safe to load from two
    // threads at once; matching itself is.
    static std::mutex s_mutex;
    std::lock_guard<std::mutex> lock(s_mutex);
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::string();
    // Added as a plain string, not parsed: a name holding ':' or '-' must not
    // turn into pattern syntax.
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* matched = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &matched) == FcResultMatch)
        file = reinterpret_cast<const char*>(matched);
    if (match) FcPatternDestroy(match);
    return file;
}

}  // namespace

std::string ResolveFontFile(const std::string& name) {
    if (!name.empty() && IsRegularFile(name)) return name;
    // The default is the Arial family's Unicode face: fontconfig maps "Arial"
    // to its metric-compatible stand-in (Liberation Sans), which the face's
    // own name would not reach.
    if (name == kDefaultFontFile) return MatchFamily("Arial");
    return MatchFamily(FamilyOf(name));
}
