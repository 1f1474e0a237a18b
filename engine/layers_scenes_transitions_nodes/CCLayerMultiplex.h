#ifndef CC_LAYER_MULTIPLEX_H
#define CC_LAYER_MULTIPLEX_H

#include <cstdarg>

#include "layers_scenes_transitions_nodes/CCLayer.h"

NS_CC_BEGIN

// Holds several layers and shows one of them as its only child.
class CC_DLL CCLayerMultiplex : public CCLayer
{
public:
    CCLayerMultiplex();
    virtual ~CCLayerMultiplex();

    // No layer list yet: addLayer starts one.
    static CCLayerMultiplex* create();
    // A null-terminated list of layers; the first is shown.
    static CCLayerMultiplex* create(CCLayer* layer, ...) CC_REQUIRES_NULL_TERMINATION;
    static CCLayerMultiplex* createWithLayer(CCLayer* layer);
    static CCLayerMultiplex* createWithArray(CCArray* arrayOfLayers);

    bool initWithLayers(CCLayer* layer, va_list params);
    bool initWithArray(CCArray* arrayOfLayers);

    // Appended to the list; shown only when switched to.
    void addLayer(CCLayer* layer);

    // Removes the shown layer (with cleanup) and shows layer n. An index
    // past the list, or a slot emptied by switchToAndReleaseMe, is ignored.
    void switchTo(unsigned int n);
    // The same, and the outgoing layer leaves the list.
    void switchToAndReleaseMe(unsigned int n);

protected:
    bool canSwitchTo(unsigned int n);

    unsigned int m_nEnabledLayer;
    CCArray* m_pLayers;
};

NS_CC_END

#endif // CC_LAYER_MULTIPLEX_H
