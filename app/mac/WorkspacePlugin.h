#pragma once

struct LK_PLUGIN_MODULE;

// The cut-out workspace's plug-in table, registered with the canvas at launch.
LK_PLUGIN_MODULE* workspacePluginTable();
