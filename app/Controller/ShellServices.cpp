/*
 * Forwards calls from the panels to functions the shell has installed in one shared table. Each
 * forwarder tests its own entry first, so a partly filled table works and calls made before
 * install do nothing or return false or an empty string.
 */
#include "ShellServices.h"

namespace {

ShellServices::Table& table()
{
    // Created on first use, so it is ready even for calls made during static initialisation.
    static ShellServices::Table s_table;
    return s_table;
}

} // namespace

void ShellServices::install(const Table& services)
{
    // The table is copied whole: an entry left null in the new table drops the function installed
    // before.
    table() = services;
}

const ShellServices::Table& ShellServices::installed()
{
    return table();
}

void ShellServices::addMouseTrackingArea(const char* name, float x, float y, float width, float height)
{
    if (table().addMouseTrackingArea)
    {
        table().addMouseTrackingArea(name, x, y, width, height);
    }
}

void ShellServices::removeMouseTrackingArea(const char* name)
{
    if (table().removeMouseTrackingArea)
    {
        table().removeMouseTrackingArea(name);
    }
}

void ShellServices::refreshToolTipArea(int key, int enable, float x, float y, float width, float height,
                                       const std::string& text)
{
    if (table().refreshToolTipArea)
    {
        table().refreshToolTipArea(key, enable, x, y, width, height, text);
    }
}

void ShellServices::setLumikotState(const char* state)
{
    if (table().setLumikotState)
    {
        table().setLumikotState(state);
    }
}

bool ShellServices::readBrushParam(const char* name, float* v3, float* v0, float* v5, float* v4)
{
    // A null name or absent service gives false with the outputs unwritten, so callers should set
    // their defaults beforehand.
    return table().readBrushParam && name && table().readBrushParam(name, v3, v0, v5, v4);
}

void ShellServices::modifyBrushParam(const char* name, int index, float value)
{
    if (table().modifyBrushParam && name)
    {
        table().modifyBrushParam(name, index, value);
    }
}

std::string ShellServices::configFavouriteBrushFile()
{
    return table().configFavouriteBrushFile ? table().configFavouriteBrushFile() : std::string();
}
