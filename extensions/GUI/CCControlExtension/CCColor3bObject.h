#ifndef CC_EXT_COLOR3B_OBJECT_H
#define CC_EXT_COLOR3B_OBJECT_H

#include "ccTypes.h"
#include "cocoa/CCObject.h"

namespace cocos2d {
namespace extension {

// One colour as an engine object, so that colours fit in a dictionary.
class CCColor3bObject : public cocos2d::CCObject
{
public:
    explicit CCColor3bObject(cocos2d::ccColor3B s_value)
        : value(s_value)
    {
    }

    cocos2d::ccColor3B value;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_COLOR3B_OBJECT_H
