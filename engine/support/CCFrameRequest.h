#ifndef CC_FRAME_REQUEST_H
#define CC_FRAME_REQUEST_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Drawing on request. The frame timer advances the scheduler and the
// actions on every tick, but draws and presents a frame only when one was
// asked for since the last frame was drawn: by a node that changed what it
// shows (placement, visibility, children, colour, texture, sprite rectangle,
// progress, grid, camera), an action that stepped, a scheduled callback that
// ran, replayed input that a receiver took, a canvas refresh that started or
// GL work under the view's lock outside a tick (texture uploads, canvas
// strokes). A window resize draws at once. Code that
// changes what the scene shows by other means (a node whose draw() reads
// state of its own outside those paths, a canvas that fills its pictures
// over several frames) asks here. Any thread.
void CC_DLL ccRequestFrame(void);

// Whether a frame has been asked for and not drawn yet.
bool CC_DLL ccIsFrameRequested(void);

// Answers ccIsFrameRequested and clears the request: the frame about to be
// drawn takes it. Requests made while that frame draws ask for the next one.
bool CC_DLL ccTakeFrameRequest(void);

NS_CC_END

#endif // CC_FRAME_REQUEST_H
