#pragma once

#include <memory>

class ColorPanelMac;

// Opens the system colour chooser for a control of a bar: picked colours
// reach the notification of the sender tag (see ColorPanelMac) for as long
// as the owner keeps this object.
class MyColorPanelMac
{
public:
    explicit MyColorPanelMac(int senderTag);
    ~MyColorPanelMac();
    MyColorPanelMac(const MyColorPanelMac&) = delete;
    MyColorPanelMac& operator=(const MyColorPanelMac&) = delete;

    ColorPanelMac* getColorPanel() { return m_pColorPanel.get(); }

private:
    std::unique_ptr<ColorPanelMac> m_pColorPanel;
};
