#ifndef CC_BLEND_PROTOCOL_H
#define CC_BLEND_PROTOCOL_H

#include "ccTypes.h"

NS_CC_BEGIN

// Nodes whose source and destination blend factors can be chosen.
class CC_DLL CCBlendProtocol
{
public:
    virtual ~CCBlendProtocol() {}

    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc(void) = 0;
};

NS_CC_END

#endif // CC_BLEND_PROTOCOL_H
