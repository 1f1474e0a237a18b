#pragma once

#include <string>
#include <vector>

// Algorithm ids of the image filters; 2 and 16 are not used.
enum ENUM_IMAGE_ALGORITHM {
    IMAGE_ALGORITHM_NEGATIVE = 1,
    IMAGE_ALGORITHM_GRAYSCALE = 3,
    IMAGE_ALGORITHM_BRIGHTNESS = 4,
    IMAGE_ALGORITHM_CONTRAST = 5,
    IMAGE_ALGORITHM_EXPOSURE = 6,
    IMAGE_ALGORITHM_GAMMA = 7,
    IMAGE_ALGORITHM_HIGHLIGHT_SHADOW = 8,
    IMAGE_ALGORITHM_HUE = 9,
    IMAGE_ALGORITHM_HAZE = 10,
    IMAGE_ALGORITHM_LEVELS = 11,
    IMAGE_ALGORITHM_MONOCHROME = 12,
    IMAGE_ALGORITHM_OPACITY = 13,
    IMAGE_ALGORITHM_RGB = 14,
    IMAGE_ALGORITHM_PIXELLATE_POSITION = 15,
    IMAGE_ALGORITHM_SATURATION = 17,
    IMAGE_ALGORITHM_WHITE_BALANCE = 18,
    IMAGE_ALGORITHM_CROSS_HATCH = 19,
    IMAGE_ALGORITHM_HALF_TONE = 20,
    IMAGE_ALGORITHM_BULGE_DISTORTION = 21,
};

// Parameter value types.
enum {
    VARIABLE_TYPE_INT = 0,
    VARIABLE_TYPE_FLOAT = 1,
    VARIABLE_TYPE_TEXT = 2,
    VARIABLE_TYPE_RGBA = 3,   // 0xAABBGGRR: R, G, B, A bytes in memory order
    VARIABLE_TYPE_RGB = 4,    // 0x00BBGGRR: the fourth byte is ignored
    VARIABLE_TYPE_SKIPPED = 7, // never uploaded, never serialised
    VARIABLE_TYPE_TEXT2 = 8,
};

// Which limits a parameter description gives.
enum {
    VARIABLE_HAS_DEFAULT = 1,
    VARIABLE_HAS_MAX = 2,
    VARIABLE_HAS_MIN = 4,
};

// One parameter value; the parameter's type says which member is meant.
union VARIABLE_VALUE {
    int nValue;
    float fValue;
    unsigned uColor;
    char szValue[512];
};

// One filter parameter: its name is also the shader uniform and the key in a
// serialised filter chain.
struct UNI_VARIABLE {
    char szName[100];
    int nType;
    VARIABLE_VALUE Value;
    int nFlags;
    VARIABLE_VALUE Default;
    VARIABLE_VALUE Max;
    VARIABLE_VALUE Min;
};

// One filter of a chain, or one catalogue entry. The first parameter of a
// filled item is the filter's "opacity".
struct _structAlgorithmItem {
    int nAlgorithm = -1;
    std::string Name;
    int Type = -1;
    std::vector<UNI_VARIABLE> vectorParam;
};

// The catalogue of image filter algorithms with their parameter tables. Built
// once and never changed, so any thread may read it.
class CImageFilterInfo {
public:
    static CImageFilterInfo* GetImageFilterInfoInstance();

    int GetCount() const { return static_cast<int>(m_vectorAlgorithms.size()); }
    // The entry at a catalogue index, or null.
    const _structAlgorithmItem* GetItemAt(int index) const;
    // Number of parameters of the entry at a catalogue index, opacity included; -1 for a bad index.
    int GetParamCount(int index) const;

    // Copies the entry of an algorithm id; -1 when the id is not in the catalogue.
    int GetAlogorithmItem(int algorithm, _structAlgorithmItem& item) const;
    // The algorithm id of the first entry named exactly so, with its catalogue
    // index in index; -1 (index untouched) when there is none.
    int GetAlgorithmFromName(const std::string& name, int& index) const;

    static bool IsUnivariableEqual(const UNI_VARIABLE& a, const UNI_VARIABLE& b);
    static bool IsAlgorithmEqual(const _structAlgorithmItem& a, const _structAlgorithmItem& b);

private:
    CImageFilterInfo();
    void Init();

    std::vector<_structAlgorithmItem> m_vectorAlgorithms;
};
