#ifndef CC_SCENE_H
#define CC_SCENE_H

#include "base_nodes/CCNode.h"

NS_CC_BEGIN

// The root node the director runs: a plain node the size of the window,
// centred on its position.
class CC_DLL CCScene : public CCNode
{
public:
    CCScene();
    virtual ~CCScene();

    bool init();
    static CCScene* create(void);
};

NS_CC_END

#endif // CC_SCENE_H
