#pragma once

struct LK_PLUGIN_MODULE;

// The cut-out workspace's plug-in table; null while the workspace library
// does not provide one.
LK_PLUGIN_MODULE* workspacePluginTable();
