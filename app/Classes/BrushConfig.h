#pragma once
#include <vector>

// Settings remembered for one brush while the program runs: the paint-engine
// settings 3 and 0, the canvas view's brush size (its property 5) and
// setting 4, in that order.
struct BRUSH_PARAM {
    char name[64];  // NUL-terminated, at most 63 characters
    float values[4];
};

// The process-wide list of remembered brush settings, shared by the canvas
// view and the brush and eraser bars. Main thread only.
class BrushConfig {
public:
    static BrushConfig* sharedBrushConfig();

    // Index of the first record of that name; -1 when none.
    int isBrushInVector(const char* name) const;
    bool doesHaveRecord(const char* name) const;
    // The four values in record order; outputs untouched without a record.
    void readBrushParam(const char* name, float* v3, float* v0, float* v5, float* v4) const;
    // Appends a record when the name has none; an existing one is kept.
    // Names of 64 characters or more are refused: a cut name would match
    // another brush.
    void recordBrushParam(const char* name, float v3, float v0, float v5, float v4);
    // Changes one value of an existing record by paint-engine index
    // (3, 0, 5, 4); other indexes and unknown names are ignored.
    void modifyBrushParam(const char* name, int index, float value);

private:
    BrushConfig() = default;
    std::vector<BRUSH_PARAM> m_records;
};
