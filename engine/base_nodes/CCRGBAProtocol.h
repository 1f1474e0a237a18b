#ifndef CC_RGBA_PROTOCOL_H
#define CC_RGBA_PROTOCOL_H

#include "ccTypes.h"

NS_CC_BEGIN

// Everything with a colour and an opacity. The real values are the node's
// own; the displayed ones are the real values multiplied by what a
// cascading parent passes down. Fade and tint actions reach nodes through
// this interface only.
class CC_DLL CCRGBAProtocol
{
public:
    virtual ~CCRGBAProtocol() {}

    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor(void) = 0;
    virtual const ccColor3B& getDisplayedColor(void) = 0;
    virtual GLubyte getDisplayedOpacity(void) = 0;
    virtual GLubyte getOpacity(void) = 0;
    virtual void setOpacity(GLubyte opacity) = 0;

    // Asks the node to premultiply its colour by its opacity when drawing.
    virtual void setOpacityModifyRGB(bool bValue) = 0;
    virtual bool isOpacityModifyRGB(void) = 0;

    virtual bool isCascadeColorEnabled(void) = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    // Recomputes the displayed colour from the parent's displayed colour.
    virtual void updateDisplayedColor(const ccColor3B& color) = 0;

    virtual bool isCascadeOpacityEnabled(void) = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    // Recomputes the displayed opacity from the parent's displayed opacity.
    virtual void updateDisplayedOpacity(GLubyte opacity) = 0;
};

NS_CC_END

#endif // CC_RGBA_PROTOCOL_H
