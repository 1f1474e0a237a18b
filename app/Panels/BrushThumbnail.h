#pragma once

#include <string>

namespace cocos2d {
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

// The brushes the panels offer, checked against the brush package: a
// thumbnail button per brush name, disabled (and logged once) for a name
// that the package lacks.
namespace BrushThumbnail {

// True when the brush package opens and has the entry "<name>.bru" as a
// loadable brush. Opens the package of the resources when none is open;
// answers are remembered per name.
bool isAvailable(const std::string& name);

// The thumbnail image of a brush, "<name>_prev.png".
std::string imageName(const std::string& name);

// An autoreleased button on the brush's thumbnail stretched to side x side
// (on a neutral face when the thumbnail is missing), disabled when the
// brush is not available; null only when no face can be loaded at all.
cocos2d::extension::CCControlButton* button(const std::string& name, float side);

}  // namespace BrushThumbnail
