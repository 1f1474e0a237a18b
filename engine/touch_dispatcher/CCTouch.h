#ifndef CC_TOUCH_H
#define CC_TOUCH_H

#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"

NS_CC_BEGIN

// One pointer contact: its id and its start, current and previous
// positions in view points (origin top left). The GL-space readers convert
// through the director.
class CC_DLL CCTouch : public CCObject
{
public:
    CCTouch()
        : m_nId(0)
        , m_startPointCaptured(false)
    {
    }

    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getStartLocation() const;
    // Location minus previous location, in GL points.
    CCPoint getDelta() const;

    CCPoint getLocationInView() const;
    CCPoint getPreviousLocationInView() const;
    CCPoint getStartLocationInView() const;

    // The previous location becomes the old location; the first call also
    // records the start.
    void setTouchInfo(int id, float x, float y);

    int getID() const { return m_nId; }

private:
    int m_nId;
    bool m_startPointCaptured;
    CCPoint m_startPoint;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

// Opaque event of the touch callbacks; the GL view passes null.
class CC_DLL CCEvent : public CCObject
{
};

NS_CC_END

#endif // CC_TOUCH_H
