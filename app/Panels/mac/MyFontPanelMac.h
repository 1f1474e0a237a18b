#pragma once

#include <memory>

class FontPanelMac;

// Opens the system font chooser for the text bar: picked fonts reach
// "notificationTextFontChanged" for as long as the owner keeps this object.
class MyFontPanelMac
{
public:
    MyFontPanelMac();
    virtual ~MyFontPanelMac();
    MyFontPanelMac(const MyFontPanelMac&) = delete;
    MyFontPanelMac& operator=(const MyFontPanelMac&) = delete;

    FontPanelMac* getFontPanel() { return m_pFontPanel.get(); }

private:
    std::unique_ptr<FontPanelMac> m_pFontPanel;
};
