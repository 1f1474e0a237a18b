#pragma once

#include <string>

// The shell's window services that the widget kit and the tool palette
// call: mouse tracking areas, tooltip rectangles and the tool-state name
// for the menus. The shell installs its functions at start-up; the panels
// never depend on the shell itself. A service that is not installed does
// nothing.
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
    };

    // Replaces the whole table; an empty table uninstalls everything.
    static void install(const Table& table);
    static const Table& installed();

    static void addMouseTrackingArea(const char* name, float x, float y, float width, float height);
    static void removeMouseTrackingArea(const char* name);
    static void refreshToolTipArea(int key, int enable, float x, float y, float width, float height,
                                   const std::string& text);
    static void setLumikotState(const char* state);
};
