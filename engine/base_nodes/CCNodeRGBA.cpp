/*
 * Keeps two values each for opacity and colour: the one set on the node and the displayed one,
 * which is that value combined with the parent's. A setter stores both, then, if that cascade flag
 * is on, recomputes the displayed value from the parent and hands it down to the children.
 */
#include "base_nodes/CCNodeRGBA.h"

#include "base_nodes/ccColorCascade.h"

NS_CC_BEGIN

CCNodeRGBA::CCNodeRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(ccWHITE)
    , _realColor(ccWHITE)
    , _cascadeColorEnabled(false)
    , _cascadeOpacityEnabled(false)
{
}

CCNodeRGBA::~CCNodeRGBA()
{
}

bool CCNodeRGBA::init()
{
    if (!CCNode::init())
    {
        return false;
    }
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccWHITE;
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

GLubyte CCNodeRGBA::getOpacity(void)
{
    return _realOpacity;
}

GLubyte CCNodeRGBA::getDisplayedOpacity(void)
{
    return _displayedOpacity;
}

void CCNodeRGBA::setOpacity(GLubyte opacity)
{
    ccCascadeStore(&_realOpacity, opacity);
    ccCascadeStore(&_displayedOpacity, opacity);

    if (_cascadeOpacityEnabled)
    {
        updateDisplayedOpacity(ccCascadeParentOpacity(m_pParent));
    }
}

// The node's own flag only gates passing the result on; the parent's opacity is applied here even
// when that flag is off.
void CCNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity)
{
    ccCascadeStore(&_displayedOpacity, ccCascadeMultiply(_realOpacity, parentOpacity));

    if (_cascadeOpacityEnabled)
    {
        ccCascadeOpacityToChildren(m_pChildren, _displayedOpacity);
    }
}

bool CCNodeRGBA::isCascadeOpacityEnabled(void)
{
    return _cascadeOpacityEnabled;
}

// Only stores the flag: displayed values stay as they are until the next setOpacity or
// updateDisplayedOpacity.
void CCNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
}

const ccColor3B& CCNodeRGBA::getColor(void)
{
    return _realColor;
}

// The reference is to the member itself, so a caller that needs the old colour after a change must
// copy it.
const ccColor3B& CCNodeRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCNodeRGBA::setColor(const ccColor3B& color)
{
    ccCascadeStore(&_realColor, color);
    ccCascadeStore(&_displayedColor, color);

    if (_cascadeColorEnabled)
    {
        updateDisplayedColor(ccCascadeParentColor(m_pParent));
    }
}

// Starts from the real colour, not the displayed one, so repeated calls do not compound.
void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    ccCascadeStore(&_displayedColor, ccCascadeMultiply(_realColor, parentColor));

    if (_cascadeColorEnabled)
    {
        ccCascadeColorToChildren(m_pChildren, _displayedColor);
    }
}

bool CCNodeRGBA::isCascadeColorEnabled(void)
{
    return _cascadeColorEnabled;
}

void CCNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    _cascadeColorEnabled = cascadeColorEnabled;
}

NS_CC_END
