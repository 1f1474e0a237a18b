/*
 * Finds out by a trial load whether a name is a brush of the package, and builds thumbnail buttons
 * on the answer. button() asks isAvailable() first, and the remembered answer spares later buttons
 * of the same name another load.
 */
#include "BrushThumbnail.h"

#include <map>

#include "BrushNameList.h"
#include "KitImages.h"
#include "STVPaint.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "platform/CCCommon.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace BrushThumbnail {

bool isAvailable(const std::string& name)
{
    // Both answers are kept until the program ends, so a package changed in the meantime is not
    // noticed.
    static std::map<std::string, bool> s_known;
    const auto known = s_known.find(name);
    if (known != s_known.end())
    {
        return known->second;
    }
    bool available = false;
    if (BrushNameList::isValidName(name))
    {
        // A package that is already open stays open.
        STV_Init(BrushNameList::resourceFile("brush.dat").c_str());
        if (Brush* brush = STV_CreateBrushFromPackage(nullptr, (name + ".bru").c_str()))
        {
            STV_DestroyBursh(nullptr, brush);
            available = true;
        }
    }
    if (!available)
    {
        CCLog("Brushes: \"%s\" is not a brush of the brush package; it is shown disabled",
              name.substr(0, BrushNameList::kMaxNameLength + 1).c_str());
    }
    s_known[name] = available;
    return available;
}

std::string imageName(const std::string& name)
{
    return name + "_prev.png";
}

CCControlButton* button(const std::string& name, float side)
{
    const bool available = isAvailable(name);
    // An unavailable brush goes straight to the neutral face. An available brush without a
    // thumbnail gets that face too, but its button stays enabled.
    CCScale9Sprite* face = available ? KitImages::nineSlice(imageName(name).c_str()) : nullptr;
    if (!face)
    {
        face = KitImages::nineSlice("brush_missing.png");
    }
    CCControlButton* result = face ? CCControlButton::create(face) : nullptr;
    if (!result)
    {
        return nullptr;
    }
    result->setPreferredSize(CCSize(side, side));
    if (!available)
    {
        result->setEnabled(false);
        result->setOpacity(128);
    }
    return result;
}

} // namespace BrushThumbnail
