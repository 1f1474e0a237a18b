#ifndef CC_EXT_CONTROL_H
#define CC_EXT_CONTROL_H

#include "GUI/CCControlExtension/CCInvocation.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"

namespace cocos2d {
class CCArray;
class CCDictionary;
class CCTouch;

namespace extension {

// Control events; bit values, a mask may combine several.
enum
{
    CCControlEventTouchDown = 1 << 0,
    CCControlEventTouchDragInside = 1 << 1,
    CCControlEventTouchDragOutside = 1 << 2,
    CCControlEventTouchDragEnter = 1 << 3,
    CCControlEventTouchDragExit = 1 << 4,
    CCControlEventTouchUpInside = 1 << 5,
    CCControlEventTouchUpOutside = 1 << 6,
    CCControlEventTouchCancel = 1 << 7,
    CCControlEventValueChanged = 1 << 8,
};

// Number of distinct control events (bits 0 to 8).
const int kControlEventTotalNumber = 9;

// Control states; one value at a time.
typedef unsigned int CCControlState;
enum
{
    CCControlStateNormal = 1 << 0,
    CCControlStateHighlighted = 1 << 1,
    CCControlStateDisabled = 1 << 2,
    CCControlStateSelected = 1 << 3,
};

// Base of the interactive controls: a colour layer with a state, the
// enabled, selected and highlighted flags and, per control event, an ordered
// list of target-action pairs. Subclasses decide when an event happens and
// call sendActionsForControlEvents. Controls claim and swallow their touches
// at kCCControlDefaultTouchPriority unless given another. Main thread only.
class CCControl : public cocos2d::CCLayerRGBA
{
public:
    // Lower is asked first. Controls come before every container layer
    // (panels at 0, property bars at -1, panel bars at -2, the colour
    // picker at -5), so a control inside a panel gets its touches first.
    static constexpr int kCCControlDefaultTouchPriority = -10;

    CCControl();
    virtual ~CCControl();

    static CCControl* create();
    virtual bool init();

    virtual void onEnter();
    virtual void onExit();
    virtual void registerWithTouchDispatcher();

    virtual void setOpacityModifyRGB(bool bOpacityModifyRGB);
    virtual bool isOpacityModifyRGB();

    virtual CCControlState getState() { return m_eState; }
    // Enabling sets the state to normal, disabling to disabled.
    virtual void setEnabled(bool bEnabled);
    virtual bool isEnabled();
    virtual void setSelected(bool bSelected);
    virtual bool isSelected();
    virtual void setHighlighted(bool bHighlighted);
    virtual bool isHighlighted();
    // Lays out the parts for the current state; nothing in the base.
    virtual void needsLayout();

    // Calls every action of each event in the mask, events in ascending bit
    // order, actions in registration order, with this control as sender.
    virtual void sendActionsForControlEvents(CCControlEvent controlEvents);
    // Appends one pair per event of the mask; the same pair twice fires twice.
    virtual void addTargetWithActionForControlEvents(cocos2d::CCObject* target, SEL_CCControlHandler action,
                                                     CCControlEvent controlEvents);
    // Removes every matching pair of each event of the mask; a null target or
    // action matches any, both null clear the event.
    virtual void removeTargetWithActionForControlEvents(cocos2d::CCObject* target, SEL_CCControlHandler action,
                                                        CCControlEvent controlEvents);

    // The touch in the control's own node space.
    virtual cocos2d::CCPoint getTouchLocation(cocos2d::CCTouch* touch);
    // The touch tested against the bounding box, in the parent's space.
    virtual bool isTouchInside(cocos2d::CCTouch* touch);

    // False when any ancestor is invisible.
    bool hasVisibleParents();

protected:
    // The invocation list of one event, created empty when missing.
    cocos2d::CCArray* dispatchListforControlEvent(CCControlEvent controlEvent);
    void addTargetWithActionForControlEvent(cocos2d::CCObject* target, SEL_CCControlHandler action,
                                            CCControlEvent controlEvent);
    void removeTargetWithActionForControlEvent(cocos2d::CCObject* target, SEL_CCControlHandler action,
                                               CCControlEvent controlEvent);

    bool m_bIsOpacityModifyRGB;
    CCControlState m_eState;
    bool m_bEnabled;
    bool m_bSelected;
    bool m_bHighlighted;
    // Event value -> CCArray of CCInvocation.
    cocos2d::CCDictionary* m_pDispatchTable;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_CONTROL_H
