#ifndef CC_LABEL_PROTOCOL_H
#define CC_LABEL_PROTOCOL_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// What every label offers: its text, as UTF-8.
class CC_DLL CCLabelProtocol
{
public:
    virtual void setString(const char* label) = 0;
    virtual const char* getString(void) = 0;
};

NS_CC_END

#endif // CC_LABEL_PROTOCOL_H
