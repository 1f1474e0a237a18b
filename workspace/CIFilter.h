#pragma once
#include "CIImage.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Our stand-in for a Core Image filter: made by its Core Image name, an input
// image under "inputImage" and float inputs under their keys, each with the
// filter's own default. The output is computed when asked for; the formulas
// are in CIBlurKernels.h, CIColorKernels.h and CIPhotoEffects.cpp.
class CIFilter {
public:
    // Null for a name this platform does not know.
    static std::unique_ptr<CIFilter> filterWithName(const std::string& name);

    const std::string& name() const { return m_name; }
    void setInputImage(CIImageRef image) { m_input = std::move(image); }
    const CIImageRef& inputImage() const { return m_input; }

    // Every input but the image back to the filter's own default.
    void setDefaults();
    // False when the filter has no such input.
    bool setValue(const std::string& key, float value);
    // 0 for an input the filter does not have.
    float valueForKey(const std::string& key) const;
    std::vector<std::string> inputKeys() const;

    // The filtered image, in the input's frame; null without an input image
    // or when stop was set while it was computed.
    CIImageRef outputImage(const std::atomic<bool>* stop = nullptr) const;
    // The output once: the filter gives up its input and, when nothing else
    // holds that image or its pixels, may compute over them in place.
    CIImageRef takeOutputImage(const std::atomic<bool>* stop = nullptr);
    // How many pixels of context each output pixel needs with the current
    // inputs (0 for colour filters).
    int contextMargin() const;

    struct Definition;  // one row of the table in CIFilter.cpp

private:
    explicit CIFilter(const Definition& definition);
    CIImageRef compute(const CIImageRef& input, bool inPlace, const std::atomic<bool>* stop) const;

    const Definition& m_definition;
    std::string m_name;
    CIImageRef m_input;
    std::vector<std::pair<std::string, float>> m_values;
};
