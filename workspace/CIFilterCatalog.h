#pragma once
#include "CIImage.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The fixed catalogue of the 19 filters the result view offers, with the
// parameters the user can set, and a flat interface over it. Read-only after
// load, so any thread may read it; a filter handle belongs to one thread at a
// time.

// A value slot; type 1 (float) keeps its value in f.
union AVARIABLE_VALUE {
    float f;
    int32_t i;
    unsigned char bytes[512];
};

struct AUNI_VARIABLE {
    char name[100];         // display name, shown in the parameter popup
    char key[100];          // the filter input the value is set under
    uint32_t type;          // 1 float; 0, 3 and 4 are integer kinds
    AVARIABLE_VALUE value;  // initial value
    uint32_t flags;         // 1 default present, 2 maximum present, 4 minimum present
    AVARIABLE_VALUE defaultValue;
    AVARIABLE_VALUE maxValue;
    AVARIABLE_VALUE minValue;
    bool effectByScale;     // a length in pixels: scaled by the full/shown ratio at full size
};

struct _AstructAlgorithmItem {
    std::string name;        // display name
    std::string filterName;  // Core Image filter name
    int reserved = 0;        // 0 in every entry
    std::vector<AUNI_VARIABLE> vectorParam;
};

class CAImageFilterInfo {
public:
    static CAImageFilterInfo& GetImageFilterInfoInstance();
    const std::vector<_AstructAlgorithmItem>& items() const { return m_items; }

private:
    CAImageFilterInfo();
    void Init();
    std::vector<_AstructAlgorithmItem> m_items;
};

int GetFiltersCount();
// Display name; null for an index outside the catalogue.
const char* GetFilterName(int filterIndex);
int GetFilterParaCount(int filterIndex);
// Null when the parameter index is not below the count.
const char* GetFilterParamName(int filterIndex, int paraIndex);
// 0 when the parameter index is not below the count, the flag is clear or
// the type is not float.
float GetFilterParamMax(int filterIndex, int paraIndex);
float GetFilterParamMin(int filterIndex, int paraIndex);
float GetFilterParamDefault(int filterIndex, int paraIndex);
bool isFilterParamEffectByScale(int filterIndex, int paraIndex);

// A handle of filter filterIndex on image with every input at the filter's
// own default (not the catalogue's). The float argument is not used.
void* CreateFilterForImage(CIImageRef image, int filterIndex, float unused = 0.0f);
void DestroyImageFilter(void* handle);
void ModifyImageFilterParm(void* handle, int paraIndex, float value);
float GetImageFilterParm(void* handle, int paraIndex);
// The filter's current output (computed now); null for a null handle, one
// without output, or when stop was set meanwhile.
CIImageRef GetOutImage(void* handle, const std::atomic<bool>* stop = nullptr);
// The output once, for a chain that moves on: the handle gives up its input
// and, when nothing else holds it, the filter reuses its pixels. The handle
// has no output afterwards.
CIImageRef TakeOutImage(void* handle, const std::atomic<bool>* stop = nullptr);
// Catalogue index of the handle's filter, -1 for a null handle.
int GetImageFilterIndex(void* handle);
// Context a pixel of the handle's output needs, in pixels.
int GetImageFilterMargin(void* handle);

bool IsUnivariableEqual(const AUNI_VARIABLE& a, const AUNI_VARIABLE& b);
bool IsAlgorithmEqual(const _AstructAlgorithmItem& a, const _AstructAlgorithmItem& b);
