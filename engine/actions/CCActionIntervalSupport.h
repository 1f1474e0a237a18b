#ifndef CC_ACTION_INTERVAL_SUPPORT_H
#define CC_ACTION_INTERVAL_SUPPORT_H

// Creation helpers shared by the interval action files; not for callers.

#include "cocoa/CCObject.h"

NS_CC_BEGIN

namespace interval_support {

// An unstarted copy of an inner action, handed to the pool so that the
// composite that takes it holds the only lasting reference.
template <class T>
T* autoreleasedCopy(T* pAction)
{
    T* pCopy = static_cast<T*>(pAction->copy());
    pCopy->autorelease();
    return pCopy;
}

// The create factory of an action initialised with its duration and more.
template <class T, class... Args>
T* createWith(Args... args)
{
    T* pRet = new T();
    return ccAutoreleasedOrNull(pRet, pRet->initWithDuration(args...));
}

} // namespace interval_support

NS_CC_END

#endif // CC_ACTION_INTERVAL_SUPPORT_H
