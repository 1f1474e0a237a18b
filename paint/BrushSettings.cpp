/*
 * Gives brush settings and inputs their names, numbers and permitted ranges. A setting's id is its
 * position in BrushSettingsParam, and BrushSettingsRange is indexed by the same id, so an
 * insertion or a move has to be made in both tables at once. The two Find functions turn a name
 * into such a position through findName, and ClampBrushSetting uses the position to fit a value to
 * its range.
 */
#include "BrushSettings.h"

#include <cstring>

// Entries must be lower case, because findName folds just the name it is given. A missing entry
// would be a null pointer, which findName would pass to strlen.
const char* const BrushSettingsParam[BRUSH_SETTINGS_COUNT] = {
    "opaque",
    "opaque_multiply",
    "opaque_linearize",
    "radius_logarithmic",
    "hardness",
    "dabs_per_basic_radius",
    "dabs_per_actual_radius",
    "dabs_per_second",
    "radius_by_random",
    "speed1_slowness",
    "speed2_slowness",
    "speed1_gamma",
    "speed2_gamma",
    "offset_by_random",
    "offset_by_speed",
    "offset_by_speed_slowness",
    "slow_tracking",
    "slow_tracking_per_dab",
    "tracking_noise",
    "color_h",
    "color_s",
    "color_v",
    "change_color_h",
    "change_color_l",
    "change_color_hsl_s",
    "change_color_v",
    "change_color_hsv_s",
    "smudge",
    "smudge_length",
    "eraser",
    "stroke_threshold",
    "stroke_duration_logarithmic",
    "stroke_holdtime",
    "custom_input",
    "custom_input_slowness",
    "elliptical_dab_ratio",
    "elliptical_dab_angle",
    "direction_filter",
};

// The loader also takes max - min as the limit for the y values of mapping points, so widening a
// range here widens what its mappings may add.
const BrushSettingRange BrushSettingsRange[BRUSH_SETTINGS_COUNT] = {
    {0.0f, 2.0f},        // opaque
    {0.0f, 2.0f},        // opaque_multiply
    {0.0f, 2.0f},        // opaque_linearize
    {-2.0f, 7.0f},       // radius_logarithmic: beyond the 0.2 to 800 px dabs are clamped anyway
    {0.0f, 1.0f},        // hardness
    {0.0f, 10.0f},       // dabs_per_basic_radius
    {0.0f, 10.0f},       // dabs_per_actual_radius
    {0.0f, 100.0f},      // dabs_per_second
    {0.0f, 1.5f},        // radius_by_random
    {0.0f, 10.0f},       // speed1_slowness
    {0.0f, 10.0f},       // speed2_slowness
    {-8.0f, 8.0f},       // speed1_gamma
    {-8.0f, 8.0f},       // speed2_gamma
    {0.0f, 3.0f},        // offset_by_random
    {-3.0f, 3.0f},       // offset_by_speed
    {0.0f, 15.0f},       // offset_by_speed_slowness
    {0.0f, 10.0f},       // slow_tracking
    {0.0f, 10.0f},       // slow_tracking_per_dab
    {0.0f, 10.0f},       // tracking_noise
    {0.0f, 1.0f},        // color_h
    {0.0f, 1.0f},        // color_s
    {0.0f, 1.0f},        // color_v
    {-2.0f, 2.0f},       // change_color_h
    {-2.0f, 2.0f},       // change_color_l
    {-2.0f, 2.0f},       // change_color_hsl_s
    {-2.0f, 2.0f},       // change_color_v
    {-2.0f, 2.0f},       // change_color_hsv_s
    {0.0f, 1.0f},        // smudge
    {0.0f, 1.0f},        // smudge_length
    {0.0f, 1.0f},        // eraser
    {0.0f, 1.0f},        // stroke_threshold
    {-2.0f, 8.0f},       // stroke_duration_logarithmic
    {0.0f, 10.0f},       // stroke_holdtime
    {-10.0f, 10.0f},     // custom_input
    {0.0f, 10.0f},       // custom_input_slowness
    {0.0f, 10.0f},       // elliptical_dab_ratio
    {-360.0f, 360.0f},   // elliptical_dab_angle
    {0.0f, 10.0f},       // direction_filter
};

// For hardness, 1.5 becomes 1 with `clamped` true, while 1 is kept with `clamped` false. An id
// outside the table returns the value unchanged.
float ClampBrushSetting(int id, float value, bool* clamped) {
    if (clamped) *clamped = false;
    if (id < 0 || id >= BRUSH_SETTINGS_COUNT) return value;
    const BrushSettingRange& range = BrushSettingsRange[id];
    // Written so that NaN lands on the lower bound.
    float result = value;
    if (!(value >= range.min)) result = range.min;
    else if (value > range.max) result = range.max;
    if (clamped) *clamped = !(result == value);
    return result;
}

// The position is the input number handed to the brush's mappings, so the order matters here as
// well.
const char* const InputParam[INPUT_COUNT] = {
    "pressure", "speed1", "speed2", "random", "stroke", "direction", "custom",
};

namespace {

// ASCII only: a locale's case rules (Turkish dotless i) must not change
// which setting a brush file names.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `name` need not end after `length` characters: the loader passes a pointer into a longer line.
// Comparing lengths first keeps "opaque" from matching "opaque_multiply" and keeps the loop within
// both strings. Returns -1 when nothing matches.
int findName(const char* const* table, int count, const char* name, size_t length) {
    for (int i = 0; i < count; ++i) {
        const char* candidate = table[i];
        if (std::strlen(candidate) != length) continue;
        size_t k = 0;
        while (k < length && asciiLower(name[k]) == candidate[k]) ++k;
        if (k == length) return i;
    }
    return -1;
}

}  // namespace

int FindBrushSetting(const char* name, size_t length) {
    return findName(BrushSettingsParam, BRUSH_SETTINGS_COUNT, name, length);
}

int FindBrushInput(const char* name, size_t length) {
    return findName(InputParam, INPUT_COUNT, name, length);
}
