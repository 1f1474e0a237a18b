/*
 * Connects an edit box to a native text field that lies over the GL view. Calls from the box are
 * converted from design points to view points and passed to the field, and the field's editing
 * events come back through the nativeTextField methods to the box's delegate. The field's place is
 * worked out afresh from the box's transform in setPosition, setAnchorPoint and onEnter, and it
 * shows while the box is both visible and in a scene. Creation of the field can fail, so the
 * methods that use it test for null first.
 */
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"

#include "CCDirector.h"
#include "cocoa/CCAffineTransform.h"
#include "platform/linux/CCEGLView.h"

namespace cocos2d {
namespace extension {

namespace {

// Keeps the box alive while a delegate runs: a delegate may release it, and
// with it this implementation and its field.
class BoxHold
{
public:
    // Declared as a local around a call that may reach a delegate. When it goes out of scope the
    // box may be destroyed together with the implementation whose method is running, so no member
    // may be touched after that point.
    explicit BoxHold(CCEditBox* pBox)
        : m_pBox(pBox)
    {
        m_pBox->retain();
    }
    ~BoxHold() { m_pBox->release(); }

private:
    CCEditBox* m_pBox;
};

// Design points to GL-view points; 1:1 while the director has no view.
CCPoint viewScale()
{
    CCEGLView* pView = CCDirector::sharedDirector()->getOpenGLView();
    return pView ? CCPoint(pView->getScaleX(), pView->getScaleY()) : CCPoint(1, 1);
}

// The offset of the design area inside the GL view, which is not zero when the picture is centred
// with borders. It is added after scaling, as it is already in view points.
CCPoint viewPortOrigin()
{
    CCEGLView* pView = CCDirector::sharedDirector()->getOpenGLView();
    return pView ? pView->getViewPortRect().origin : CCPointZero;
}

CCNativeTextFieldHint hintForMode(EditBoxInputMode mode)
{
    switch (mode)
    {
    case kEditBoxInputModeEmailAddr:
        return kNativeTextFieldHintEmail;
    case kEditBoxInputModeNumeric:
        return kNativeTextFieldHintDigits;
    case kEditBoxInputModePhoneNumber:
        return kNativeTextFieldHintPhone;
    case kEditBoxInputModeUrl:
        return kNativeTextFieldHintUrl;
    case kEditBoxInputModeDecimal:
        return kNativeTextFieldHintDecimal;
    // The modes Any and SingleLine both end here.
    default:
        return kNativeTextFieldHintAny;
    }
}

} // namespace

CCEditBoxImpl* __createSystemEditBox(CCEditBox* pEditBox)
{
    // The caller owns the result; CCEditBox deletes it in its destructor.
    return new CCEditBoxImplLinux(pEditBox);
}

// The field counts as outside the scene until onEnter, so a box that was created but not yet added
// shows nothing.
CCEditBoxImplLinux::CCEditBoxImplLinux(CCEditBox* pEditBox)
    : CCEditBoxImpl(pEditBox)
    , m_tContentSize(CCSizeZero)
    , m_obPosition(CCPointZero)
    , m_obAnchorPoint(CCPoint(0.5f, 0.5f))
    , m_nMaxTextLength(-1)
    , m_bVisible(true)
    , m_bInScene(false)
    , m_pTextField(nullptr)
{
}

CCEditBoxImplLinux::~CCEditBoxImplLinux()
{
    // No delegate calls from here on: the box is being destroyed.
    delete m_pTextField;
    m_pTextField = nullptr;
}

bool CCEditBoxImplLinux::initWithSize(const CCSize& size)
{
    // A second call keeps the existing field, with its text and its first size.
    if (m_pTextField)
    {
        return true;
    }
    const CCPoint scale = viewScale();
    // A box of 200 by 40 at a scale of 1.5 gets a field of 300 by 60.
    m_pTextField = CCNativeTextField::create(CCSize(size.width * scale.x, size.height * scale.y));
    if (!m_pTextField)
    {
        return false;
    }
    m_pTextField->setDelegate(this);
    return true;
}

void CCEditBoxImplLinux::setFont(const char* pFontName, int fontSize)
{
    if (m_pTextField)
    {
        // Scaled by the vertical factor so that the letters keep their proportion to the box
        // height: size 20 at a scale of 1.5 becomes 30. The factor is read at the time of the
        // call.
        m_pTextField->setFont(pFontName, fontSize * viewScale().y);
    }
}

void CCEditBoxImplLinux::setFontColor(const ccColor3B& color)
{
    if (m_pTextField)
    {
        m_pTextField->setTextColor(color);
    }
}

void CCEditBoxImplLinux::setPlaceholderFont(const char* pFontName, int fontSize)
{
    (void)pFontName;
    (void)fontSize;
}

void CCEditBoxImplLinux::setPlaceholderFontColor(const ccColor3B& color)
{
    if (m_pTextField)
    {
        m_pTextField->setPlaceholderColor(color);
    }
}

void CCEditBoxImplLinux::setInputMode(EditBoxInputMode inputMode)
{
    if (m_pTextField)
    {
        m_pTextField->setInputHint(hintForMode(inputMode));
    }
}

void CCEditBoxImplLinux::setInputFlag(EditBoxInputFlag inputFlag)
{
    if (m_pTextField)
    {
        // Masking is the one flag passed on; setting any other flag after Password shows the text
        // again.
        m_pTextField->setPasswordMode(inputFlag == kEditBoxInputFlagPassword);
    }
}

void CCEditBoxImplLinux::setMaxLength(int maxLength)
{
    // Recorded even without a field, so getMaxLength still answers; -1 means that no limit was
    // set.
    m_nMaxTextLength = maxLength;
    if (m_pTextField)
    {
        m_pTextField->setMaxLength(maxLength);
    }
}

int CCEditBoxImplLinux::getMaxLength()
{
    return m_nMaxTextLength;
}

void CCEditBoxImplLinux::setReturnType(KeyboardReturnType returnType)
{
    (void)returnType;
}

bool CCEditBoxImplLinux::isEditing()
{
    return m_pTextField && m_pTextField->isEditing();
}

void CCEditBoxImplLinux::setText(const char* pText)
{
    if (m_pTextField)
    {
        m_pTextField->setText(pText);
    }
}

const char* CCEditBoxImplLinux::getText()
{
    return m_pTextField ? m_pTextField->getText().c_str() : "";
}

void CCEditBoxImplLinux::setPlaceHolder(const char* pText)
{
    if (m_pTextField)
    {
        m_pTextField->setPlaceholder(pText);
    }
}

void CCEditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance)
{
    (void)duration;
    (void)distance;
}

void CCEditBoxImplLinux::openKeyboard()
{
    if (m_pTextField)
    {
        // Focusing may come back through nativeTextFieldDidBeginEditing into a delegate that
        // releases the box.
        BoxHold hold(m_pEditBox);
        m_pTextField->focus();
    }
}

void CCEditBoxImplLinux::closeKeyboard()
{
    if (m_pTextField)
    {
        // Giving up the focus may end editing and so run two delegate calls before it returns.
        BoxHold hold(m_pEditBox);
        m_pTextField->unfocus();
    }
}

// The position is remembered for setAnchorPoint, but the field is placed from the box's own
// transform, which must have been updated by now.
void CCEditBoxImplLinux::setPosition(const CCPoint& pos)
{
    m_obPosition = pos;
    adjustTextFieldPosition();
}

void CCEditBoxImplLinux::setVisible(bool visible)
{
    m_bVisible = visible;
    updateVisibility();
}

void CCEditBoxImplLinux::setContentSize(const CCSize& size)
{
    m_tContentSize = size;
}

void CCEditBoxImplLinux::setAnchorPoint(const CCPoint& anchorPoint)
{
    m_obAnchorPoint = anchorPoint;
    // A new anchor moves the box's corner although its position stays the same.
    setPosition(m_obPosition);
}

void CCEditBoxImplLinux::visit()
{
}

void CCEditBoxImplLinux::onEnter()
{
    m_bInScene = true;
    // The box may have gained a new parent since the last placement, which changes its world
    // transform. Placing comes before showing, so the field does not appear at its old spot.
    adjustTextFieldPosition();
    updateVisibility();
}

void CCEditBoxImplLinux::onExit()
{
    m_bInScene = false;
    updateVisibility();
}

// Example: a box with its lower-left corner at (100, 200) and a size of 200 by 40 has its top-left
// at (100, 240). With scale 2, a viewport origin of (0, 10) and a field 80 high, the origin
// becomes x = 200 and y = 480 + 10 - 80 = 410, so the field's top is at 490, level with the box's
// top.
void CCEditBoxImplLinux::adjustTextFieldPosition()
{
    if (!m_pTextField)
    {
        return;
    }
    const CCSize contentSize = m_pEditBox->getContentSize();
    const CCRect rect = CCRectApplyAffineTransform(CCRect(0, 0, contentSize.width, contentSize.height),
                                                   m_pEditBox->nodeToWorldTransform());
    // The y axis points up, so the top edge is origin plus height. For a rotated box this is the
    // corner of its bounding rectangle.
    const CCPoint designCoord(rect.origin.x, rect.origin.y + rect.size.height);

    const CCPoint scale = viewScale();
    const CCPoint viewPort = viewPortOrigin();
    const CCPoint screenPos(designCoord.x * scale.x + viewPort.x,
                            designCoord.y * scale.y + viewPort.y - m_pTextField->getFrame().size.height);
    m_pTextField->setOrigin(screenPos);
}

// Two separate flags feed the result, so setVisible(true) outside a scene is remembered and takes
// effect in onEnter. Hiding may end editing, hence the hold.
void CCEditBoxImplLinux::updateVisibility()
{
    if (m_pTextField)
    {
        BoxHold hold(m_pEditBox);
        m_pTextField->setVisible(m_bVisible && m_bInScene);
    }
}

void CCEditBoxImplLinux::nativeTextFieldDidBeginEditing()
{
    BoxHold hold(m_pEditBox);
    // The delegate is read from the box at each event, so a change made between events counts at
    // once.
    if (CCEditBoxDelegate* pDelegate = m_pEditBox->getDelegate())
    {
        pDelegate->editBoxEditingDidBegin(m_pEditBox);
    }
}

void CCEditBoxImplLinux::nativeTextFieldTextChanged(const std::string& text)
{
    BoxHold hold(m_pEditBox);
    if (CCEditBoxDelegate* pDelegate = m_pEditBox->getDelegate())
    {
        pDelegate->editBoxTextChanged(m_pEditBox, text);
    }
}

void CCEditBoxImplLinux::nativeTextFieldDidEndEditing()
{
    // One hold spans both calls, so the box still exists for the second one even if the first
    // released it.
    BoxHold hold(m_pEditBox);
    if (CCEditBoxDelegate* pDelegate = m_pEditBox->getDelegate())
    {
        pDelegate->editBoxEditingDidEnd(m_pEditBox);
    }
    // The first call may have changed the delegate.
    if (CCEditBoxDelegate* pDelegate = m_pEditBox->getDelegate())
    {
        pDelegate->editBoxReturn(m_pEditBox);
    }
}

}  // namespace extension
}  // namespace cocos2d
