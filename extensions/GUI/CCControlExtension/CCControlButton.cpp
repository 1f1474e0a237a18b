/*
 * Shows one label and one background sprite chosen by control state, and turns touches into
 * control events. Four tables map a state to its title, colour, label and sprite; a state without
 * an entry falls back to the normal one. The per-state setters add their nodes as hidden children,
 * and needsLayout picks the nodes for m_eState, fills in text and colour, sizes the button around
 * them and makes them visible. The touch methods switch the highlight through setHighlighted and
 * then send the matching event.
 */
#include "GUI/CCControlExtension/CCControlButton.h"

#include "GUI/CCControlExtension/CCColor3bObject.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "actions/CCActionInterval.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCString.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelProtocol.h"
#include "label_nodes/CCLabelTTF.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "touch_dispatcher/CCTouch.h"

namespace cocos2d {
namespace extension {

namespace {

bool isZeroSize(const CCSize& size)
{
    return size.width == 0 && size.height == 0;
}

template <typename T>
void swapRetained(T*& field, T* value)
{
    ccSetRetained(field, value);
}

// Shared end of the create overloads: success leaves the reference from new to the autorelease
// pool, while failure deletes the button and gives the caller null.
CCControlButton* finish(CCControlButton* button, bool ok)
{
    if (ok)
    {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

}  // namespace

// m_parentInited and m_zoomOnTouchDown start false because CCControl::init calls the overridden
// setters while the tables are still null: needsLayout then returns at once and setHighlighted
// starts no zoom.
CCControlButton::CCControlButton()
    : m_currentTitle(nullptr)
    , m_currentTitleColor(ccWHITE)
    , m_doesAdjustBackgroundImage(false)
    , m_titleLabel(nullptr)
    , m_backgroundSprite(nullptr)
    , m_zoomOnTouchDown(false)
    , m_isPushed(false)
    , m_parentInited(false)
    , m_titleDispatchTable(nullptr)
    , m_titleColorDispatchTable(nullptr)
    , m_titleLabelDispatchTable(nullptr)
    , m_backgroundSpriteDispatchTable(nullptr)
    , m_marginV(2)
    , m_marginH(8)
{
}

CCControlButton::~CCControlButton()
{
    CC_SAFE_RELEASE(m_currentTitle);
    CC_SAFE_RELEASE(m_titleLabel);
    CC_SAFE_RELEASE(m_backgroundSprite);
    CC_SAFE_RELEASE(m_titleDispatchTable);
    CC_SAFE_RELEASE(m_titleColorDispatchTable);
    CC_SAFE_RELEASE(m_titleLabelDispatchTable);
    CC_SAFE_RELEASE(m_backgroundSpriteDispatchTable);
}

// ---- creation ------------------------------------------------------------

CCControlButton* CCControlButton::create()
{
    CCControlButton* button = new CCControlButton();
    return finish(button, button->init());
}

CCControlButton* CCControlButton::create(CCNode* label, CCScale9Sprite* backgroundSprite)
{
    CCControlButton* button = new CCControlButton();
    return finish(button, button->initWithLabelAndBackgroundSprite(label, backgroundSprite));
}

CCControlButton* CCControlButton::create(std::string title, const char* fontName, float fontSize)
{
    CCControlButton* button = new CCControlButton();
    return finish(button, button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize));
}

CCControlButton* CCControlButton::create(CCScale9Sprite* sprite)
{
    CCControlButton* button = new CCControlButton();
    return finish(button, button->initWithBackgroundSprite(sprite));
}

bool CCControlButton::init()
{
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Helvetica", 12), CCScale9Sprite::create());
}

bool CCControlButton::initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite)
{
    // The label must supply both text and colour, since both are read from it below. A null label
    // fails here too, because dynamic_cast of null gives null. The check precedes CCControl::init,
    // so a refused label leaves the button uninitialised.
    CCLabelProtocol* labelText = dynamic_cast<CCLabelProtocol*>(label);
    CCRGBAProtocol* labelColor = dynamic_cast<CCRGBAProtocol*>(label);
    if (!labelText || !labelColor)
    {
        return false;
    }
    if (!CCControl::init())
    {
        return false;
    }
    m_parentInited = true;

    setTitleDispatchTable(CCDictionary::create());
    setTitleColorDispatchTable(CCDictionary::create());
    setTitleLabelDispatchTable(CCDictionary::create());
    setBackgroundSpriteDispatchTable(CCDictionary::create());

    setTouchEnabled(true);
    m_isPushed = false;
    m_zoomOnTouchDown = true;
    CC_SAFE_RELEASE_NULL(m_currentTitle);
    setAdjustBackgroundImage(true);
    setPreferredSize(CCSizeZero);

    // Layers ignore their anchor point by default. With it in force at the middle, the position
    // names the button's centre and the zoom grows evenly on all sides.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));

    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);

    setColor(ccWHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);

    const char* text = labelText->getString();
    setTitleForState(CCString::create(text ? text : ""), CCControlStateNormal);
    // The colour has to be read before the label enters its table: the layout that follows would
    // paint the label with ccWHITE while no colour is stored, and its own colour would be lost.
    setTitleColorForState(labelColor->getColor(), CCControlStateNormal);
    setTitleLabelForState(label, CCControlStateNormal);
    setBackgroundSpriteForState(backgroundSprite, CCControlStateNormal);

    setLabelAnchorPoint(CCPoint(0.5f, 0.5f));
    // setLabelAnchorPoint does no layout itself, and the layouts triggered above ran before this
    // anchor point was stored, so a final pass is needed.
    needsLayout();
    return true;
}

bool CCControlButton::initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize)
{
    CCLabelTTF* label = CCLabelTTF::create(title.c_str(), fontName, fontSize);
    return initWithLabelAndBackgroundSprite(label, CCScale9Sprite::create());
}

bool CCControlButton::initWithBackgroundSprite(CCScale9Sprite* sprite)
{
    CCLabelTTF* label = CCLabelTTF::create("", "Arial", 30);
    return initWithLabelAndBackgroundSprite(label, sprite);
}

// ---- retained fields -----------------------------------------------------

void CCControlButton::setTitleLabel(CCNode* label)
{
    swapRetained(m_titleLabel, label);
}

void CCControlButton::setBackgroundSprite(CCScale9Sprite* sprite)
{
    swapRetained(m_backgroundSprite, sprite);
}

void CCControlButton::setTitleDispatchTable(CCDictionary* table)
{
    swapRetained(m_titleDispatchTable, table);
}

void CCControlButton::setTitleColorDispatchTable(CCDictionary* table)
{
    swapRetained(m_titleColorDispatchTable, table);
}

void CCControlButton::setTitleLabelDispatchTable(CCDictionary* table)
{
    swapRetained(m_titleLabelDispatchTable, table);
}

void CCControlButton::setBackgroundSpriteDispatchTable(CCDictionary* table)
{
    swapRetained(m_backgroundSpriteDispatchTable, table);
}

// ---- simple settings -----------------------------------------------------

void CCControlButton::setMargins(int marginH, int marginV)
{
    // Layout uses the margins only while the background adjusts to the label; otherwise they are
    // just stored.
    m_marginV = marginV;
    m_marginH = marginH;
    needsLayout();
}

void CCControlButton::setPreferredSize(CCSize size)
{
    if (isZeroSize(size))
    {
        m_doesAdjustBackgroundImage = true;
    }
    else
    {
        m_doesAdjustBackgroundImage = false;
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element)
        {
            // Sprites of hidden states are sized too, so a later state change keeps the size.
            // Sprites registered afterwards get it from m_preferredSize in
            // setBackgroundSpriteForState.
            static_cast<CCScale9Sprite*>(element->getObject())->setPreferredSize(size);
        }
    }
    m_preferredSize = size;
    needsLayout();
}

void CCControlButton::setAdjustBackgroundImage(bool adjustBackgroundImage)
{
    // Overrides the mode that setPreferredSize chose; whichever of the two was called last
    // decides.
    m_doesAdjustBackgroundImage = adjustBackgroundImage;
    needsLayout();
}

void CCControlButton::setLabelAnchorPoint(CCPoint point)
{
    m_labelAnchorPoint = point;
    if (m_titleLabel)
    {
        m_titleLabel->setAnchorPoint(point);
    }
}

void CCControlButton::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    needsLayout();
}

void CCControlButton::setSelected(bool enabled)
{
    CCControl::setSelected(enabled);
    needsLayout();
}

void CCControlButton::setHighlighted(bool enabled)
{
    // A button disabled while pressed keeps showing the disabled state when
    // the press ends.
    if (enabled)
    {
        m_eState = CCControlStateHighlighted;
    }
    else
    {
        m_eState = m_bEnabled ? CCControlStateNormal : CCControlStateDisabled;
    }
    // m_eState has to be settled before this call, because the base setter runs needsLayout, which
    // picks title, label and sprite by it.
    CCControl::setHighlighted(enabled);

    // A zoom still running from the last change is stopped by its tag, so that two scale actions
    // do not work against each other.
    CCAction* action = getActionByTag(kZoomActionTag);
    if (action)
    {
        stopAction(action);
    }
    needsLayout();
    if (m_zoomOnTouchDown)
    {
        // A selected or disabled button goes to 1.0 even when highlighted. An ordinary press grows
        // to 1.1 in 0.05 seconds, and the release shrinks it back in the same time.
        float scaleValue = (isHighlighted() && isEnabled() && !isSelected()) ? 1.1f : 1.0f;
        CCAction* zoomAction = CCScaleTo::create(0.05f, scaleValue);
        zoomAction->setTag(kZoomActionTag);
        runAction(zoomAction);
    }
}

GLubyte CCControlButton::getOpacity()
{
    return CCControl::getOpacity();
}

void CCControlButton::setOpacity(GLubyte opacity)
{
    CCControl::setOpacity(opacity);
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_backgroundSpriteDispatchTable, element)
    {
        // Sprites of hidden states are included, so the opacity holds when the state changes.
        static_cast<CCScale9Sprite*>(element->getObject())->setOpacity(opacity);
    }
}

// ---- per-state tables ----------------------------------------------------

CCString* CCControlButton::getTitleForState(CCControlState state)
{
    if (!m_titleDispatchTable)
    {
        return CCString::create("");
    }
    CCString* title = static_cast<CCString*>(m_titleDispatchTable->objectForKey((long)state));
    if (title)
    {
        return title;
    }
    // This is null when the normal state has no title either, so callers test the result.
    return static_cast<CCString*>(m_titleDispatchTable->objectForKey((long)CCControlStateNormal));
}

void CCControlButton::setTitleForState(CCString* title, CCControlState state)
{
    if (!m_titleDispatchTable)
    {
        return;
    }
    if (title)
    {
        // The string may be the one already stored and held by the table alone; without this
        // reference, removing the key would destroy it before it is stored again. With a null
        // title the removal is all that happens, and the state falls back to the normal title.
        title->retain();
    }
    m_titleDispatchTable->removeObjectForKey((long)state);
    if (title)
    {
        m_titleDispatchTable->setObject(title, (long)state);
        title->release();
    }
    if (getState() == state)
    {
        needsLayout();
    }
}

const ccColor3B CCControlButton::getTitleColorForState(CCControlState state)
{
    if (!m_titleColorDispatchTable)
    {
        return ccWHITE;
    }
    CCColor3bObject* color = static_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey((long)state));
    if (!color)
    {
        color = static_cast<CCColor3bObject*>(m_titleColorDispatchTable->objectForKey((long)CCControlStateNormal));
    }
    return color ? color->value : ccWHITE;
}

void CCControlButton::setTitleColorForState(ccColor3B color, CCControlState state)
{
    if (!m_titleColorDispatchTable)
    {
        return;
    }
    m_titleColorDispatchTable->removeObjectForKey((long)state);
    // The dictionary holds CCObject pointers, so the colour is wrapped; after autorelease the
    // table is the lasting owner.
    CCColor3bObject* colorObject = new CCColor3bObject(color);
    colorObject->autorelease();
    m_titleColorDispatchTable->setObject(colorObject, (long)state);
    if (getState() == state)
    {
        needsLayout();
    }
}

CCNode* CCControlButton::getTitleLabelForState(CCControlState state)
{
    if (!m_titleLabelDispatchTable)
    {
        return nullptr;
    }
    CCNode* label = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey((long)state));
    if (label)
    {
        return label;
    }
    return static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey((long)CCControlStateNormal));
}

void CCControlButton::setTitleLabelForState(CCNode* label, CCControlState state)
{
    if (!m_titleLabelDispatchTable)
    {
        return;
    }
    // The new label may be the one being replaced, held only by the table.
    CC_SAFE_RETAIN(label);
    CCNode* previous = static_cast<CCNode*>(m_titleLabelDispatchTable->objectForKey((long)state));
    if (previous)
    {
        removeChild(previous, true);
        m_titleLabelDispatchTable->removeObjectForKey((long)state);
    }
    if (label)
    {
        m_titleLabelDispatchTable->setObject(label, (long)state);
        // Stays hidden until needsLayout picks it, or the labels of several states would be drawn
        // over each other.
        label->setVisible(false);
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // Order 1 draws the label above the background sprites, which are added at their default
        // order. addChild asserts that the node has no parent, so one label object cannot be
        // registered for two states.
        addChild(label, 1);
        label->release();
    }
    if (getState() == state)
    {
        needsLayout();
    }
}

void CCControlButton::setTitleTTFForState(const char* fntFile, CCControlState state)
{
    CCString* title = getTitleForState(state);
    const char* text = title ? title->getCString() : "";
    // The new label takes the title in effect for the state. Its size is 12 whatever the old label
    // had, so another size has to be set after this call.
    setTitleLabelForState(CCLabelTTF::create(text, fntFile, 12), state);
}

const char* CCControlButton::getTitleTTFForState(CCControlState state)
{
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontName() : "";
}

void CCControlButton::setTitleTTFSizeForState(float size, CCControlState state)
{
    // The lookup falls back, so for a state without its own label this resizes the normal label,
    // which other states may share. Labels that are not CCLabelTTF are left alone.
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    if (label)
    {
        label->setFontSize(size);
    }
}

float CCControlButton::getTitleTTFSizeForState(CCControlState state)
{
    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontSize() : 0;
}

void CCControlButton::setTitleBMFontForState(const char* fntFile, CCControlState state)
{
    CCString* title = getTitleForState(state);
    const char* text = title ? title->getCString() : "";
    setTitleLabelForState(CCLabelBMFont::create(text, fntFile), state);
}

const char* CCControlButton::getTitleBMFontForState(CCControlState state)
{
    CCLabelBMFont* label = dynamic_cast<CCLabelBMFont*>(getTitleLabelForState(state));
    return label ? label->getFntFile() : "";
}

CCScale9Sprite* CCControlButton::getBackgroundSpriteForState(CCControlState state)
{
    if (!m_backgroundSpriteDispatchTable)
    {
        return nullptr;
    }
    CCScale9Sprite* sprite =
        static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey((long)state));
    if (sprite)
    {
        return sprite;
    }
    return static_cast<CCScale9Sprite*>(m_backgroundSpriteDispatchTable->objectForKey((long)CCControlStateNormal));
}

void CCControlButton::setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state)
{
    if (!m_backgroundSpriteDispatchTable)
    {
        return;
    }
    // As with labels, this covers setting the sprite that is already stored for the state.
    CC_SAFE_RETAIN(sprite);
    CCNode* previous = static_cast<CCNode*>(m_backgroundSpriteDispatchTable->objectForKey((long)state));
    if (previous)
    {
        removeChild(previous, true);
        m_backgroundSpriteDispatchTable->removeObjectForKey((long)state);
    }
    if (sprite)
    {
        m_backgroundSpriteDispatchTable->setObject(sprite, (long)state);
        sprite->setVisible(false);
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        addChild(sprite);
        if (!isZeroSize(m_preferredSize))
        {
            sprite->setPreferredSize(m_preferredSize);
        }
        sprite->release();
    }
    if (getState() == state)
    {
        needsLayout();
    }
}

void CCControlButton::setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state)
{
    CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(spriteFrame);
    // Passing null on would remove the state's current sprite, so when no sprite could be made the
    // old background stays.
    if (sprite)
    {
        setBackgroundSpriteForState(sprite, state);
    }
}

// ---- layout --------------------------------------------------------------

void CCControlButton::needsLayout()
{
    if (!m_parentInited)
    {
        return;
    }
    // The nodes of the previous layout are hidden before the fields move on to the new state's
    // nodes; otherwise the old ones would stay on screen after a state change.
    if (m_titleLabel)
    {
        m_titleLabel->setVisible(false);
    }
    if (m_backgroundSprite)
    {
        m_backgroundSprite->setVisible(false);
    }
    setLabelAnchorPoint(m_labelAnchorPoint);

    swapRetained(m_currentTitle, getTitleForState(m_eState));
    m_currentTitleColor = getTitleColorForState(m_eState);

    setTitleLabel(getTitleLabelForState(m_eState));
    // This centre comes from the old content size and is provisional, but label and background
    // must share it, because the union of their boxes below depends on position as well as size.
    CCPoint centre(m_obContentSize.width / 2, m_obContentSize.height / 2);
    if (m_titleLabel)
    {
        CCLabelProtocol* label = dynamic_cast<CCLabelProtocol*>(m_titleLabel);
        if (label && m_currentTitle)
        {
            // Text and colour are written again on each pass, since several states can share the
            // normal label while having their own title or colour.
            label->setString(m_currentTitle->getCString());
        }
        CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(m_titleLabel);
        if (rgba)
        {
            rgba->setColor(m_currentTitleColor);
        }
        m_titleLabel->setPosition(centre);
    }

    setBackgroundSprite(getBackgroundSpriteForState(m_eState));
    if (m_backgroundSprite)
    {
        m_backgroundSprite->setPosition(centre);
    }

    CCSize titleLabelSize = m_titleLabel ? m_titleLabel->boundingBox().size : CCSizeZero;
    if (m_backgroundSprite)
    {
        if (m_doesAdjustBackgroundImage)
        {
            // With the default margins of 8 and 2, a 100 by 20 label gives a 116 by 24 background.
            m_backgroundSprite->setContentSize(
                CCSize(titleLabelSize.width + m_marginH * 2, titleLabelSize.height + m_marginV * 2));
        }
        else
        {
            CCSize preferredSize = m_backgroundSprite->getPreferredSize();
            // A side that is not positive takes the label's: 0 by 50 with a 100 by 20 label
            // becomes 100 by 50.
            if (preferredSize.width <= 0)
            {
                preferredSize.width = titleLabelSize.width;
            }
            if (preferredSize.height <= 0)
            {
                preferredSize.height = titleLabelSize.height;
            }
            m_backgroundSprite->setContentSize(preferredSize);
        }
    }

    CCRect rectTitle = m_titleLabel ? m_titleLabel->boundingBox() : CCRectZero;
    CCRect rectBackground = m_backgroundSprite ? m_backgroundSprite->boundingBox() : CCRectZero;
    // With both centred on one point, the union has the larger width and the larger height: a 100
    // by 20 label on a 60 by 40 background gives a 100 by 40 button, so the touch area covers
    // both.
    CCRect maxRect = CCControlUtils::CCRectUnion(rectTitle, rectBackground);
    setContentSize(CCSize(maxRect.size.width, maxRect.size.height));

    // The content size may have changed, so the centre is worked out again, and the nodes are
    // shown once they are in place.
    centre = CCPoint(m_obContentSize.width / 2, m_obContentSize.height / 2);
    if (m_titleLabel)
    {
        m_titleLabel->setPosition(centre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite)
    {
        m_backgroundSprite->setPosition(centre);
        m_backgroundSprite->setVisible(true);
    }
}

// ---- touches -------------------------------------------------------------

bool CCControlButton::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    // Returning false leaves the touch unclaimed, and the dispatcher then sends this button no
    // further calls for it. The button's own visibility is tested here because hasVisibleParents
    // looks at ancestors alone.
    if (!isTouchInside(pTouch) || !isEnabled() || !isVisible() || !hasVisibleParents())
    {
        return false;
    }
    m_isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(CCControlEventTouchDown);
    return true;
}

void CCControlButton::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    if (!isEnabled() || !isPushed() || isSelected())
    {
        // A button disabled or selected in mid-press drops its highlight once and sends no drag
        // events while that lasts.
        if (isHighlighted())
        {
            setHighlighted(false);
        }
        return;
    }
    // The highlight flag remembers whether the previous position was inside. Sliding out and back
    // in sends drag exit, then drag outside for further moves, then drag enter, then drag inside.
    bool isInside = isTouchInside(pTouch);
    if (isInside && !isHighlighted())
    {
        setHighlighted(true);
        sendActionsForControlEvents(CCControlEventTouchDragEnter);
    }
    else if (isInside && isHighlighted())
    {
        sendActionsForControlEvents(CCControlEventTouchDragInside);
    }
    else if (!isInside && isHighlighted())
    {
        setHighlighted(false);
        sendActionsForControlEvents(CCControlEventTouchDragExit);
    }
    else
    {
        sendActionsForControlEvents(CCControlEventTouchDragOutside);
    }
}

void CCControlButton::ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pEvent);
    // Press and highlight are cleared before sending, so actions see a released button. Sending
    // stays last because an action may give up the last reference to the button, which is then
    // gone when the call returns.
    m_isPushed = false;
    setHighlighted(false);
    if (isTouchInside(pTouch))
    {
        sendActionsForControlEvents(CCControlEventTouchUpInside);
    }
    else
    {
        sendActionsForControlEvents(CCControlEventTouchUpOutside);
    }
}

void CCControlButton::ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent)
{
    CC_UNUSED_PARAM(pTouch);
    CC_UNUSED_PARAM(pEvent);
    // Cleared as in ccTouchEnded, but the position is not tested, so a cancelled press counts as
    // neither up inside nor up outside.
    m_isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(CCControlEventTouchCancel);
}

}  // namespace extension
}  // namespace cocos2d
