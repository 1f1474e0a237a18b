/*
 * Reports a document's damage from its canvas, on demand or once as news. The check and the news
 * call both fill the caller's record through STVD_GetDamage, which accepts a null record when only
 * the yes or no matters.
 */
#include "STVDDamage.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

int STVD_GetDamage(STVD_CONTEXT handle, STVD_DAMAGE* damage) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    if (damage) *damage = canvas->GetDamage();
    return canvas->IsDamaged() ? 1 : 0;
}

int STVD_CheckDocument(STVD_CONTEXT handle, STVD_DAMAGE* damage) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas || canvas->CheckDocument() < 0) return -1;
    return STVD_GetDamage(handle, damage);
}

int STVD_IsCheckingDocument(STVD_CONTEXT handle) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    return canvas->IsCheckingFile() ? 1 : 0;
}

int STVD_TakeNewDamage(STVD_CONTEXT handle, STVD_DAMAGE* damage) {
    CPaintCanvas* canvas = CanvasOf(handle);
    if (!canvas) return -1;
    // Without news the function leaves here and damage is not written.
    if (!canvas->TakeNewDamage()) return 0;
    STVD_GetDamage(handle, damage);
    return 1;
}
