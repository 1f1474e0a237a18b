/*
 * Opens the shared colour chooser, then gives its panel the sender tag.
 */
#include "MyColorPanelMac.h"

#include "ColorPanelMac.h"

MyColorPanelMac::MyColorPanelMac(int senderTag)
    : m_pColorPanel(new ColorPanelMac())
{
    m_pColorPanel->initData();
    m_pColorPanel->setColorStyle(senderTag);
}

MyColorPanelMac::~MyColorPanelMac() = default;
