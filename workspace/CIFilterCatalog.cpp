/*
 * Holds the list of filters offered to the user, with names, slider ranges and defaults, and
 * drives a CIFilter through an opaque handle. Filters and parameters are addressed by their
 * position in the list; param turns such a pair into an entry whose key is what CIFilter
 * understands. A handle is created for an image, modified, asked for its output and finally
 * destroyed. TakeOutImage uses up the input, after which parameter and output calls on that handle
 * do nothing or return zero or null.
 */
#include "CIFilterCatalog.h"

#include "CIFilter.h"

#include <cmath>
#include <cstring>

namespace {

// Short form of a parameter, so that Init can list one as a brace list; makeVariable expands it.
struct Param {
    const char* name;
    const char* key;
    float defaultValue, minValue, maxValue;
    bool effectByScale;
};

AUNI_VARIABLE makeVariable(const Param& p) {
    AUNI_VARIABLE v;
    // Zeroing first guarantees the terminators: strncpy fills at most all but the last byte, so a
    // longer text is cut and still ends in zero.
    std::memset(&v, 0, sizeof v);
    std::strncpy(v.name, p.name, sizeof v.name - 1);
    std::strncpy(v.key, p.key, sizeof v.key - 1);
    // Type 1 marks a value held in the float member; the functions below check it before reading
    // f.
    v.type = 1;
    // 7 = 1 + 2 + 4, the bits the getters test: 1 for the default, 2 for the maximum, 4 for the
    // minimum.
    v.flags = 7;
    v.value.f = p.defaultValue;
    v.defaultValue.f = p.defaultValue;
    v.maxValue.f = p.maxValue;
    v.minValue.f = p.minValue;
    v.effectByScale = p.effectByScale;
    return v;
}

// The parameter, or null when an index is outside the catalogue.
const AUNI_VARIABLE* param(int filterIndex, int paraIndex) {
    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    if (filterIndex < 0 || filterIndex >= int(items.size()))
        return nullptr;
    const auto& params = items[filterIndex].vectorParam;
    if (paraIndex < 0 || paraIndex >= int(params.size()))
        return nullptr;
    // Points into the catalogue itself, so a name handed out from it must not be freed.
    return &params[paraIndex];
}

// Like a Core Image output, the handle's output is a recipe: it exists once
// the filter has an input image and is computed by GetOutImage.
struct CIFilterHandle {
    // Null when the index or the filter name was unknown; such a handle is still valid to pass
    // around and to destroy.
    std::unique_ptr<CIFilter> filter;
    CIImageRef output;  // the last computed output
    int index = -1;

    // Tells that an output can be computed, not that one has been.
    bool hasOutput() const { return filter && filter->inputImage(); }
};

// Built when the program loads, like the original static initialiser.
const CAImageFilterInfo& g_loaded = CAImageFilterInfo::GetImageFilterInfoInstance();

}  // namespace

CAImageFilterInfo& CAImageFilterInfo::GetImageFilterInfoInstance() {
    // A local static is built on first use, so the catalogue is ready even for a caller that runs
    // during static initialisation.
    static CAImageFilterInfo instance;
    return instance;
}

CAImageFilterInfo::CAImageFilterInfo() { Init(); }

// The order of the add calls defines the filter index, and the order inside each list the
// parameter index: filter 3 is Motion Blur and its parameter 1 the angle. Inserting an entry
// shifts all later ones. The filter name and keys must match the table in CIFilter.cpp, or the
// handle gets no filter or the value is not set.
void CAImageFilterInfo::Init() {
    auto add = [this](const char* name, const char* filterName, std::initializer_list<Param> params) {
        _AstructAlgorithmItem item;
        item.name = name;
        item.filterName = filterName;
        for (const Param& p : params)
            item.vectorParam.push_back(makeVariable(p));
        m_items.push_back(std::move(item));
    };
    // The numbers are default, minimum and maximum, followed by the effectByScale flag.
    add("Disc Blur", "CIDiscBlur", {{"Radius", "inputRadius", 8, 0, 20, true}});
    add("Gaussian Blur", "CIGaussianBlur", {{"Radius", "inputRadius", 10, 0, 20, true}});
    add("Box Blur", "CIBoxBlur", {{"Radius", "inputRadius", 10, 0, 20, true}});
    add("Motion Blur", "CIMotionBlur",
        {{"Radius", "inputRadius", 20, 0, 50, true}, {"Angle", "inputAngle", 0, 0, 360, false}});
    add("Color Controls", "CIColorControls",
        {{"Saturation", "inputSaturation", 1, 0, 2, false},
         {"Brightness", "inputBrightness", 1, 0, 2, false},
         {"Contrast", "inputContrast", 1, 0, 2, false}});
    add("Exposure Adjust", "CIExposureAdjust", {{"EV", "inputEV", 0.5f, -1, 2, false}});
    add("Gamma Adjust", "CIGammaAdjust", {{"Power", "inputPower", 0.75f, 0, 2, false}});
    add("Hue Adjust", "CIHueAdjust", {{"Angle", "inputAngle", 0, 0, 360, false}});
    add("Vibrance", "CIVibrance", {{"Angle", "inputAmount", 0, 0, 1, false}});
    add("Color Invert", "CIColorInvert", {});
    // The range starts at 0, but the kernel treats anything below 2 as 2, so the low end of the
    // slider looks the same throughout.
    add("Color Posterize", "CIColorPosterize", {{"Levels", "inputLevels", 6, 0, 12, false}});
    add("Chrome", "CIPhotoEffectChrome", {});
    add("Fade", "CIPhotoEffectFade", {});
    add("Instant", "CIPhotoEffectInstant", {});
    add("Mono", "CIPhotoEffectMono", {});
    add("Process", "CIPhotoEffectProcess", {});
    add("Transfer", "CIPhotoEffectTransfer", {});
    add("Sepia Tone", "CISepiaTone", {{"Intensity", "inputIntensity", 1, 0, 2, false}});
    // The kernel multiplies this radius by a distance measured in half diagonals, not in pixels as
    // for the blurs, and the scale flag is off.
    add("Vignette", "CIVignette",
        {{"Radius", "inputRadius", 1, 0, 2, false}, {"Intensity", "inputIntensity", 0, 0, 1, false}});
}

int GetFiltersCount() { return int(CAImageFilterInfo::GetImageFilterInfoInstance().items().size()); }

const char* GetFilterName(int filterIndex) {
    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    if (filterIndex < 0 || filterIndex >= int(items.size()))
        return nullptr;
    return items[filterIndex].name.c_str();
}

// 0 stands both for an unknown index and for a filter without parameters, such as Color Invert.
int GetFilterParaCount(int filterIndex) {
    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    if (filterIndex < 0 || filterIndex >= int(items.size()))
        return 0;
    return int(items[filterIndex].vectorParam.size());
}

const char* GetFilterParamName(int filterIndex, int paraIndex) {
    const AUNI_VARIABLE* p = param(filterIndex, paraIndex);
    return p ? p->name : nullptr;
}

// An unknown parameter also gives 0, so check the indices against the counts to tell it from a
// real 0.
float GetFilterParamMax(int filterIndex, int paraIndex) {
    const AUNI_VARIABLE* p = param(filterIndex, paraIndex);
    return p && (p->flags & 2) && p->type == 1 ? p->maxValue.f : 0.0f;
}

float GetFilterParamMin(int filterIndex, int paraIndex) {
    const AUNI_VARIABLE* p = param(filterIndex, paraIndex);
    return p && (p->flags & 4) && p->type == 1 ? p->minValue.f : 0.0f;
}

// The catalogue's default, which may differ from the value a new filter holds; GetImageFilterParm
// reads the latter.
float GetFilterParamDefault(int filterIndex, int paraIndex) {
    const AUNI_VARIABLE* p = param(filterIndex, paraIndex);
    return p && (p->flags & 1) && p->type == 1 ? p->defaultValue.f : 0.0f;
}

bool isFilterParamEffectByScale(int filterIndex, int paraIndex) {
    const AUNI_VARIABLE* p = param(filterIndex, paraIndex);
    return p && p->effectByScale;
}

// Returns a handle even for a bad index, so the caller must pass every result to
// DestroyImageFilter. The float argument is ignored.
void* CreateFilterForImage(CIImageRef image, int filterIndex, float) {
    const auto& items = CAImageFilterInfo::GetImageFilterInfoInstance().items();
    auto* handle = new CIFilterHandle;
    handle->index = filterIndex;
    if (filterIndex < 0 || filterIndex >= int(items.size()))
        return handle;
    handle->filter = CIFilter::filterWithName(items[filterIndex].filterName);
    if (!handle->filter)
        return handle;  // unknown here: no filter, no output
    handle->filter->setInputImage(std::move(image));
    // Sets CIFilter's own defaults, not the catalogue's: the brightness of Color Controls starts
    // at 0 here although its catalogue entry says 1.
    handle->filter->setDefaults();
    return handle;
}

// The cast is unchecked, so only handles from CreateFilterForImage may come here; null is
// accepted. Images already handed out live on through their own references.
void DestroyImageFilter(void* handle) { delete static_cast<CIFilterHandle*>(handle); }

// Stores the value without limiting it to the catalogue's range and computes nothing; the change
// shows in the next output call.
void ModifyImageFilterParm(void* h, int paraIndex, float value) {
    auto* handle = static_cast<CIFilterHandle*>(h);
    if (!handle || !handle->hasOutput())
        return;
    const AUNI_VARIABLE* p = param(handle->index, paraIndex);
    if (!p || p->type != 1)
        return;
    handle->filter->setValue(p->key, value);
}

float GetImageFilterParm(void* h, int paraIndex) {
    auto* handle = static_cast<CIFilterHandle*>(h);
    if (!handle || !handle->hasOutput())
        return 0.0f;
    const AUNI_VARIABLE* p = param(handle->index, paraIndex);
    if (!p || p->type != 1)
        return 0.0f;
    return handle->filter->valueForKey(p->key);
}

CIImageRef GetOutImage(void* h, const std::atomic<bool>* stop) {
    auto* handle = static_cast<CIFilterHandle*>(h);
    if (!handle || !handle->hasOutput())
        return nullptr;
    // Releasing the old result first lets its memory go before the new one is computed, if no one
    // else holds it.
    handle->output = nullptr;
    handle->output = handle->filter->outputImage(stop);
    return handle->output;
}

CIImageRef TakeOutImage(void* h, const std::atomic<bool>* stop) {
    auto* handle = static_cast<CIFilterHandle*>(h);
    if (!handle || !handle->hasOutput())
        return nullptr;
    // The last output may share the input's pixels, as with a blur of radius 0. Keeping it would
    // raise their reference count and rule out working in place.
    handle->output = nullptr;
    // The result is not stored in the handle, and a second call returns null because the input is
    // gone.
    return handle->filter->takeOutputImage(stop);
}

int GetImageFilterIndex(void* h) {
    auto* handle = static_cast<CIFilterHandle*>(h);
    return handle ? handle->index : -1;
}

// Needs the filter but no input image, so it still answers after TakeOutImage.
int GetImageFilterMargin(void* h) {
    auto* handle = static_cast<CIFilterHandle*>(h);
    return handle && handle->filter ? handle->filter->contextMargin() : 0;
}

// Compares type, name and current value; the key, range and default play no part.
bool IsUnivariableEqual(const AUNI_VARIABLE& a, const AUNI_VARIABLE& b) {
    if (a.type != b.type || std::strncmp(a.name, b.name, sizeof a.name) != 0)
        return false;
    switch (a.type) {
    case 0:
    case 3:
    case 4:
        return a.value.i == b.value.i;
    case 1:
        // The tolerance is absolute. Neighbouring floats from 1 upwards lie about 1.2e-7 or more
        // apart, so there only equal values pass, while close to 0 small differences are forgiven.
        return std::fabs(double(a.value.f) - double(b.value.f)) <= 1e-7;
    default:
        return false;  // not comparable
    }
}

// Compares parameters pairwise in order and leaves the item names out, so two items without
// parameters are equal, for example Chrome and Fade. The size check keeps the index valid for b.
bool IsAlgorithmEqual(const _AstructAlgorithmItem& a, const _AstructAlgorithmItem& b) {
    if (a.vectorParam.size() != b.vectorParam.size())
        return false;
    for (size_t i = 0; i < a.vectorParam.size(); ++i)
        if (!IsUnivariableEqual(a.vectorParam[i], b.vectorParam[i]))
            return false;
    return true;
}
