#pragma once
#include <cstddef>
#include <string>

class Brush;

// Brush files are text, one setting per line:
//   name value
//   name value|input (x y), (x y)...|input ...
// Lines whose first word is not a setting name are ignored.

enum BrushLoadResult {
    BRUSH_LOAD_OK = 0,
    BRUSH_LOAD_CANNOT_OPEN = -1,  // no such file, or no package open
    BRUSH_LOAD_MALFORMED = -2,    // a line the brush cannot take
    BRUSH_LOAD_BAD_ENTRY = -3,    // the package entry is missing or unreadable
};

// Longest line a brush file may hold, without its line end.
const size_t BRUSH_LINE_MAX = 1023;

// Both loaders return BRUSH_LOAD_OK or a failure code; after a failure the
// brush must not be used. `error`, when given, says what went wrong.
int LoadBrushSetting(const char* path, Brush* brush, std::string* error = nullptr);
int LoadBrushSettingFromPackage(void* package, const char* entryName, Brush* brush,
                                std::string* error = nullptr);

// One line of a brush file: 0 when applied or ignored, -1 when the line is
// refused (`error` says why).
int ApplyBrushSettingLine(const char* line, Brush* brush, std::string* error);

// Steps of reading one line.
// "name value": the setting's index; -1 without a blank, -2 for a name that
// is not a setting, -3 for a value that is no finite number. A value outside
// the setting's range (BrushSettingsRange) is moved to its nearer end, with
// a note on standard output.
int SetBaseValue(const char* part, Brush* brush);
// "input points": 0; -1 without a blank, -2 for a name that is not an input,
// -3 when the points do not form a mapping (2 to 8 points, x not falling).
int SetInputPara(const char* part, int settingIndex, Brush* brush);
// "(x y)": 0; -1 without a blank, -3 when the point is refused. y is kept
// within the setting's span (max - min) either way, with a note.
int SetParaValue(int settingIndex, int input, int pointIndex, const char* text, Brush* brush);

// Splits off one token: skips blanks and delimiters, copies the text up to
// the next delimiter (or the rest) into `destination` and moves `source`
// past it. True when another token follows.
bool MyStrToK(std::string& destination, const char*& source, char delimiter);

// Splits off one line ended by a line feed, without one trailing carriage
// return: 1 for a line, 0 when no ended line is left, -1 for a line of
// `capacity` characters or more.
int GetNextLineData(const char*& source, const char* end, std::string& destination,
                    size_t capacity);
