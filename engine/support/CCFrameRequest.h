#ifndef CC_FRAME_REQUEST_H
#define CC_FRAME_REQUEST_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Drawing on demand. The frame timer advances the scheduler and the actions
// on every tick, but renders and presents a frame only when something asked
// for one since the last frame was drawn: a node, texture or grid that
// changed, an action that stepped, a scheduled callback that ran, input, GL
// work outside the tick, a window resize. Code that changes what the scene
// shows by other means (a node whose draw() reads its own state, a canvas
// that fills its pictures over several frames) asks here. Any thread.
void CC_DLL ccRequestFrame(void);

// Whether a frame has been asked for and not drawn yet.
bool CC_DLL ccIsFrameRequested(void);

// Answers ccIsFrameRequested and clears the request: the frame about to be
// drawn takes it. Requests made while that frame draws ask for the next one.
bool CC_DLL ccTakeFrameRequest(void);

// Called on the thread that made a request when none was pending before;
// the frame timer wakes up on it. Null removes it.
typedef void (*CCFrameRequestListener)(void);
void CC_DLL ccSetFrameRequestListener(CCFrameRequestListener listener);

NS_CC_END

#endif // CC_FRAME_REQUEST_H
