/*
 * Keeps a control's state and flags plus a table of target-action pairs, and calls those pairs
 * when a subclass reports an event. Event masks are split into single bits, and the bit's value is
 * the key under which dispatchListforControlEvent finds or creates the list of CCInvocation
 * objects, so adding, removing and sending work on the same lists. The flag setters end in the
 * virtual needsLayout, which lets a subclass update its parts.
 */
#include "GUI/CCControlExtension/CCControl.h"

#include <vector>

#include "CCDirector.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCDictionary.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDispatcher.h"

namespace cocos2d {
namespace extension {

CCControl::CCControl()
    : m_bIsOpacityModifyRGB(false)
    , m_eState(CCControlStateNormal)
    , m_bEnabled(false)
    , m_bSelected(false)
    , m_bHighlighted(false)
    , m_pDispatchTable(nullptr)
{
}

CCControl::~CCControl()
{
    CC_SAFE_RELEASE(m_pDispatchTable);
}

CCControl* CCControl::create()
{
    CCControl* control = new CCControl();
    if (control->init())
    {
        control->autorelease();
        return control;
    }
    delete control;
    return nullptr;
}

bool CCControl::init()
{
    if (!CCLayerRGBA::init())
    {
        return false;
    }
    m_eState = CCControlStateNormal;
    // These setters are virtual and call needsLayout, so subclass overrides run here before the
    // subclass's own init has finished and must cope with fields still at their constructor
    // values. Enabling comes before the highlight reset because an override may derive the state
    // from m_bEnabled, as CCControlButton does.
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    setTouchPriority(kCCControlDefaultTouchPriority);
    CC_SAFE_RELEASE(m_pDispatchTable);
    m_pDispatchTable = new CCDictionary();
    return true;
}

void CCControl::onEnter()
{
    CCLayerRGBA::onEnter();
}

void CCControl::onExit()
{
    CCLayerRGBA::onExit();
}

void CCControl::registerWithTouchDispatcher()
{
    // The last argument asks the dispatcher to swallow a touch this control claims, so handlers
    // asked later do not receive it.
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void CCControl::setOpacityModifyRGB(bool bOpacityModifyRGB)
{
    m_bIsOpacityModifyRGB = bOpacityModifyRGB;
    CCArray* children = getChildren();
    if (!children)
    {
        return;
    }
    CCObject* child = nullptr;
    CCARRAY_FOREACH(children, child)
    {
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(child);
        if (rgba)
        {
            rgba->setOpacityModifyRGB(bOpacityModifyRGB);
        }
    }
}

bool CCControl::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

void CCControl::setEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // Replaces whatever state was current, highlighted included; the selected and highlighted
    // flags keep their values.
    m_eState = bEnabled ? CCControlStateNormal : CCControlStateDisabled;
    needsLayout();
}

bool CCControl::isEnabled()
{
    return m_bEnabled;
}

void CCControl::setSelected(bool bSelected)
{
    m_bSelected = bSelected;
    needsLayout();
}

bool CCControl::isSelected()
{
    return m_bSelected;
}

void CCControl::setHighlighted(bool bHighlighted)
{
    m_bHighlighted = bHighlighted;
    needsLayout();
}

bool CCControl::isHighlighted()
{
    return m_bHighlighted;
}

void CCControl::needsLayout()
{
}

void CCControl::sendActionsForControlEvents(CCControlEvent controlEvents)
{
    // An action may remove pairs, or release the control itself; the pairs
    // of each event are walked from a retained snapshot, with the control
    // kept alive until the dispatch is over.
    retain();
    // The mask 0x21, for instance, runs the list of bit 0 (touch down) and then that of bit 5
    // (touch up inside).
    for (int i = 0; i < kControlEventTotalNumber; i++)
    {
        if ((controlEvents & (1u << i)) == 0)
        {
            continue;
        }
        // Fetched inside the loop, so pairs added or removed by the actions of an earlier event
        // already count for this one.
        CCArray* list = dispatchListforControlEvent(1u << i);
        std::vector<CCInvocation*> snapshot;
        snapshot.reserve(list->count());
        CCObject* object = nullptr;
        CCARRAY_FOREACH(list, object)
        {
            CCInvocation* invocation = static_cast<CCInvocation*>(object);
            invocation->retain();
            snapshot.push_back(invocation);
        }
        for (CCInvocation* invocation : snapshot)
        {
            // A pair removed by an earlier action of the same event still fires this time, because
            // the snapshot was already taken.
            invocation->invoke(this);
            invocation->release();
        }
    }
    release();
}

void CCControl::addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                    CCControlEvent controlEvents)
{
    // Bits 9 and above are not looked at, so a mask holding nothing else registers no pair.
    for (int i = 0; i < kControlEventTotalNumber; i++)
    {
        if (controlEvents & (1u << i))
        {
            addTargetWithActionForControlEvent(target, action, 1u << i);
        }
    }
}

void CCControl::addTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                   CCControlEvent controlEvent)
{
    CCInvocation* invocation = CCInvocation::create(target, action, controlEvent);
    dispatchListforControlEvent(controlEvent)->addObject(invocation);
}

void CCControl::removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                       CCControlEvent controlEvents)
{
    for (int i = 0; i < kControlEventTotalNumber; i++)
    {
        if (controlEvents & (1u << i))
        {
            removeTargetWithActionForControlEvent(target, action, 1u << i);
        }
    }
}

void CCControl::removeTargetWithActionForControlEvent(CCObject* target, SEL_CCControlHandler action,
                                                      CCControlEvent controlEvent)
{
    CCArray* list = dispatchListforControlEvent(controlEvent);
    if (!target && !action)
    {
        list->removeAllObjects();
        return;
    }
    // Walk backwards so removals never skip the entry that moves down.
    for (int i = (int)list->count() - 1; i >= 0; i--)
    {
        CCInvocation* invocation = static_cast<CCInvocation*>(list->objectAtIndex(i));
        bool targetMatches = !target || target == invocation->getTarget();
        bool actionMatches = !action || action == invocation->getAction();
        if (targetMatches && actionMatches)
        {
            list->removeObjectAtIndex(i, true);
        }
    }
}

CCArray* CCControl::dispatchListforControlEvent(CCControlEvent controlEvent)
{
    if (!m_pDispatchTable)
    {
        m_pDispatchTable = new CCDictionary();
    }
    // The key is the event value itself, so controlEvent must be a single bit: a list stored under
    // 3 would not be found by a send, which looks up 1 and 2 separately.
    CCArray* list = static_cast<CCArray*>(m_pDispatchTable->objectForKey((long)controlEvent));
    if (!list)
    {
        // The new list is autoreleased; the table's reference is what keeps it after this call.
        list = CCArray::createWithCapacity(1);
        m_pDispatchTable->setObject(list, (long)controlEvent);
    }
    return list;
}

CCPoint CCControl::getTouchLocation(CCTouch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool CCControl::isTouchInside(CCTouch* touch)
{
    CCPoint location = touch->getLocation();
    // Without a parent the bounding box is in world space already.
    if (m_pParent)
    {
        location = m_pParent->convertToNodeSpace(location);
    }
    // The bounding box takes the control's scale into account, so a control 100 wide and scaled to
    // 1.1 is hit across 110 units of its parent.
    return boundingBox().containsPoint(location);
}

bool CCControl::hasVisibleParents()
{
    // The walk starts at the parent; the control's own visible flag is left for the caller to
    // test.
    for (CCNode* parent = getParent(); parent; parent = parent->getParent())
    {
        if (!parent->isVisible())
        {
            return false;
        }
    }
    return true;
}

}  // namespace extension
}  // namespace cocos2d
