#pragma once

// Base of a plug-in instance: the host's canvas handle and window, and
// whether the plug-in runs. undo, redo and play receive the host's event
// record; subclasses override all five operations and call the base first.
class LumikotPluginBase {
public:
    LumikotPluginBase() = default;
    virtual ~LumikotPluginBase() = default;
    LumikotPluginBase(const LumikotPluginBase&) = delete;
    LumikotPluginBase& operator=(const LumikotPluginBase&) = delete;

    void setLKContext(void* context) { m_LKContext = context; }
    void setParentView(void* window) { m_parentWindow = window; }
    bool isActive() const { return m_bActive; }

    virtual void run() { m_bActive = true; }
    virtual void stop() { m_bActive = false; }
    virtual void undo(const void* /*eventRecord*/) {}
    virtual void redo(const void* /*eventRecord*/) {}
    virtual void play(const void* /*eventRecord*/) {}

protected:
    void* m_LKContext = nullptr;
    bool m_bActive = false;
    void* m_pluginView = nullptr;
    void* m_parentWindow = nullptr;
};
