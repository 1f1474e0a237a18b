/*
 * Backs a text entry node: a button draws the background and takes the touch, while a platform
 * object owns the text field. Settings are kept in members where the box needs them later and are
 * then passed to that object, which initWithSizeAndBackgroundSprite makes once the button itself
 * is ready. Node changes go to the base class first and to the platform object second, because the
 * latter may read the box's new geometry back. The user's edits travel the other way, from the
 * field to the delegate, without passing through the code here.
 */
#include "GUI/CCEditBox/CCEditBox.h"

#include "GUI/CCEditBox/CCEditBoxImpl.h"
#include "cocoa/CCAffineTransform.h"

namespace cocos2d {
namespace extension {

// A font size of -1 means that no size was given yet; setFontName and setPlaceholderFontName hold
// the font back while they see it.
CCEditBox::CCEditBox()
    : m_pEditBoxImpl(nullptr)
    , m_pDelegate(nullptr)
    , m_eEditBoxInputMode(kEditBoxInputModeSingleLine)
    , m_eEditBoxInputFlag(kEditBoxInputFlagNone)
    , m_nFontSize(-1)
    , m_nPlaceholderFontSize(-1)
    , m_nMaxLength(0)
    , m_fAdjustHeight(0.0f)
{
}

CCEditBox::~CCEditBox()
{
    delete m_pEditBoxImpl;
    m_pEditBoxImpl = nullptr;
}

CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg, CCScale9Sprite* pPressed9SpriteBg,
                             CCScale9Sprite* pDisabled9SpriteBg)
{
    CCEditBox* pRet = new CCEditBox();
    if (!pRet->initWithSizeAndBackgroundSprite(size, pNormal9SpriteBg))
    {
        // The new object has a count of one, so this release destroys it.
        pRet->release();
        return nullptr;
    }
    if (pPressed9SpriteBg)
    {
        pRet->setBackgroundSpriteForState(pPressed9SpriteBg, CCControlStateHighlighted);
    }
    if (pDisabled9SpriteBg)
    {
        pRet->setBackgroundSpriteForState(pDisabled9SpriteBg, CCControlStateDisabled);
    }
    pRet->autorelease();
    return pRet;
}

bool CCEditBox::initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* pNormal9SpriteBg)
{
    // The base runs first with m_pEditBoxImpl still null, so an overridden setter called during
    // the base set-up finds nothing to forward to. The null tests in the setters cover this.
    if (!CCControlButton::initWithBackgroundSprite(pNormal9SpriteBg))
    {
        return false;
    }
    // Has to exist before setPosition below, which hands the position on to it.
    m_pEditBoxImpl = __createSystemEditBox(this);
    // Without a native field the box is still a working button.
    m_pEditBoxImpl->initWithSize(size);

    // A pressed control button grows by default, and the native field would not grow with it.
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(CCPoint(0, 0));
    // The event is the release inside the box, whatever the handler's name says: a press that
    // slides off before release does not start editing.
    addTargetWithActionForControlEvents(this, cccontrol_selector(CCEditBox::touchDownAction),
                                        CCControlEventTouchUpInside);
    return true;
}

void CCEditBox::touchDownAction(CCObject* sender, CCControlEvent controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->openKeyboard();
    }
}

void CCEditBox::setDelegate(CCEditBoxDelegate* pDelegate)
{
    // The raw pointer is kept without a retain, so the delegate must outlive the box or be set to
    // null before it goes.
    m_pDelegate = pDelegate;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setDelegate(pDelegate);
    }
}

void CCEditBox::setText(const char* pText)
{
    if (!pText)
    {
        return;
    }
    // Holds the last text set from code. What the user types does not come back into it, so
    // getText asks the field instead.
    m_strText = pText;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setText(pText);
    }
}

const char* CCEditBox::getText()
{
    if (m_pEditBoxImpl)
    {
        const char* pText = m_pEditBoxImpl->getText();
        if (pText)
        {
            return pText;
        }
    }
    return "";
}

// A null name still stores the size but sends nothing on. After setFont(nullptr, 20), a call of
// setFontName("Arial") applies Arial at 20.
void CCEditBox::setFont(const char* pFontName, int fontSize)
{
    if (pFontName)
    {
        m_strFontName = pFontName;
    }
    m_nFontSize = fontSize;
    if (pFontName && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setFont(pFontName, fontSize);
    }
}

void CCEditBox::setFontName(const char* pFontName)
{
    if (!pFontName)
    {
        return;
    }
    m_strFontName = pFontName;
    // The implementation takes name and size together, so a name alone waits here until
    // setFontSize supplies the other half.
    if (m_pEditBoxImpl && m_nFontSize != -1)
    {
        m_pEditBoxImpl->setFont(pFontName, m_nFontSize);
    }
}

void CCEditBox::setFontSize(int fontSize)
{
    m_nFontSize = fontSize;
    // The counterpart of setFontName: an empty stored name means there is no font to apply the
    // size to yet.
    if (m_pEditBoxImpl && !m_strFontName.empty())
    {
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), m_nFontSize);
    }
}

void CCEditBox::setFontColor(const ccColor3B& color)
{
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setFontColor(color);
    }
}

// Follows the same pairing rules as setFont, with its own stored name and size, so the two fonts
// never complete each other.
void CCEditBox::setPlaceholderFont(const char* pFontName, int fontSize)
{
    if (pFontName)
    {
        m_strPlaceholderFontName = pFontName;
    }
    m_nPlaceholderFontSize = fontSize;
    if (pFontName && m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceholderFont(pFontName, fontSize);
    }
}

void CCEditBox::setPlaceholderFontName(const char* pFontName)
{
    if (!pFontName)
    {
        return;
    }
    m_strPlaceholderFontName = pFontName;
    if (m_pEditBoxImpl && m_nPlaceholderFontSize != -1)
    {
        m_pEditBoxImpl->setPlaceholderFont(pFontName, m_nPlaceholderFontSize);
    }
}

void CCEditBox::setPlaceholderFontSize(int fontSize)
{
    m_nPlaceholderFontSize = fontSize;
    if (m_pEditBoxImpl && !m_strPlaceholderFontName.empty())
    {
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), m_nPlaceholderFontSize);
    }
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& color)
{
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceholderFontColor(color);
    }
}

void CCEditBox::setPlaceHolder(const char* pText)
{
    if (!pText)
    {
        return;
    }
    m_strPlaceHolder = pText;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPlaceHolder(pText);
    }
}

const char* CCEditBox::getPlaceHolder()
{
    // Answered from the box's own copy, as the user cannot edit the placeholder. The pointer is
    // good until the next setPlaceHolder.
    return m_strPlaceHolder.c_str();
}

void CCEditBox::setInputMode(EditBoxInputMode inputMode)
{
    m_eEditBoxInputMode = inputMode;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setInputMode(inputMode);
    }
}

void CCEditBox::setInputFlag(EditBoxInputFlag inputFlag)
{
    m_eEditBoxInputFlag = inputFlag;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setInputFlag(inputFlag);
    }
}

void CCEditBox::setMaxLength(int maxLength)
{
    m_nMaxLength = maxLength;
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setMaxLength(maxLength);
    }
}

int CCEditBox::getMaxLength()
{
    return m_nMaxLength;
}

void CCEditBox::setReturnType(KeyboardReturnType returnType)
{
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setReturnType(returnType);
    }
}

void CCEditBox::setPosition(const CCPoint& pos)
{
    // The order matters: the Linux implementation derives the field's place from the box's
    // transform, which must already hold the new position.
    CCControlButton::setPosition(pos);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setPosition(pos);
    }
}

void CCEditBox::setVisible(bool visible)
{
    CCControlButton::setVisible(visible);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setVisible(visible);
    }
}

void CCEditBox::setContentSize(const CCSize& size)
{
    CCControlButton::setContentSize(size);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setContentSize(size);
    }
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint)
{
    // The anchor shifts the box's transform too, so the node is updated before the field is placed
    // again.
    CCControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
    }
}

void CCEditBox::visit()
{
    CCControlButton::visit();
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->visit();
    }
}

void CCEditBox::onEnter()
{
    CCControlButton::onEnter();
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->onEnter();
    }
}

void CCEditBox::onExit()
{
    CCControlButton::onExit();
    if (m_pEditBoxImpl)
    {
        // Editing ends before the field is hidden.
        m_pEditBoxImpl->closeKeyboard();
        m_pEditBoxImpl->onExit();
    }
}

void CCEditBox::keyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    CCRect rectTracked = CCRectApplyAffineTransform(
        CCRect(0, 0, getContentSize().width, getContentSize().height), nodeToWorldTransform());
    // Some room below the box.
    rectTracked.origin.y -= 4;
    // A keyboard that stays clear of the box needs no move.
    if (!rectTracked.intersectsRect(info.end))
    {
        return;
    }
    // The distance that lifts the box's lower edge to the keyboard's top. A box at y 100 is
    // tracked from 96; with a keyboard reaching up to 300 the move is 300 - 96 = 204.
    m_fAdjustHeight = info.end.getMaxY() - rectTracked.getMinY();
    if (m_pEditBoxImpl)
    {
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
    }
}

void CCEditBox::keyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    (void)info;
}

void CCEditBox::keyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    if (m_pEditBoxImpl)
    {
        // The same distance negated, so a move of 204 is taken back by -204.
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
    }
}

void CCEditBox::keyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    (void)info;
}

}  // namespace extension
}  // namespace cocos2d
