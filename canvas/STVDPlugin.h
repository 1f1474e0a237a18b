#pragma once

// The plug-in host and the events plug-ins record.

#include "PluginModule.h"
#include "STVDTypes.h"

// Calls the table's create with the handle and the window, keeps a copy of the
// table with the instance under the plug-in's id. 0.
int STVD_RegisterPlugin(STVD_CONTEXT handle, LK_PLUGIN_MODULE module, void* parentWindow);
// Run, stop, or destroy and forget the plug-in registered under id; nothing
// for an id without one. 0.
int STVD_RunPlugin(STVD_CONTEXT handle, LK_PLUGIN_ID id);
int STVD_StopPlugin(STVD_CONTEXT handle, LK_PLUGIN_ID id);
int STVD_UnregisterPlugin(STVD_CONTEXT handle, LK_PLUGIN_ID id);
// Records a plug-in event (a myeventinfo, EventInfo.h) while recording is on. 0.
int STVD_RecordEvent(STVD_CONTEXT handle, void* event);
