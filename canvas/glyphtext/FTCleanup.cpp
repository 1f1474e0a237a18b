/*
 * Tracks open faces by the address of the owner's field, not by the handle, so DestroyAll can
 * close a face and also null the owner's pointer. A later Instance call starts an empty registry.
 */
#include "FTCleanup.h"

FTCleanup* FTCleanup::s_instance = nullptr;

FTCleanup* FTCleanup::Instance() {
    if (!s_instance) s_instance = new FTCleanup;
    return s_instance;
}

void FTCleanup::RegisterObject(FT_Face** faceField) { m_faces.insert(faceField); }

void FTCleanup::UnregisterObject(FT_Face** faceField) { m_faces.erase(faceField); }

void FTCleanup::DestroyAll() {
    if (!s_instance) return;
    for (FT_Face** field : s_instance->m_faces) {
        if (field && *field) {
            FT_Done_Face(**field);
            delete *field;
            *field = nullptr;
        }
    }
    s_instance->m_faces.clear();
    delete s_instance;
    s_instance = nullptr;
}
