#pragma once

#include <memory>

// The system colour chooser for the bars that need one (the text bar's font
// and edge colours, the image-filter bar's colour parameters). initData
// brings the application's one shared chooser to the front and makes this
// object the one it reports to; every colour the user then picks becomes an
// engine notification chosen by the sender tag:
//   551  "notificationTextFontColorChanged"
//   552  "notificationTextEdgeColorChanged"
//   t    "notificationSetImageFilterBarColorBtn", parameter index t - 500
// Main thread only; needs the application's widgets.
class ColorPanelMac
{
public:
    ColorPanelMac();
    ~ColorPanelMac();
    ColorPanelMac(const ColorPanelMac&) = delete;
    ColorPanelMac& operator=(const ColorPanelMac&) = delete;

    void initData();
    void setColorStyle(int senderTag);
    int getColorStyle() const { return m_nSenderTag; }
    // A colour picked in the chooser, components 0 to 1.
    void changeColor(double red, double green, double blue, double alpha);

    // Whether the shared chooser now reports to this object.
    bool isTarget() const;

private:
    int m_nSenderTag;
};
