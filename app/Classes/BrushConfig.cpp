/*
 * Keeps a flat list of brush settings keyed by exact, case-sensitive name. Reading, recording and
 * changing all look the name up through isBrushInVector, and a name is recorded at most once, so
 * the first match is the only one.
 */
#include "BrushConfig.h"

#include <cstring>

namespace {

constexpr size_t kMaxNameLength = sizeof(BRUSH_PARAM::name) - 1;

// Position of a paint-engine setting in a record; -1 for the others.
int slotOfIndex(int index) {
    // Must match the order in which recordBrushParam fills values: index 5 gives slot 2, so
    // modifyBrushParam(name, 5, 0.8f) changes values[2].
    switch (index) {
    case 3: return 0;
    case 0: return 1;
    case 5: return 2;
    case 4: return 3;
    default: return -1;
    }
}

}  // namespace

BrushConfig* BrushConfig::sharedBrushConfig() {
    static BrushConfig config;
    return &config;
}

int BrushConfig::isBrushInVector(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < m_records.size(); ++i)
        if (std::strcmp(m_records[i].name, name) == 0) return int(i);
    return -1;
}

bool BrushConfig::doesHaveRecord(const char* name) const { return isBrushInVector(name) >= 0; }

void BrushConfig::readBrushParam(const char* name, float* v3, float* v0, float* v5, float* v4) const {
    const int i = isBrushInVector(name);
    if (i < 0) return;
    const float* values = m_records[size_t(i)].values;
    // An output may be null when its value is not wanted.
    if (v3) *v3 = values[0];
    if (v0) *v0 = values[1];
    if (v5) *v5 = values[2];
    if (v4) *v4 = values[3];
}

void BrushConfig::recordBrushParam(const char* name, float v3, float v0, float v5, float v4) {
    // The null test must come before strlen. A 63-character name and its NUL just fill the 64
    // bytes.
    if (!name || std::strlen(name) > kMaxNameLength || doesHaveRecord(name)) return;
    BRUSH_PARAM record{};
    std::memcpy(record.name, name, std::strlen(name) + 1);
    record.values[0] = v3;
    record.values[1] = v0;
    record.values[2] = v5;
    record.values[3] = v4;
    m_records.push_back(record);
}

void BrushConfig::modifyBrushParam(const char* name, int index, float value) {
    const int i = isBrushInVector(name);
    const int slot = slotOfIndex(index);
    if (i < 0 || slot < 0) return;
    m_records[size_t(i)].values[slot] = value;
}
