#ifndef CC_MESSAGE_BOX_LINUX_H
#define CC_MESSAGE_BOX_LINUX_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Opens a warning box with one "OK" button, modal to the GL view's window,
// and returns at once; it closes itself when dismissed. Either text may be
// null. False, with nothing shown, when there is no GL view to attach to.
bool ccShowMessageBox(const char* pszMessage, const char* pszInformative);

NS_CC_END

#endif // CC_MESSAGE_BOX_LINUX_H
