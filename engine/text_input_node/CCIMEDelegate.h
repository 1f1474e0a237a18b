#ifndef CC_IME_DELEGATE_H
#define CC_IME_DELEGATE_H

#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

// What the keyboard notices carry.
typedef struct
{
    CCRect begin; // the soft keyboard's rectangle before the animation
    CCRect end;   // and after it
    float duration;
} CCIMEKeyboardNotificationInfo;

// A text-input client. It registers with the dispatcher while it exists.
// With these defaults it refuses attachment: a client that wants text
// overrides canAttachWithIME (and canDetachWithIME to let go).
class CC_DLL CCIMEDelegate
{
public:
    virtual ~CCIMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    virtual void insertText(const char* text, int len)
    {
        (void)text;
        (void)len;
    }
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return 0; }

    virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info) { (void)info; }

protected:
    CCIMEDelegate();
};

NS_CC_END

#endif // CC_IME_DELEGATE_H
