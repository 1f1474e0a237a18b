#include "STVDExport.h"

#include "CPaintCanvas.h"
#include "STVDHandle.h"

int STVD_PaintLayer_CopyToContinuousMemory(STVD_CONTEXT handle, int layerID, STV_RECT rect, unsigned char* rgba) {
    CPaintCanvas* canvas = CanvasOf(handle);
    return canvas ? canvas->PaintLayer_CopyToContinuousMemory(layerID, rect, rgba) : -1;
}
