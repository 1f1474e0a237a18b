#ifndef CC_TEXTURE_PROTOCOL_H
#define CC_TEXTURE_PROTOCOL_H

#include "base_nodes/CCBlendProtocol.h"

NS_CC_BEGIN

class CCTexture2D;

// Nodes that draw with one texture and a choice of blend factors.
class CC_DLL CCTextureProtocol : public CCBlendProtocol
{
public:
    virtual ~CCTextureProtocol() {}

    virtual CCTexture2D* getTexture(void) = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;
};

NS_CC_END

#endif // CC_TEXTURE_PROTOCOL_H
