/*
 * Turns brush text into settings and input mappings of a Brush. Both loaders split their source
 * into lines for ApplyBrushSettingLine, which gives the part before the first '|' to SetBaseValue
 * and each later part to SetInputPara, which in turn hands single points to SetParaValue. Values
 * go straight into the brush as they are read, so lines before a refused one have already taken
 * effect. Of the negative results, -3 from a line's parts refuses the line, while -1 and -2 skip
 * what was not recognised.
 */
#include "BrushLoader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Brush.h"
#include "BrushPackage.h"
#include "BrushPackagePassword.h"
#include "BrushSettings.h"
#include "Mapping.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The leading decimal number of `text` (0 when there is none), read the same
// in every locale. False when it does not fit a float.
bool ParseLeadingNumber(const char* text, float* value) {
    *value = 0.0f;
    const char* p = text;
    while (isSpace(*p)) ++p;
    // std::from_chars does not accept a leading plus sign.
    if (*p == '+') ++p;
    const char* digits = (*p == '-') ? p + 1 : p;
    // Text such as "inf" or "nan", which from_chars would read, stops here and counts as 0.
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.')) return true;
    double parsed = 0.0;
    const auto r = std::from_chars(p, p + std::strlen(p), parsed, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) return false;
    if (r.ec != std::errc()) return true;
    const float f = static_cast<float>(parsed);
    // 1e39 fits a double but not a float.
    if (!std::isfinite(f)) return false;
    *value = f;
    return true;
}

}  // namespace

// Runs of delimiters count as one: "a||b" gives "a", then "b". A text that ends in the delimiter
// still returns true for its last token, and the next call then yields an empty one. `destination`
// must not own the text `source` points into, as it is overwritten while that text is still being
// read.
bool MyStrToK(std::string& destination, const char*& source, char delimiter) {
    const char* p = source;
    while (*p == ' ' || *p == delimiter) ++p;
    const char* next = std::strchr(p, delimiter);
    if (!next) {
        destination.assign(p);
        source = p + std::strlen(p);
        return false;
    }
    destination.assign(p, static_cast<size_t>(next - p));
    source = next + 1;
    return true;
}

int GetNextLineData(const char*& source, const char* end, std::string& destination,
                    size_t capacity) {
    destination.clear();
    if (source >= end) return 0;
    const char* lf = static_cast<const char*>(std::memchr(source, '\n', static_cast<size_t>(end - source)));
    // Text after the last line feed is not a line.
    if (!lf) return 0;
    size_t length = static_cast<size_t>(lf - source);
    if (length > 0 && source[length - 1] == '\r') --length;
    // The long line is stepped over before -1 is returned, so a caller could go on with the next
    // one; `destination` stays empty.
    if (length >= capacity) {
        source = lf + 1;
        return -1;
    }
    destination.assign(source, length);
    source = lf + 1;
    return 1;
}

// The brush is changed only when an index is returned. Text without a number reads as 0, and
// "radius_logarithmic 9" stores 7, the upper end of that range.
int SetBaseValue(const char* part, Brush* brush) {
    const char* blank = std::strchr(part, ' ');
    if (!blank) return -1;
    const int index = FindBrushSetting(part, static_cast<size_t>(blank - part));
    if (index < 0) return -2;
    float value;
    if (!ParseLeadingNumber(blank + 1, &value)) return -3;
    bool clamped = false;
    const float used = ClampBrushSetting(index, value, &clamped);
    if (clamped) {
        printf("brush setting %s %g lies outside %g to %g: %g is used\n", BrushSettingsParam[index],
               static_cast<double>(value), static_cast<double>(BrushSettingsRange[index].min),
               static_cast<double>(BrushSettingsRange[index].max), static_cast<double>(used));
    }
    brush->set_base_value(index, used);
    return index;
}

int SetParaValue(int settingIndex, int input, int pointIndex, const char* text, Brush* brush) {
    while (*text == ' ' || *text == '(') ++text;
    std::string point(text);
    // Cutting at the last ')' turns "(0.5 1)" into "0.5 1"; the first blank then separates x from
    // y.
    const size_t close = point.rfind(')');
    if (close != std::string::npos) point.erase(close);
    const size_t blank = point.find(' ');
    if (blank == std::string::npos) return -1;
    float x, y;
    if (!ParseLeadingNumber(point.substr(0, blank).c_str(), &x) ||
        !ParseLeadingNumber(point.c_str() + blank + 1, &y)) {
        return -3;
    }
    // An input may move the setting across its whole range, no further.
    if (settingIndex >= 0 && settingIndex < BRUSH_SETTINGS_COUNT) {
        const BrushSettingRange& range = BrushSettingsRange[settingIndex];
        const float span = range.max - range.min;
        // The limit is the width of the range, not its ends: hardness (0 to 1) allows -1 to 1,
        // offset_by_speed (-3 to 3) allows -6 to 6.
        const float used = y < -span ? -span : (y > span ? span : y);
        if (used != y) {
            printf("brush setting %s: a mapping point's %g lies outside -%g to %g: %g is used\n",
                   BrushSettingsParam[settingIndex], static_cast<double>(y), static_cast<double>(span),
                   static_cast<double>(span), static_cast<double>(used));
            y = used;
        }
    }
    return brush->set_mapping_point(settingIndex, input, pointIndex, x, y) ? 0 : -3;
}

int SetInputPara(const char* part, int settingIndex, Brush* brush) {
    while (*part == ' ') ++part;
    const char* blank = std::strchr(part, ' ');
    if (!blank) return -1;
    const int input = FindBrushInput(part, static_cast<size_t>(blank - part));
    if (input < 0) return -2;

    const char* rest = blank + 1;
    int commas = 0;
    // The points are counted beforehand because the mapping must get its size before any point is
    // set. "(0 0),(1 1)" has one comma, hence two points.
    for (const char* p = rest; *p; ++p) {
        if (*p == ',') ++commas;
    }
    const int n = commas + 1;
    // One point has no segment, and more than eight do not fit a mapping.
    if (n < 2 || n > Mapping::MAX_POINTS) return -3;
    if (!brush->set_mapping_n(settingIndex, input, n)) return -3;

    int set = 0;
    std::string token;
    bool more = true;
    // MyStrToK merges repeated commas while the count above does not: "(0 0),,(1 1)" announces
    // three points but yields two tokens, so the final comparison refuses it.
    for (int k = 0; more && k < n; ++k) {
        more = MyStrToK(token, rest, ',');
        // A point without a blank, -1 from SetParaValue, becomes -3 here and so refuses the whole
        // line instead of being skipped.
        if (SetParaValue(settingIndex, input, k, token.c_str(), brush) != 0) return -3;
        ++set;
    }
    // Every point must have been read, or the mapping holds stale points.
    return set == n ? 0 : -3;
}

int ApplyBrushSettingLine(const char* line, Brush* brush, std::string* error) {
    if (*line == '\0') return 0;
    // Without a '|' the line is a plain "name value" pair, and mappings the brush already has for
    // that setting are not touched here.
    if (!std::strchr(line, '|')) {
        if (SetBaseValue(line, brush) == -3) {
            if (error) *error = "the value is out of range";
            return -1;
        }
        return 0;
    }

    const char* p = line;
    std::string token;
    bool more = MyStrToK(token, p, '|');
    const int index = SetBaseValue(token.c_str(), brush);
    if (index == -3) {
        if (error) *error = "the value is out of range";
        return -1;
    }
    // A line that does not name a setting has no effect at all.
    if (index < 0) return 0;
    while (more) {
        more = MyStrToK(token, p, '|');
        // An unknown input or a part without a blank is passed over, and the remaining parts of
        // the line still apply.
        if (SetInputPara(token.c_str(), index, brush) == -3) {
            if (error) {
                *error = std::string("the mapping \"") + token + "\" of " +
                         BrushSettingsParam[index] +
                         " needs 2 to 8 points (x y) whose x values do not fall";
            }
            return -1;
        }
    }
    return 0;
}

int LoadBrushSetting(const char* path, Brush* brush, std::string* error) {
    if (!path || !brush) {
        if (error) *error = "no brush file given";
        return BRUSH_LOAD_CANNOT_OPEN;
    }
    FILE* file = std::fopen(path, "r");
    if (!file) {
        if (error) *error = std::string("cannot open brush file ") + path;
        return BRUSH_LOAD_CANNOT_OPEN;
    }

    int result = BRUSH_LOAD_OK;
    std::string line;
    int lineNumber = 0;
    bool atEnd = false;
    while (!atEnd && result == BRUSH_LOAD_OK) {
        line.clear();
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        atEnd = (c == EOF);
        // End of file right after a line feed is not another line, but a last line lacking its
        // line feed is still applied, unlike in the package loader.
        if (atEnd && line.empty()) break;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        if (line.size() > BRUSH_LINE_MAX) {
            why = "the line is longer than 1023 characters";
            result = BRUSH_LOAD_MALFORMED;
        } else if (ApplyBrushSettingLine(line.c_str(), brush, &why) != 0) {
            result = BRUSH_LOAD_MALFORMED;
        }
        if (result != BRUSH_LOAD_OK && error) {
            *error = std::string("brush file ") + path + " line " + std::to_string(lineNumber) + ": " + why;
        }
    }
    // fgetc returns EOF for a read error as well as for the real end, so the two are told apart
    // here.
    if (result == BRUSH_LOAD_OK && std::ferror(file)) {
        if (error) *error = std::string("cannot read brush file ") + path;
        result = BRUSH_LOAD_CANNOT_OPEN;
    }
    std::fclose(file);
    return result;
}

int LoadBrushSettingFromPackage(void* package, const char* entryName, Brush* brush,
                                std::string* error) {
    if (!package) {
        if (error) *error = "no brush package is open";
        return BRUSH_LOAD_CANNOT_OPEN;
    }
    if (!entryName || !brush) {
        if (error) *error = "no brush package entry given";
        return BRUSH_LOAD_BAD_ENTRY;
    }
    std::string text;
    // Whatever the reason for the failure, the caller gets BRUSH_LOAD_BAD_ENTRY; the detail is in
    // `error`, already filled in by the callee.
    if (ReadBrushPackageEntry(package, entryName, VELMORA_BRUSH_PACKAGE_PASSWORD, text, error) !=
        BRUSH_PACKAGE_OK) {
        return BRUSH_LOAD_BAD_ENTRY;
    }

    const char* p = text.data();
    const char* end = text.data() + text.size();
    std::string line;
    int lineNumber = 0;
    for (;;) {
        // GetNextLineData refuses lengths equal to the capacity, so the extra 1 lets a line of
        // exactly 1023 characters through, the same limit as for plain files.
        const int r = GetNextLineData(p, end, line, BRUSH_LINE_MAX + 1);
        if (r == 0) break;
        // Counted before short lines are skipped, so that the number in an error message matches
        // the text.
        ++lineNumber;
        std::string why;
        if (r < 0) {
            why = "the line is longer than 1023 characters";
        } else if (line.size() <= 1) {
            continue;
        } else if (ApplyBrushSettingLine(line.c_str(), brush, &why) == 0) {
            continue;
        }
        if (error) {
            *error = std::string("brush package entry \"") + entryName + "\" line " +
                     std::to_string(lineNumber) + ": " + why;
        }
        return BRUSH_LOAD_MALFORMED;
    }
    return BRUSH_LOAD_OK;
}
