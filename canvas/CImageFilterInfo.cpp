/*
 * Holds the fixed table of filter algorithms: their ids, names, and parameters with start values
 * and ranges. The helpers at the top build single parameters and entries, and Init puts them
 * together once, when the shared instance is first asked for. Lookups go by catalogue index, by id
 * or by name, and the index is not the id: "Gamma" is at index 5 with id 7. The comparison
 * functions need no catalogue and work on any two parameters or items.
 */
#include "CImageFilterInfo.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace {

// Clears the whole structure first, so limits that are not given read as zero and the name, cut to
// 99 characters if need be, always ends in a zero byte.
UNI_VARIABLE MakeVariable(const char* name, int type, int flags) {
    UNI_VARIABLE v;
    memset(&v, 0, sizeof(v));
    strncpy(v.szName, name, sizeof(v.szName) - 1);
    v.nType = type;
    v.nFlags = flags;
    return v;
}

// The start value also becomes the default, and all three flags are set because default, minimum
// and maximum are all given.
UNI_VARIABLE FloatParam(const char* name, float value, float minimum, float maximum) {
    UNI_VARIABLE v = MakeVariable(name, VARIABLE_TYPE_FLOAT, VARIABLE_HAS_DEFAULT | VARIABLE_HAS_MAX | VARIABLE_HAS_MIN);
    v.Value.fValue = value;
    v.Default.fValue = value;
    v.Min.fValue = minimum;
    v.Max.fValue = maximum;
    return v;
}

UNI_VARIABLE ColorParam(const char* name, unsigned r, unsigned g, unsigned b) {
    UNI_VARIABLE v = MakeVariable(name, VARIABLE_TYPE_RGB, VARIABLE_HAS_DEFAULT);
    // Packs red into the lowest byte: 160, 128, 80 gives 0x005080A0. Each part must lie in 0 to
    // 255, or it would spill into the next colour.
    const unsigned color = r | (g << 8) | (b << 16);
    v.Value.uColor = color;
    v.Default.uColor = color;
    return v;
}

// Builds one catalogue entry, with params following the common opacity parameter in the order
// given.
_structAlgorithmItem Entry(int algorithm, const char* name, std::vector<UNI_VARIABLE> params) {
    _structAlgorithmItem item;
    item.nAlgorithm = algorithm;
    item.Name = name;
    item.Type = 0;
    // Every filter carries the owning layer's opacity first.
    item.vectorParam.push_back(FloatParam("opacity", 1.0f, 0.0f, 1.0f));
    // Opacity takes index 0, so an algorithm's own parameters start at 1: for "HighlightShadow",
    // "shadows" is 1 and "highlights" is 2. Changing the order in Init changes what an index
    // passed to SetValue means.
    for (const UNI_VARIABLE& p : params) item.vectorParam.push_back(p);
    return item;
}

}  // namespace

CImageFilterInfo* CImageFilterInfo::GetImageFilterInfoInstance() {
    // Built on the first call; C++ makes other threads that arrive meanwhile wait until it is
    // complete.
    static CImageFilterInfo instance;
    return &instance;
}

CImageFilterInfo::CImageFilterInfo() {
    Init();
}

// Parameter names must match the uniforms in the fragment shaders, as the upload finds each
// uniform by its name.
void CImageFilterInfo::Init() {
    // Names are matched exactly, misspellings included: stored filter chains use them.
    m_vectorAlgorithms = {
        Entry(IMAGE_ALGORITHM_NEGATIVE, "Negative", {}),
        Entry(IMAGE_ALGORITHM_GRAYSCALE, "Grayscale", {}),
        Entry(IMAGE_ALGORITHM_BRIGHTNESS, "Brightness", {FloatParam("brightness", 0.0f, -1.0f, 1.0f)}),
        Entry(IMAGE_ALGORITHM_CONTRAST, "Contrast", {FloatParam("contrast", 1.0f, 0.0f, 2.0f)}),
        Entry(IMAGE_ALGORITHM_EXPOSURE, "Exposure", {FloatParam("exposure", 0.0f, -1.0f, 1.5f)}),
        Entry(IMAGE_ALGORITHM_GAMMA, "Gamma", {FloatParam("gamma", 1.0f, 0.5f, 1.5f)}),
        Entry(IMAGE_ALGORITHM_HIGHLIGHT_SHADOW, "HighlightShadow",
              {FloatParam("shadows", 0.0f, -1.0f, 1.0f), FloatParam("highlights", 1.0f, 0.0f, 2.0f)}),
        Entry(IMAGE_ALGORITHM_HUE, "Hue", {FloatParam("hueAdjust", 1.5707963f, 0.0f, 6.2831850f)}),
        Entry(IMAGE_ALGORITHM_HAZE, "Haze",
              {FloatParam("distance", 0.2f, 0.0f, 1.0f), FloatParam("slope", 0.0f, -1.0f, 1.0f)}),
        // The input maximum has a name of its own so that it reaches its own uniform.
        Entry(IMAGE_ALGORITHM_LEVELS, "Levels",
              {ColorParam("min", 0, 0, 0), ColorParam("mid", 128, 128, 128), ColorParam("maxInput", 255, 255, 255),
               ColorParam("minOutput", 0, 0, 0), ColorParam("maxOutput", 255, 255, 255)}),
        Entry(IMAGE_ALGORITHM_MONOCHROME, "MonoChrome",
              {FloatParam("intensity", 1.0f, 0.0f, 2.0f), ColorParam("filterColor", 160, 128, 80)}),
        Entry(IMAGE_ALGORITHM_OPACITY, "Opactiy", {}),
        Entry(IMAGE_ALGORITHM_RGB, "RGBFilter",
              {FloatParam("red", 1.0f, 0.0f, 2.0f), FloatParam("green", 1.0f, 0.0f, 2.0f),
               FloatParam("blue", 1.0f, 0.0f, 2.0f)}),
        Entry(IMAGE_ALGORITHM_PIXELLATE_POSITION, "PixellatePosition", {}),
        Entry(IMAGE_ALGORITHM_SATURATION, "Saturation", {FloatParam("saturation", 0.5f, 0.0f, 1.0f)}),
        Entry(IMAGE_ALGORITHM_WHITE_BALANCE, "WhiteBallance",
              {FloatParam("temperature", 5000.0f, 1000.0f, 8000.0f), FloatParam("tint", 0.0f, -1.0f, 1.0f)}),
        Entry(IMAGE_ALGORITHM_BULGE_DISTORTION, "BulgeDistortion",
              {FloatParam("aspectRatio", 1.0f, 0.0f, 2.0f), FloatParam("radius", 0.5f, 0.0f, 1.0f),
               FloatParam("scale", 1.0f, 0.0f, 2.0f)}),
        Entry(IMAGE_ALGORITHM_CROSS_HATCH, "CrossHatch",
              {FloatParam("crossHatchSpacing", 0.03f, 0.005f, 0.1f), FloatParam("lineWidth", 0.003f, 0.00005f, 0.01f)}),
        Entry(IMAGE_ALGORITHM_HALF_TONE, "HalfTone",
              {FloatParam("fractionalWidthOfPixel", 1.0f, 0.0f, 2.0f), FloatParam("aspectRatio", 1.0f, 0.0f, 2.0f),
               FloatParam("dotScaling", 1.0f, 0.0f, 2.0f)}),
    };
}

// The pointer leads into the catalogue itself and stays good because the list is not changed after
// Init.
const _structAlgorithmItem* CImageFilterInfo::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_vectorAlgorithms[index];
}

// "Levels" has five colours of its own and so gives 6; a filter without parameters of its own
// gives 1.
int CImageFilterInfo::GetParamCount(int index) const {
    const _structAlgorithmItem* item = GetItemAt(index);
    return item ? static_cast<int>(item->vectorParam.size()) : -1;
}

// Searches by id, not by position. The caller gets a copy whose values it may change freely; when
// -1 is returned, item is untouched.
int CImageFilterInfo::GetAlogorithmItem(int algorithm, _structAlgorithmItem& item) const {
    for (const _structAlgorithmItem& entry : m_vectorAlgorithms) {
        if (entry.nAlgorithm == algorithm) {
            item = entry;
            return 0;
        }
    }
    return -1;
}

// The match is exact, case included: "MonoChrome" is found, "Monochrome" is not.
int CImageFilterInfo::GetAlgorithmFromName(const std::string& name, int& index) const {
    for (size_t i = 0; i < m_vectorAlgorithms.size(); ++i) {
        if (m_vectorAlgorithms[i].Name == name) {
            index = static_cast<int>(i);
            return m_vectorAlgorithms[i].nAlgorithm;
        }
    }
    return -1;
}

// Compares type, name and current value; flags, default and limits play no part.
bool CImageFilterInfo::IsUnivariableEqual(const UNI_VARIABLE& a, const UNI_VARIABLE& b) {
    if (a.nType != b.nType) return false;
    if (strncmp(a.szName, b.szName, sizeof(a.szName)) != 0) return false;
    switch (a.nType) {
        case VARIABLE_TYPE_INT:
        case VARIABLE_TYPE_RGBA:
        case VARIABLE_TYPE_RGB:
            // An int is compared through the same four bytes as a colour, which gives the same
            // answer as comparing the ints.
            return a.Value.uColor == b.Value.uColor;
        case VARIABLE_TYPE_FLOAT:
            // The tolerance matters only for small values. From 1.0 upwards neighbouring floats
            // lie more than 1e-7 apart, so a temperature of 5000 equals only itself.
            return std::fabs(a.Value.fValue - b.Value.fValue) <= 1e-7f;
        default:
            assert(false && "text parameters are never compared");
            return strncmp(a.Value.szValue, b.Value.szValue, sizeof(a.Value.szValue)) == 0;
    }
}

// Parameters are compared pair by pair in their order, so the same ones in another order count as
// different. Name and Type are not looked at.
bool CImageFilterInfo::IsAlgorithmEqual(const _structAlgorithmItem& a, const _structAlgorithmItem& b) {
    if (a.nAlgorithm != b.nAlgorithm) return false;
    // Items of one algorithm are expected to have lists of equal length; the test after the
    // assertion keeps the loop inside both lists when assertions are off.
    assert(a.vectorParam.size() == b.vectorParam.size());
    if (a.vectorParam.size() != b.vectorParam.size()) return false;
    for (size_t i = 0; i < a.vectorParam.size(); ++i) {
        if (!IsUnivariableEqual(a.vectorParam[i], b.vectorParam[i])) return false;
    }
    return true;
}
