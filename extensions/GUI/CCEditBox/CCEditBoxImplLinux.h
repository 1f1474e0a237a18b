#ifndef CC_EXT_EDIT_BOX_IMPL_LINUX_H
#define CC_EXT_EDIT_BOX_IMPL_LINUX_H

#include <string>

#include "GUI/CCEditBox/CCEditBoxImpl.h"
#include "platform/linux/CCNativeTextField.h"

namespace cocos2d {
namespace extension {

// The edit box on Linux: a native text field over the GL view, placed at
// the box's top-left corner, shown while the box is visible and in the
// running scene, and removed with the box.
class CCEditBoxImplLinux : public CCEditBoxImpl, public cocos2d::CCNativeTextFieldDelegate
{
public:
    explicit CCEditBoxImplLinux(CCEditBox* pEditBox);
    virtual ~CCEditBoxImplLinux();

    // Makes the field, sized by the GL view's scale; false without a GL view.
    virtual bool initWithSize(const cocos2d::CCSize& size);
    virtual void setFont(const char* pFontName, int fontSize);
    virtual void setFontColor(const cocos2d::ccColor3B& color);
    // The field has one font: the placeholder uses the text's.
    virtual void setPlaceholderFont(const char* pFontName, int fontSize);
    virtual void setPlaceholderFontColor(const cocos2d::ccColor3B& color);
    virtual void setInputMode(EditBoxInputMode inputMode);
    virtual void setInputFlag(EditBoxInputFlag inputFlag);
    virtual void setMaxLength(int maxLength);
    virtual int getMaxLength();
    virtual void setReturnType(KeyboardReturnType returnType);
    virtual bool isEditing();
    virtual void setText(const char* pText);
    virtual const char* getText();
    virtual void setPlaceHolder(const char* pText);
    // There is no on-screen keyboard to make room for.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance);
    virtual void openKeyboard();
    virtual void closeKeyboard();
    virtual void setPosition(const cocos2d::CCPoint& pos);
    virtual void setVisible(bool visible);
    virtual void setContentSize(const cocos2d::CCSize& size);
    virtual void setAnchorPoint(const cocos2d::CCPoint& anchorPoint);
    virtual void visit();
    virtual void onEnter();
    virtual void onExit();

    // The native field, null when it could not be made.
    cocos2d::CCNativeTextField* getNativeTextField() { return m_pTextField; }

    virtual void nativeTextFieldDidBeginEditing();
    virtual void nativeTextFieldTextChanged(const std::string& text);
    virtual void nativeTextFieldDidEndEditing();

private:
    // The field's lower-left corner under the box's top-left one.
    void adjustTextFieldPosition();
    void updateVisibility();

    cocos2d::CCSize m_tContentSize;
    cocos2d::CCPoint m_obPosition;
    cocos2d::CCPoint m_obAnchorPoint;
    int m_nMaxTextLength;
    bool m_bVisible;
    bool m_bInScene;
    cocos2d::CCNativeTextField* m_pTextField;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_EDIT_BOX_IMPL_LINUX_H
