#include "BrushSettings.h"

#include <cstring>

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

const char* const InputParam[INPUT_COUNT] = {
    "pressure", "speed1", "speed2", "random", "stroke", "direction", "custom",
};

namespace {

// ASCII only: a locale's case rules (Turkish dotless i) must not change
// which setting a brush file names.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
