/*
 * Passes on the table from getPlugin(), so callers don't need to include CorvanePlugin.h.
 */
#include "WorkspacePlugin.h"

#include "CorvanePlugin.h"

LK_PLUGIN_MODULE* workspacePluginTable() { return getPlugin(); }
