/*
 * Gives a layer a colour and an opacity of its own, each held as a set value and a displayed
 * value. Callers change the set values, while the updateDisplayed methods bring in a parent's
 * value and alter only the displayed ones.
 */
#ifndef CC_LAYER_RGBA_H
#define CC_LAYER_RGBA_H

#include "base_nodes/CCRGBAProtocol.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

NS_CC_BEGIN

// A layer with a colour and an opacity that cascade exactly as those of
// CCNodeRGBA.
class CC_DLL CCLayerRGBA : public CCLayer, public CCRGBAProtocol
{
public:
    CCLayerRGBA();
    virtual ~CCLayerRGBA();

    virtual bool init();
    static CCLayerRGBA* create(void);

    virtual GLubyte getOpacity();
    virtual GLubyte getDisplayedOpacity();
    virtual void setOpacity(GLubyte opacity);
    // Takes the opacity the parent displays, not a new opacity for this layer.
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual bool isCascadeOpacityEnabled();
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);

    virtual const ccColor3B& getColor();
    virtual const ccColor3B& getDisplayedColor();
    virtual void setColor(const ccColor3B& color);
    virtual void updateDisplayedColor(const ccColor3B& parentColor);
    virtual bool isCascadeColorEnabled();
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);

    // The request is ignored and the getter below answers false, unless a subclass overrides them.
    virtual void setOpacityModifyRGB(bool bValue) { CC_UNUSED_PARAM(bValue); }
    virtual bool isOpacityModifyRGB() { return false; }

protected:
    // Subclasses should draw with the displayed values; the real ones lack the parent's share.
    GLubyte _displayedOpacity;
    GLubyte _realOpacity;
    ccColor3B _displayedColor;
    ccColor3B _realColor;
    bool _cascadeOpacityEnabled;
    bool _cascadeColorEnabled;
};

NS_CC_END

#endif // CC_LAYER_RGBA_H
