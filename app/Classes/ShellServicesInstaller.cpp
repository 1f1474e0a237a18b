/*
 * Fills one ShellServices table with function pointers and installs it, so that calls through the
 * table reach the window functions, the shared BrushConfig and the favourite brush file.
 */
#include "ShellServicesInstaller.h"

#include "BrushConfig.h"
#include "FileManagement.h"
#include "ShellServices.h"
#include "WindowServices.h"

namespace {

bool readBrushParam(const char* name, float* v3, float* v0, float* v5, float* v4) {
    BrushConfig* config = BrushConfig::sharedBrushConfig();
    // A name without a record gives false before anything is read, leaving the four outputs
    // untouched, so a caller must have its own defaults in them.
    if (!config->doesHaveRecord(name)) return false;
    config->readBrushParam(name, v3, v0, v5, v4);
    return true;
}

void modifyBrushParam(const char* name, int index, float value) {
    BrushConfig::sharedBrushConfig()->modifyBrushParam(name, index, value);
}

}  // namespace

void installShellServices() {
    ShellServices::Table table;
    table.addMouseTrackingArea = &::addMouseTrackingArea;
    table.removeMouseTrackingArea = &::removeMouseTrackingArea;
    table.refreshToolTipArea = &::refreshToolTipArea;
    table.setLumikotState = &::setLumikotState;
    table.readBrushParam = &readBrushParam;
    table.modifyBrushParam = &modifyBrushParam;
    table.configFavouriteBrushFile = &::configFavouriteBrushFile;
    ShellServices::install(table);
}
