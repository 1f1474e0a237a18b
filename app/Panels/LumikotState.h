#pragma once

// Tool state of the canvas view. The palette, the bars and the canvas view
// agree on these numbers; draw is the state after start-up.
enum tagLumikotState : int {
    kLumikotStateSelection = 0,
    kLumikotStateLayerPos = 1,
    kLumikotStateTransform = 2,
    kLumikotStateDraw = 3,
    kLumikotStateEraser = 4,
    kLumikotStateText = 5,
    kLumikotStateCanvasZoom = 6,
    kLumikotStateLayerZoom = 7,
    kLumikotStatePickColor = 8,
    kLumikotStateImage = 9,
};
