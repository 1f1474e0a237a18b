/*
 * Points the shared font chooser at a panel it owns.
 */
#include "MyFontPanelMac.h"

#include "FontPanelMac.h"

MyFontPanelMac::MyFontPanelMac()
    : m_pFontPanel(new FontPanelMac())
{
    m_pFontPanel->initData();
}

MyFontPanelMac::~MyFontPanelMac() = default;
