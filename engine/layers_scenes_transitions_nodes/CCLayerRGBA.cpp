/*
 * Keeps opacity and colour twice: as set on this layer, and as displayed once a parent's value is
 * multiplied in. A setter stores both copies and, if its cascade flag is on, recomputes the
 * displayed one from the parent and passes it to the children. Opacity and colour follow the same
 * path but have separate flags.
 */
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

#include "base_nodes/ccColorCascade.h"

NS_CC_BEGIN

CCLayerRGBA::CCLayerRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(ccWHITE)
    , _realColor(ccWHITE)
    , _cascadeOpacityEnabled(false)
    , _cascadeColorEnabled(false)
{
}

CCLayerRGBA::~CCLayerRGBA()
{
}

bool CCLayerRGBA::init()
{
    if (!CCLayer::init())
    {
        return false;
    }
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

CCLayerRGBA* CCLayerRGBA::create(void)
{
    CCLayerRGBA* pRet = new CCLayerRGBA();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

GLubyte CCLayerRGBA::getOpacity()
{
    return _realOpacity;
}

GLubyte CCLayerRGBA::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCLayerRGBA::setOpacity(GLubyte opacity)
{
    ccCascadeStore(&_realOpacity, opacity);
    // With the cascade off this is final: the displayed opacity equals the set one, whatever the
    // parent shows.
    ccCascadeStore(&_displayedOpacity, opacity);

    if (_cascadeOpacityEnabled)
    {
        updateDisplayedOpacity(ccCascadeParentOpacity(m_pParent));
    }
}

void CCLayerRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // The product starts from the set opacity, not the displayed one, so repeated calls do not
    // compound.
    ccCascadeStore(&_displayedOpacity, ccCascadeMultiply(_realOpacity, parentOpacity));

    // The flag governs only the passing on to children; this layer has already taken the parent's
    // value.
    if (_cascadeOpacityEnabled)
    {
        ccCascadeOpacityToChildren(m_pChildren, _displayedOpacity);
    }
}

bool CCLayerRGBA::isCascadeOpacityEnabled()
{
    return _cascadeOpacityEnabled;
}

void CCLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    // Only the flag changes here. Displayed values stay as they are until the next setOpacity or
    // updateDisplayedOpacity.
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCLayerRGBA::getColor()
{
    return _realColor;
}

const ccColor3B& CCLayerRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCLayerRGBA::setColor(const ccColor3B& color)
{
    ccCascadeStore(&_realColor, color);
    ccCascadeStore(&_displayedColor, color);

    if (_cascadeColorEnabled)
    {
        updateDisplayedColor(ccCascadeParentColor(m_pParent));
    }
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    // The set colour is left untouched, so a parent's tint can be recomputed later from the
    // original.
    ccCascadeStore(&_displayedColor, ccCascadeMultiply(_realColor, parentColor));

    if (_cascadeColorEnabled)
    {
        ccCascadeColorToChildren(m_pChildren, _displayedColor);
    }
}

bool CCLayerRGBA::isCascadeColorEnabled()
{
    return _cascadeColorEnabled;
}

void CCLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

NS_CC_END
