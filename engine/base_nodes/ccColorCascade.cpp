/*
 * Works out the displayed colours and opacities of a node tree. The parent helpers supply the
 * factor a node inherits, the multiply helpers scale a real value by it, the store helpers keep
 * the result, and the child helpers push a displayed value one level down. Nothing is remembered
 * here between calls.
 */
#include "base_nodes/ccColorCascade.h"

#include "base_nodes/CCNode.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "cocoa/CCArray.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

GLubyte ccCascadeMultiply(GLubyte value, GLubyte parent)
{
    // The product is an int of at most 65025, so nothing is lost before the division. 255 leaves
    // the value unchanged; 128 by 128 gives 64.25, stored as 64.
    return (GLubyte)(value * parent / 255.0);
}

ccColor3B ccCascadeMultiply(const ccColor3B& value, const ccColor3B& parent)
{
    ccColor3B c;
    c.r = (GLubyte)(value.r * parent.r / 255.0);
    c.g = (GLubyte)(value.g * parent.g / 255.0);
    c.b = (GLubyte)(value.b * parent.b / 255.0);
    return c;
}

void ccCascadeStore(GLubyte* pStored, GLubyte value)
{
    if (*pStored != value)
    {
        *pStored = value;
        ccRequestFrame();
    }
}

void ccCascadeStore(ccColor3B* pStored, const ccColor3B& value)
{
    if (pStored->r != value.r || pStored->g != value.g || pStored->b != value.b)
    {
        *pStored = value;
        ccRequestFrame();
    }
}

GLubyte ccCascadeParentOpacity(CCNode* pParent)
{
    // A null parent casts to null too, so a node without one gets the neutral 255.
    CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(pParent);
    if (pRGBA && pRGBA->isCascadeOpacityEnabled())
    {
        return pRGBA->getDisplayedOpacity();
    }
    return 255;
}

ccColor3B ccCascadeParentColor(CCNode* pParent)
{
    CCRGBAProtocol* pRGBA = dynamic_cast<CCRGBAProtocol*>(pParent);
    if (pRGBA && pRGBA->isCascadeColorEnabled())
    {
        return pRGBA->getDisplayedColor();
    }
    return ccWHITE;
}

void ccCascadeOpacityToChildren(CCArray* pChildren, GLubyte displayedOpacity)
{
    CCObject* pObj = 0;
    CCARRAY_FOREACH(pChildren, pObj)
    {
        CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(pObj);
        if (item)
        {
            item->updateDisplayedOpacity(displayedOpacity);
        }
    }
}

void ccCascadeColorToChildren(CCArray* pChildren, const ccColor3B& displayedColor)
{
    CCObject* pObj = 0;
    CCARRAY_FOREACH(pChildren, pObj)
    {
        CCRGBAProtocol* item = dynamic_cast<CCRGBAProtocol*>(pObj);
        if (item)
        {
            item->updateDisplayedColor(displayedColor);
        }
    }
}

NS_CC_END
