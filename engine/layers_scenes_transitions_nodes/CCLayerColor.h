#ifndef CC_LAYER_COLOR_H
#define CC_LAYER_COLOR_H

#include "base_nodes/CCBlendProtocol.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

NS_CC_BEGIN

// A solid-colour rectangle the size of its content, drawn as one triangle
// strip with a colour per corner.
class CC_DLL CCLayerColor : public CCLayerRGBA, public CCBlendProtocol
{
public:
    CCLayerColor();
    virtual ~CCLayerColor();

    // Transparent black, the window's size.
    virtual bool init();
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, GLfloat width, GLfloat height);
    static CCLayerColor* create(const ccColor4B& color);

    virtual bool initWithColor(const ccColor4B& color, GLfloat width, GLfloat height);
    virtual bool initWithColor(const ccColor4B& color);

    virtual void draw();
    virtual void setContentSize(const CCSize& var);

    void changeWidthAndHeight(GLfloat w, GLfloat h);
    void changeWidth(GLfloat w);
    void changeHeight(GLfloat h);

    virtual ccBlendFunc getBlendFunc();
    virtual void setBlendFunc(ccBlendFunc blendFunc);

    // The vertex colours follow only these setters and initWithColor, not
    // a parent's cascade.
    virtual void setColor(const ccColor3B& color);
    virtual void setOpacity(GLubyte opacity);

    virtual void setOpacityModifyRGB(bool bValue) { CC_UNUSED_PARAM(bValue); }
    virtual bool isOpacityModifyRGB(void) { return false; }

protected:
    // Every corner gets the displayed colour and opacity.
    virtual void updateColor();

    ccBlendFunc m_tBlendFunc;
    // Bottom left, bottom right, top left, top right.
    ccVertex2F m_pSquareVertices[4];
    ccColor4F m_pSquareColors[4];
};

NS_CC_END

#endif // CC_LAYER_COLOR_H
