#pragma once

// What a canvas handle points at: one cell holding the canvas. Private to
// the interface's own files.

#include "STVDTypes.h"

class CPaintCanvas;

struct STVD_HANDLE_CELL {
    CPaintCanvas* pCanvas;
};

inline CPaintCanvas* CanvasOf(STVD_CONTEXT handle) {
    return handle ? static_cast<STVD_HANDLE_CELL*>(handle)->pCanvas : nullptr;
}

inline STVD_CONTEXT MakeHandle(CPaintCanvas* canvas) {
    return new STVD_HANDLE_CELL{canvas};
}
