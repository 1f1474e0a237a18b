// The image filters of the active layer and the filter bar that shows them.

#include "DrawView.h"

#include <cstdio>
#include <cstring>

#include "EngineNotifications.h"
#include "STVD.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

const char kNoFilter[] = "Null";
const int kColorRGBA = 3;
const int kColorRGB = 4;
const int kFloat = 1;

// An index of -1 tells the filter bar that there is no filter to show.
void postNoFilter() {
    CCDictionary* info = CCDictionary::create();
    info->setObject(CCInteger::create(-1), std::string("index"));
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationSetImageFilterBar, info);
}

std::string filterName(STVD_CONTEXT context, int layer, int index) {
    char name[512] = {};
    if (STVD_Layer_GetFilterName(context, layer, index, name) < 0) return std::string();
    // Ends the string even if the engine filled the whole buffer.
    name[sizeof name - 1] = '\0';
    return name;
}

// The catalogue index of a filter name, -1 when the catalogue has none.
int catalogueIndex(const std::string& name) {
    int index = -1;
    return STVD_GetAlgorithmFromName(name.c_str(), index) < 0 ? -1 : index;
}

}  // namespace

// Selects, replaces or removes a filter of the active layer and returns 0, or a negative value on
// failure. "Null" takes off just the last filter of the chain. A name already in the chain is only
// selected, so choosing it again keeps its parameters and adds no second copy.
int DrawView::layerChangeFilter(const std::string& name) {
    const int active = activeLayer();
    if (active < 0) return -1;
    const int count = STVD_Layer_GetImageFiltersCount(m_pContext, active);
    if (count < 0) return -1;
    if (name == kNoFilter) {
        if (count == 0) return 0;
        STVD_Layer_RemoveImageFilter(m_pContext, active, count - 1);
        STVD_StartRefreshingActiveLayer(m_pContext);
        m_nCurrentFilter = -1;
        postNoFilter();
        return 0;
    }
    // A name outside the catalogue changes nothing.
    if (catalogueIndex(name) < 0) {
        CCLog("DrawView: there is no image filter named \"%s\"", name.c_str());
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (filterName(m_pContext, active, i) != name) continue;
        m_nCurrentFilter = i;
        layerGetFilterParam(name, i);
        return 0;
    }
    // The new filter takes the last one's place; it is added first, so a
    // filter the layer refuses leaves the chain as it was.
    const int added = STVD_Layer_AddImageFilter(m_pContext, active, name.c_str());
    if (added < 0) return added;
    // The old last filter still sits at count - 1 because the new one went in behind it. With two
    // filters, adding makes three, removing index 1 leaves two, and the new one ends up at index
    // 1, which the next line stores.
    if (count > 0) STVD_Layer_RemoveImageFilter(m_pContext, active, count - 1);
    m_nCurrentFilter = STVD_Layer_GetImageFiltersCount(m_pContext, active) - 1;
    STVD_StartRefreshingActiveLayer(m_pContext);
    layerGetFilterParam(name, m_nCurrentFilter);
    return 0;
}

int DrawView::layerSetFilterParam(int index, VARIABLE_VALUE value, bool record) {
    const int active = activeLayer();
    if (active < 0) return -1;
    const int count = STVD_Layer_GetImageFiltersCount(m_pContext, active);
    // The stored index may be left over from another layer or a longer chain, so it is checked
    // against the present count before use.
    if (m_nCurrentFilter < 0 || m_nCurrentFilter >= count) return -1;
    // The chain position and the catalogue index are different numbers; the name links them, and
    // the parameter count is known only by catalogue index.
    const int entry = catalogueIndex(filterName(m_pContext, active, m_nCurrentFilter));
    if (entry < 0 || index < 0 || index >= STVD_GetParamCount(entry)) return -1;
    STVD_Layer_SetFilterParam(m_pContext, active, m_nCurrentFilter, index, value, record);
    STVD_StartRefreshingActiveLayer(m_pContext);
    return 0;
}

// Collects the parameters of one filter into a dictionary and posts it to the bar. The name finds
// the catalogue entry, which describes the parameters, while the filter argument is the position
// in the layer's chain, which holds their values.
void DrawView::layerGetFilterParam(const std::string& name, int filter) {
    const int active = activeLayer();
    const int entry = catalogueIndex(name);
    if (active < 0 || entry < 0) return;
    CCDictionary* info = CCDictionary::create();
    // The bar gets the catalogue index here, not the position in the chain.
    info->setObject(CCInteger::create(entry), std::string("index"));
    const int params = STVD_GetParamCount(entry);
    char key[64];
    for (int i = 0; i < params; ++i) {
        const UNI_VARIABLE param = STVD_GetParamInfo(entry, i);
        const VARIABLE_VALUE value = STVD_Layer_GetFilterParam(m_pContext, active, filter, i);
        if (param.nType == kColorRGBA || param.nType == kColorRGB) {
            const char* channels[3] = {"Red", "Green", "Blue"};
            for (int c = 0; c < 3; ++c) {
                std::snprintf(key, sizeof key, "paramIndex%d%s", i, channels[c]);
                // Red is the lowest byte: 0x00336699 gives Red 153, Green 102 and Blue 51, under
                // keys such as "paramIndex0Red". An alpha byte is not passed on.
                info->setObject(CCInteger::create(int((value.uColor >> (8 * c)) & 0xFF)), std::string(key));
            }
        } else if (param.nType == kFloat) {
            std::snprintf(key, sizeof key, "paramIndex%d", i);
            info->setObject(CCFloat::create(value.fValue), std::string(key));
        }
        // Posted for every parameter, so one that is neither a colour nor a float still shows up
        // by name, without a value.
        std::snprintf(key, sizeof key, "paramIndex%dName", i);
        // One byte longer than the source and zeroed, so the copy is terminated even when szName
        // fills its array to the end.
        char paramName[sizeof param.szName + 1] = {};
        std::memcpy(paramName, param.szName, sizeof param.szName);
        info->setObject(CCString::create(paramName), std::string(key));
    }
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationSetImageFilterBar, info);
}

// Brings the bar in line with the active layer by showing the last filter of its chain. No active
// layer, an empty chain and a failed count all end in the "no filter" state.
void DrawView::refreshImageFiltersBar() {
    const int active = activeLayer();
    const int count = active < 0 ? 0 : STVD_Layer_GetImageFiltersCount(m_pContext, active);
    if (count <= 0) {
        m_nCurrentFilter = -1;
        postNoFilter();
        return;
    }
    // The bar edits the filter it shows.
    m_nCurrentFilter = count - 1;
    layerGetFilterParam(filterName(m_pContext, active, count - 1), count - 1);
}
