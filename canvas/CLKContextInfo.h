#pragma once

#include <vector>

// Identifiers of the GL objects a canvas shares among all of its drawing.
enum GLOABL_OBJECT_ID {
    GLOBAL_OBJECT_TEMP_DISPLAY_TEXTURE = 0,  // 4096 x 4096 scratch display texture
    GLOBAL_OBJECT_OPACITY_FILTER = 1,        // shared opacity filter (algorithm 13)
    GLOBAL_OBJECT_TEXT_STYLE0 = 2,           // text-style program 0
    GLOBAL_OBJECT_TEXT_STYLE11 = 3,          // text-style program 11
    // Markers: the text-style program 0 or 11 could not be built for the
    // canvas (reported once; gone with the canvas).
    GLOBAL_OBJECT_TEXT_STYLE0_FAILED = 4,
    GLOBAL_OBJECT_TEXT_STYLE11_FAILED = 5,
};

// One shared object: its id, the canvas that owns it, the object and the
// function that releases it.
struct OBJECT_INFO_SAVE {
    int nID = 0;
    void* pContext = nullptr;
    void* pObject = nullptr;
    void (*pfnRelease)(void*) = nullptr;
};

// Process-wide registry of the canvases and the GL objects each of them
// shares. Main thread only; no locking.
class CLKContextInfo {
public:
    static CLKContextInfo* GetCLKContextInfo();

    // Makes the canvas current, registering it first when it is new; null
    // makes no canvas current.
    void SetCurrentContext(void* canvas);
    void* GetCurrentContext() const { return m_pCurrentContext; }

    // Stores the object as owned by the current canvas. False, and nothing
    // stored, while no canvas is current: nobody would ever release it, so
    // the caller keeps it.
    bool Save(OBJECT_INFO_SAVE info);
    // The current canvas's object of that id, or null.
    void* GetObject(int id) const;
    // Releases and forgets everything the canvas owns and unregisters it; the
    // last canvas left becomes current. Null is no canvas: nothing happens.
    void FreeAll(void* canvas);

    // Registered canvases in order of registration.
    const std::vector<void*>& GetContexts() const { return m_vectorContexts; }
    int GetObjectCount() const { return static_cast<int>(m_vectorObjects.size()); }

    ~CLKContextInfo();

private:
    CLKContextInfo() = default;
    CLKContextInfo(const CLKContextInfo&) = delete;
    CLKContextInfo& operator=(const CLKContextInfo&) = delete;

    std::vector<void*> m_vectorContexts;
    void* m_pCurrentContext = nullptr;
    std::vector<OBJECT_INFO_SAVE> m_vectorObjects;
};
