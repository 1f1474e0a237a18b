#pragma once
#include <cstddef>

// The settings a brush is made of. The index is the setting's identity:
// brush files name them, STV_SetBrushParam/STV_GetBrushParam number them.
enum BrushSetting {
    BRUSH_OPAQUE = 0,
    BRUSH_OPAQUE_MULTIPLY,
    BRUSH_OPAQUE_LINEARIZE,
    BRUSH_RADIUS_LOGARITHMIC,
    BRUSH_HARDNESS,
    BRUSH_DABS_PER_BASIC_RADIUS,
    BRUSH_DABS_PER_ACTUAL_RADIUS,
    BRUSH_DABS_PER_SECOND,
    BRUSH_RADIUS_BY_RANDOM,
    BRUSH_SPEED1_SLOWNESS,
    BRUSH_SPEED2_SLOWNESS,
    BRUSH_SPEED1_GAMMA,
    BRUSH_SPEED2_GAMMA,
    BRUSH_OFFSET_BY_RANDOM,
    BRUSH_OFFSET_BY_SPEED,
    BRUSH_OFFSET_BY_SPEED_SLOWNESS,
    BRUSH_SLOW_TRACKING,
    BRUSH_SLOW_TRACKING_PER_DAB,
    BRUSH_TRACKING_NOISE,
    BRUSH_COLOR_H,
    BRUSH_COLOR_S,
    BRUSH_COLOR_V,
    BRUSH_CHANGE_COLOR_H,
    BRUSH_CHANGE_COLOR_L,
    BRUSH_CHANGE_COLOR_HSL_S,
    BRUSH_CHANGE_COLOR_V,
    BRUSH_CHANGE_COLOR_HSV_S,
    BRUSH_SMUDGE,
    BRUSH_SMUDGE_LENGTH,
    BRUSH_ERASER,
    BRUSH_STROKE_THRESHOLD,
    BRUSH_STROKE_DURATION_LOGARITHMIC,
    BRUSH_STROKE_HOLDTIME,
    BRUSH_CUSTOM_INPUT,
    BRUSH_CUSTOM_INPUT_SLOWNESS,
    BRUSH_ELLIPTICAL_DAB_RATIO,
    BRUSH_ELLIPTICAL_DAB_ANGLE,
    BRUSH_DIRECTION_FILTER,
    BRUSH_SETTINGS_COUNT
};

// Inputs a setting may depend on through its mapping.
enum BrushInput {
    INPUT_PRESSURE = 0,
    INPUT_SPEED1,
    INPUT_SPEED2,
    INPUT_RANDOM,
    INPUT_STROKE,
    INPUT_DIRECTION,
    INPUT_CUSTOM,
    INPUT_COUNT
};

extern const char* const BrushSettingsParam[BRUSH_SETTINGS_COUNT];

// The values a brush file may give a setting. They are wide enough for any
// brush meant to paint, and keep each point's work and every derived number
// bounded: beyond them a setting only makes a stroke slower or its values
// overflow.
struct BrushSettingRange {
    float min;
    float max;
};
extern const BrushSettingRange BrushSettingsRange[BRUSH_SETTINGS_COUNT];

// The value moved into the setting's range; *clamped says whether it had to
// move. Ids outside 0..37 leave the value as it is.
float ClampBrushSetting(int id, float value, bool* clamped = nullptr);
extern const char* const InputParam[INPUT_COUNT];

// Index of the setting or input called `name` (the first `length` characters),
// compared without regard to ASCII case; -1 when there is none.
int FindBrushSetting(const char* name, size_t length);
int FindBrushInput(const char* name, size_t length);
