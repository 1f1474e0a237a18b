#pragma once

#include <string>
#include <vector>

// The system font chooser for the text bar's font button. initData brings
// the application's one shared chooser to the front and makes this object
// the one it reports to; every font the user then picks becomes
// "notificationTextFontChanged" with {"fontName": the font FILE's path,
// "fontSize": CCFloat size}. Main thread only; needs the application's
// widgets. Fonts come from fontconfig.
class FontPanelMac
{
public:
    FontPanelMac();
    ~FontPanelMac();
    FontPanelMac(const FontPanelMac&) = delete;
    FontPanelMac& operator=(const FontPanelMac&) = delete;

    void initData();
    // A font picked in the chooser. No notification when its file cannot be
    // found.
    void changeFont(const std::string& family, bool bold, bool italic, float size);
    bool isTarget() const;

    // The installed font families, sorted.
    static std::vector<std::string> families();
    // The file of the installed font that best matches the family and style
    // (fontconfig's substitute for a family it lacks); "" when there is none.
    static std::string fontFileForFamily(const std::string& family, bool bold = false, bool italic = false);
};
