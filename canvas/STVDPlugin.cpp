/*
 * Connects plug-ins to a canvas: registering passes on the module table, and run, stop and
 * unregister then name the plug-in by its id. Without a canvas each call returns -1.
 */
#include "STVDPlugin.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

int STVD_RegisterPlugin(STVD_CONTEXT handle, LK_PLUGIN_MODULE module, void* parentWindow) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->RegisterPlugin(module, handle, parentWindow) : -1;
}

int STVD_RunPlugin(STVD_CONTEXT handle, LK_PLUGIN_ID id) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->RunPlugin(id) : -1;
}

int STVD_StopPlugin(STVD_CONTEXT handle, LK_PLUGIN_ID id) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->StopPlugin(id) : -1;
}

int STVD_UnregisterPlugin(STVD_CONTEXT handle, LK_PLUGIN_ID id) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->UnregisterPlugin(id) : -1;
}

int STVD_RecordEvent(STVD_CONTEXT handle, void* event) {
    CPaintCanvas* canvas = CanvasOf(handle);
    // The pointer is taken for a myeventinfo without a check, so it must point at one.
    return canvas ? canvas->RecordEvent(static_cast<myeventinfo*>(event)) : -1;
}
