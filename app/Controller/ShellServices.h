#pragma once

#include <string>

// The shell's services that the widget kit and the panels call: mouse
// tracking areas, tooltip rectangles, the tool-state name for the menus,
// the remembered brush settings and the favourite brushes' file. The shell
// installs its functions at start-up; the panels never depend on the shell
// itself. A service that is not installed does nothing.
class ShellServices
{
public:
    struct Table
    {
        void (*addMouseTrackingArea)(const char* name, float x, float y, float width, float height) = nullptr;
        void (*removeMouseTrackingArea)(const char* name) = nullptr;
        void (*refreshToolTipArea)(int key, int enable, float x, float y, float width, float height,
                                   std::string text) = nullptr;
        void (*setLumikotState)(const char* state) = nullptr;
        // The shell's brush-settings list: the four remembered values of a
        // brush (paint-engine settings 3, 0, the brush size 5, and 4); false
        // and the outputs untouched when the brush has no record.
        bool (*readBrushParam)(const char* name, float* v3, float* v0, float* v5, float* v4) = nullptr;
        // Changes one value of an existing record by that index.
        void (*modifyBrushParam)(const char* name, int index, float value) = nullptr;
        // The favourite brushes' file in the user's Documents folder.
        std::string (*configFavouriteBrushFile)() = nullptr;
    };

    // Replaces the whole table; an empty table uninstalls everything.
    static void install(const Table& table);
    static const Table& installed();

    static void addMouseTrackingArea(const char* name, float x, float y, float width, float height);
    static void removeMouseTrackingArea(const char* name);
    static void refreshToolTipArea(int key, int enable, float x, float y, float width, float height,
                                   const std::string& text);
    static void setLumikotState(const char* state);
    static bool readBrushParam(const char* name, float* v3, float* v0, float* v5, float* v4);
    static void modifyBrushParam(const char* name, int index, float value);
    // "" when not installed.
    static std::string configFavouriteBrushFile();
};
