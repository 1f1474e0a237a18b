#ifndef CC_EXT_EDIT_BOX_H
#define CC_EXT_EDIT_BOX_H

#include <string>

#include "GUI/CCControlExtension/CCControlButton.h"
#include "text_input_node/CCIMEDelegate.h"

namespace cocos2d {
namespace extension {

// Which keyboard an input method should offer. Single line is the default.
enum EditBoxInputMode
{
    kEditBoxInputModeAny = 0,
    kEditBoxInputModeEmailAddr,
    kEditBoxInputModeNumeric,
    kEditBoxInputModePhoneNumber,
    kEditBoxInputModeUrl,
    kEditBoxInputModeDecimal,
    kEditBoxInputModeSingleLine,
};

// How typed text is treated. Password masks it on screen; 4 is the plain
// default.
enum EditBoxInputFlag
{
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagNone,
};

// The label of the return key of an on-screen keyboard.
enum KeyboardReturnType
{
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo,
};

class CCEditBox;
class CCEditBoxImpl;

// Told of the user's edits, on the main thread.
class CCEditBoxDelegate
{
public:
    virtual ~CCEditBoxDelegate() {}
    virtual void editBoxEditingDidBegin(CCEditBox* editBox) { (void)editBox; }
    // Always followed by editBoxReturn.
    virtual void editBoxEditingDidEnd(CCEditBox* editBox) { (void)editBox; }
    // The whole text after each change.
    virtual void editBoxTextChanged(CCEditBox* editBox, const std::string& text)
    {
        (void)editBox;
        (void)text;
    }
    virtual void editBoxReturn(CCEditBox* editBox) = 0;
};

// A single-line text entry in a scene: a button whose nine-slice
// background marks the field, while the text is edited in a native text
// field that floats over the GL view at the box's place. Every setting goes
// to the platform implementation; a box whose native field could not be
// made stays a plain button.
class CCEditBox : public CCControlButton, public cocos2d::CCIMEDelegate
{
public:
    CCEditBox();
    virtual ~CCEditBox();

    // The pressed and disabled backgrounds may be null. Autoreleased; null
    // when the button cannot be made.
    static CCEditBox* create(const cocos2d::CCSize& size, CCScale9Sprite* pNormal9SpriteBg,
                             CCScale9Sprite* pPressed9SpriteBg = nullptr,
                             CCScale9Sprite* pDisabled9SpriteBg = nullptr);
    bool initWithSizeAndBackgroundSprite(const cocos2d::CCSize& size, CCScale9Sprite* pNormal9SpriteBg);

    // Touch up inside starts editing.
    void touchDownAction(cocos2d::CCObject* sender, CCControlEvent controlEvent);

    void setDelegate(CCEditBoxDelegate* pDelegate);
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }

    // A null text is ignored.
    void setText(const char* pText);
    // The field's text; never null.
    const char* getText();

    void setFont(const char* pFontName, int fontSize);
    void setFontName(const char* pFontName);
    void setFontSize(int fontSize);
    void setFontColor(const cocos2d::ccColor3B& color);
    void setPlaceholderFont(const char* pFontName, int fontSize);
    void setPlaceholderFontName(const char* pFontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const cocos2d::ccColor3B& color);

    // A null text is ignored.
    void setPlaceHolder(const char* pText);
    const char* getPlaceHolder();

    void setInputMode(EditBoxInputMode inputMode);
    void setInputFlag(EditBoxInputFlag inputFlag);
    void setMaxLength(int maxLength);
    int getMaxLength();
    void setReturnType(KeyboardReturnType returnType);

    // The node's behaviour, then the same on the implementation.
    virtual void setPosition(const cocos2d::CCPoint& pos);
    virtual void setVisible(bool visible);
    virtual void setContentSize(const cocos2d::CCSize& size);
    virtual void setAnchorPoint(const cocos2d::CCPoint& anchorPoint);
    virtual void visit();
    virtual void onEnter();
    // Ends editing and takes the field off the screen.
    virtual void onExit();

    virtual bool canDetachWithIME() { return false; }
    virtual void keyboardWillShow(cocos2d::CCIMEKeyboardNotificationInfo& info);
    virtual void keyboardDidShow(cocos2d::CCIMEKeyboardNotificationInfo& info);
    virtual void keyboardWillHide(cocos2d::CCIMEKeyboardNotificationInfo& info);
    virtual void keyboardDidHide(cocos2d::CCIMEKeyboardNotificationInfo& info);

    CCEditBoxImpl* getImplementation() { return m_pEditBoxImpl; }
    EditBoxInputMode getInputMode() const { return m_eEditBoxInputMode; }
    EditBoxInputFlag getInputFlag() const { return m_eEditBoxInputFlag; }

protected:
    CCEditBoxImpl* m_pEditBoxImpl;
    CCEditBoxDelegate* m_pDelegate;
    EditBoxInputMode m_eEditBoxInputMode;
    EditBoxInputFlag m_eEditBoxInputFlag;
    std::string m_strText;
    std::string m_strPlaceHolder;
    std::string m_strFontName;
    std::string m_strPlaceholderFontName;
    int m_nFontSize;
    int m_nPlaceholderFontSize;
    int m_nMaxLength;
    float m_fAdjustHeight;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_EDIT_BOX_H
