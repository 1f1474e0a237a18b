#pragma once

// The table of entry points through which a plug-in binds to a canvas. The
// host receives it by value, writes the instance returned by create into its
// own copy and passes that instance first to every other entry.

enum LK_PLUGIN_ID : int {
    LK_PLUGIN_NONE = 0,
    LK_PLUGIN_CORVANE = 3, // the cut-out workspace
};

extern "C" {

typedef const void* (*LK_PLUGIN_CREATE)(const void* canvasHandle, const void* parentWindow);
typedef int (*LK_PLUGIN_INSTANCE_CALL)(const void* instance);
typedef int (*LK_PLUGIN_EVENT_CALL)(const void* instance, const void* eventRecord);
typedef bool (*LK_PLUGIN_IS_ACTIVE)(const void* instance);
typedef const char* (*LK_PLUGIN_TEXT)(const void* instance);
typedef LK_PLUGIN_ID (*LK_PLUGIN_GET_ID)(const void* instance);

// Twelve pointer-sized fields, in this order.
struct LK_PLUGIN_MODULE {
    const void* instance;
    LK_PLUGIN_CREATE create;
    LK_PLUGIN_INSTANCE_CALL destroy;
    LK_PLUGIN_INSTANCE_CALL run;
    LK_PLUGIN_INSTANCE_CALL stop;
    LK_PLUGIN_EVENT_CALL undo;
    LK_PLUGIN_EVENT_CALL redo;
    LK_PLUGIN_EVENT_CALL play;
    LK_PLUGIN_IS_ACTIVE isActive;
    LK_PLUGIN_TEXT getVersion;
    LK_PLUGIN_GET_ID getPluginID;
    LK_PLUGIN_TEXT getPluginName;
};

} // extern "C"

static_assert(sizeof(LK_PLUGIN_MODULE) == 12 * sizeof(void*), "the plug-in table is twelve pointers");
