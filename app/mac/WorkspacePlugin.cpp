#include "WorkspacePlugin.h"

#include "PluginModule.h"

// The workspace library's getPlugin() goes here once it exists; until then
// the application starts without a plug-in.
LK_PLUGIN_MODULE* workspacePluginTable() { return nullptr; }
