// The plug-in host: registered tables by plug-in id, run and stop, and the
// plug-ins' own history events routed back to them.

#include "CDatabase.h"
#include "CPaintCanvas.h"

int CPaintCanvas::RegisterPlugin(LK_PLUGIN_MODULE module, void* handle, void* parentWindow) {
    module.instance = module.create ? module.create(handle, parentWindow) : nullptr;
    const LK_PLUGIN_ID id = module.getPluginID ? module.getPluginID(module.instance) : LK_PLUGIN_NONE;
    m_mapPlugin[id] = module;
    return 0;
}

int CPaintCanvas::RunPlugin(LK_PLUGIN_ID id) {
    auto it = m_mapPlugin.find(id);
    if (it != m_mapPlugin.end() && it->second.run) it->second.run(it->second.instance);
    return 0;
}

int CPaintCanvas::StopPlugin(LK_PLUGIN_ID id) {
    auto it = m_mapPlugin.find(id);
    if (it != m_mapPlugin.end() && it->second.stop) it->second.stop(it->second.instance);
    return 0;
}

int CPaintCanvas::UnregisterPlugin(LK_PLUGIN_ID id) {
    auto it = m_mapPlugin.find(id);
    if (it == m_mapPlugin.end()) return 0;
    const LK_PLUGIN_MODULE module = it->second;
    m_mapPlugin.erase(it);
    if (module.destroy) module.destroy(module.instance);
    return 0;
}

int CPaintCanvas::RecordEvent(myeventinfo* event) {
    if (!event || !m_bRecord || !m_pDatabase) return 0;
    // The plug-in's class and fields stay; the event becomes the newest of the
    // history, so that it can be redone and its index is never reused.
    event->EventIndex = ++m_nCurrentEventIndex;
    m_nLastEventIndex = m_nCurrentEventIndex;
    event->StrokeID = m_nCurrentStrokeID;
    m_pDatabase->SaveEventInfo(event);
    return 0;
}

int CPaintCanvas::RoutePluginEvent(const myeventinfo& event, int direction) {
    auto it = m_mapPlugin.find(static_cast<LK_PLUGIN_ID>(static_cast<int>(event.Para2)));
    if (it == m_mapPlugin.end()) return -1;
    // The plug-in gets the host's copy, valid for the call.
    myeventinfo record = event;
    const LK_PLUGIN_MODULE& module = it->second;
    LK_PLUGIN_EVENT_CALL call = direction == 0 ? module.undo : (direction == 1 ? module.redo : module.play);
    return call ? call(module.instance, &record) : -1;
}
