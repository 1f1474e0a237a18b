/*
 * Looks up a filter by name in a fixed table and runs it on an input image. Each table row pairs
 * default inputs with one function that computes the pixels and one that tells the context margin;
 * a CIFilter refers to its row and keeps its own copy of the inputs. Both output methods end in
 * compute, which calls the row's function and wraps the pixels in a new image with the input's
 * origin and frame size. They differ in whether the filter keeps its input, and so in whether the
 * pixels may be overwritten.
 */
#include "CIFilter.h"

#include "CIBlurKernels.h"
#include "CIColorKernels.h"
#include "CIPhotoEffects.h"

#include <cstring>

namespace {

using Values = std::vector<std::pair<std::string, float>>;

// Linear search over a handful of entries; comparing a std::string with key compares text, not
// pointers. A missing key reads as 0, so a misspelt key in the table below goes unnoticed.
float valueOf(const Values& values, const char* key) {
    for (const auto& [k, v] : values)
        if (k == key)
            return v;
    return 0.0f;
}

}  // namespace

// One kind of filter. Both functions are plain pointers, so the lambdas in the table can capture
// nothing: all they need must come through the image and the values.
struct CIFilter::Definition {
    const char* name;
    // The keys listed here are the only ones setValue accepts, and their order is the order of
    // inputKeys.
    std::vector<std::pair<std::string, float>> defaults; // the filter's own defaults
    // inPlace permits, but does not oblige, the function to write over the pixels of in. An empty
    // result means that stop was set.
    cv::Mat (*apply)(const CIImage& in, const Values& v, const std::atomic<bool>* stop, bool inPlace);
    int (*margin)(const Values& v);
};

namespace {

// For filters whose result pixel reads no neighbours, so a tile can be computed without
// surroundings.
int noMargin(const Values&) { return 0; }

cv::Mat effect(const CIImage& in, cikernels::PhotoEffect e, const std::atomic<bool>* stop, bool own) {
    return cikernels::photoEffect(in.pixels(), e, stop, own);
}

// Core Image's own defaults, which a new filter starts from (the catalogue's
// defaults only seed the slider).
const std::vector<CIFilter::Definition>& definitions() {
    using namespace cikernels;
    // Built on the first call and never changed after: each CIFilter holds a reference to its row,
    // which a growing vector would invalidate.
    static const std::vector<CIFilter::Definition> table = {
        {"CIDiscBlur", {{"inputRadius", 8.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool) {
             // discBlur has no in-place mode, so the last argument stays unnamed and the result
             // goes to other pixels than the input's, unless the image is unchanged.
             return discBlur(in.pixels(), valueOf(v, "inputRadius"), s);
         },
         [](const Values& v) { return discBlurMargin(valueOf(v, "inputRadius")); }},
        {"CIGaussianBlur", {{"inputRadius", 10.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             return gaussianBlur(in.pixels(), valueOf(v, "inputRadius"), s, own);
         },
         [](const Values& v) { return gaussianBlurMargin(valueOf(v, "inputRadius")); }},
        {"CIBoxBlur", {{"inputRadius", 10.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool) {
             return boxBlur(in.pixels(), valueOf(v, "inputRadius"), s);
         },
         [](const Values& v) { return boxBlurMargin(valueOf(v, "inputRadius")); }},
        {"CIMotionBlur", {{"inputRadius", 20.0f}, {"inputAngle", 0.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool) {
             // The angle reaches the kernel but not the margin below, so turning the blur never
             // changes the context a tile needs.
             return motionBlur(in.pixels(), valueOf(v, "inputRadius"), valueOf(v, "inputAngle"), s);
         },
         [](const Values& v) { return motionBlurMargin(valueOf(v, "inputRadius")); }},
        {"CIColorControls", {{"inputSaturation", 1.0f}, {"inputBrightness", 0.0f}, {"inputContrast", 1.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             // The defaults 1, 0, 1 make the formula return each colour as it was, up to rounding.
             return colorControls(in.pixels(), valueOf(v, "inputSaturation"),
                                  valueOf(v, "inputBrightness"), valueOf(v, "inputContrast"), s, own);
         },
         noMargin},
        {"CIExposureAdjust", {{"inputEV", 0.5f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             // The default of 0.5 multiplies colours by 2^0.5, about 1.41, so a new filter already
             // brightens.
             return exposureAdjust(in.pixels(), valueOf(v, "inputEV"), s, own);
         },
         noMargin},
        {"CIGammaAdjust", {{"inputPower", 0.75f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             // A power below 1 lightens: at the default 0.75 a channel of 0.5 becomes about 0.59.
             return gammaAdjust(in.pixels(), valueOf(v, "inputPower"), s, own);
         },
         noMargin},
        {"CIHueAdjust", {{"inputAngle", 0.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             return hueAdjust(in.pixels(), valueOf(v, "inputAngle"), s, own);
         },
         noMargin},
        {"CIVibrance", {{"inputAmount", 0.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             return vibrance(in.pixels(), valueOf(v, "inputAmount"), s, own);
         },
         noMargin},
        {"CIColorInvert", {},
         [](const CIImage& in, const Values&, const std::atomic<bool>* s, bool own) {
             // A row without inputs leaves the values unnamed; setValue returns false for every
             // key of such a filter.
             return colorInvert(in.pixels(), s, own);
         },
         noMargin},
        {"CIColorPosterize", {{"inputLevels", 6.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             return colorPosterize(in.pixels(), valueOf(v, "inputLevels"), s, own);
         },
         noMargin},
        {"CIPhotoEffectChrome", {},
         [](const CIImage& in, const Values&, const std::atomic<bool>* s, bool own) {
             return effect(in, PhotoEffect::Chrome, s, own);
         },
         noMargin},
        {"CIPhotoEffectFade", {},
         [](const CIImage& in, const Values&, const std::atomic<bool>* s, bool own) {
             return effect(in, PhotoEffect::Fade, s, own);
         },
         noMargin},
        {"CIPhotoEffectInstant", {},
         [](const CIImage& in, const Values&, const std::atomic<bool>* s, bool own) {
             return effect(in, PhotoEffect::Instant, s, own);
         },
         noMargin},
        {"CIPhotoEffectMono", {},
         [](const CIImage& in, const Values&, const std::atomic<bool>* s, bool own) {
             return effect(in, PhotoEffect::Mono, s, own);
         },
         noMargin},
        {"CIPhotoEffectProcess", {},
         [](const CIImage& in, const Values&, const std::atomic<bool>* s, bool own) {
             return effect(in, PhotoEffect::Process, s, own);
         },
         noMargin},
        {"CIPhotoEffectTransfer", {},
         [](const CIImage& in, const Values&, const std::atomic<bool>* s, bool own) {
             return effect(in, PhotoEffect::Transfer, s, own);
         },
         noMargin},
        {"CISepiaTone", {{"inputIntensity", 1.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             return sepiaTone(in.pixels(), valueOf(v, "inputIntensity"), s, own);
         },
         noMargin},
        {"CIVignette", {{"inputRadius", 1.0f}, {"inputIntensity", 0.0f}},
         [](const CIImage& in, const Values& v, const std::atomic<bool>* s, bool own) {
             // Besides pixels, this row needs the image's place in the whole picture, so a tile
             // must carry the right origin and frame size.
             return vignette(in.pixels(), in.origin(), in.frameSize(), valueOf(v, "inputRadius"),
                             valueOf(v, "inputIntensity"), s, own);
         },
         noMargin},
    };
    return table;
}

}  // namespace

// The name must match exactly, including case. The constructor is private, which rules out
// make_unique and is why new appears here.
std::unique_ptr<CIFilter> CIFilter::filterWithName(const std::string& name) {
    for (const Definition& d : definitions())
        if (name == d.name)
            return std::unique_ptr<CIFilter>(new CIFilter(d));
    return nullptr;
}

// The defaults are copied, so setting a value on one filter affects neither the table nor other
// filters.
CIFilter::CIFilter(const Definition& definition)
    : m_definition(definition), m_name(definition.name), m_values(definition.defaults) {}

void CIFilter::setDefaults() { m_values = m_definition.defaults; }

// Changes existing inputs only and never adds a key. The value is stored without a range check.
bool CIFilter::setValue(const std::string& key, float value) {
    for (auto& [k, v] : m_values) {
        if (k == key) {
            v = value;
            return true;
        }
    }
    return false;
}

float CIFilter::valueForKey(const std::string& key) const { return valueOf(m_values, key.c_str()); }

std::vector<std::string> CIFilter::inputKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m_values)
        keys.push_back(k);
    return keys;
}

// Keeps the input and therefore never works in place. Nothing is cached: each call computes anew
// with the current values.
CIImageRef CIFilter::outputImage(const std::atomic<bool>* stop) const {
    return compute(m_input, false, stop);
}

CIImageRef CIFilter::takeOutputImage(const std::atomic<bool>* stop) {
    // Moving instead of copying adds no reference, so use_count can still be 1. It also leaves the
    // filter without input: a second call returns null until setInputImage is called again.
    CIImageRef input = std::move(m_input);
    // Nothing else may see the pixels: not another reference to the image,
    // nor another image sharing its pixels.
    const bool alone = input && input.use_count() == 1 && input->pixels().u &&
                       input->pixels().u->refcount == 1;
    // A stop during in-place work can leave the pixels half changed, which is harmless to others
    // since only this local reference held them.
    return compute(input, alone, stop);
}

CIImageRef CIFilter::compute(const CIImageRef& input, bool inPlace, const std::atomic<bool>* stop) const {
    if (!input)
        return nullptr;
    // Handled before the kernel runs, because an empty Mat from apply is read below as a stop. An
    // empty input thus gives an empty image, not null.
    if (input->pixels().empty())
        return CIImage::create(cv::Mat(), input->origin(), input->frameSize());
    cv::Mat out = m_definition.apply(*input, m_values, stop, inPlace);
    if (out.empty())
        return nullptr;  // stopped
    return CIImage::create(std::move(out), input->origin(), input->frameSize());
}

// Depends on the current values, so it has to be asked again after setValue changes a radius.
int CIFilter::contextMargin() const { return m_definition.margin(m_values); }
