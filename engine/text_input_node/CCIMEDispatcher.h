#ifndef CC_IME_DISPATCHER_H
#define CC_IME_DISPATCHER_H

#include "text_input_node/CCIMEDelegate.h"

NS_CC_BEGIN

// Keeps every live text-input client, newest first, and at most one
// attached client, the one that receives typed text. Keyboard notices go to
// every client. Main thread only.
class CC_DLL CCIMEDispatcher
{
public:
    ~CCIMEDispatcher();

    static CCIMEDispatcher* sharedDispatcher();

    // Text and backspace go to the attached client only.
    void dispatchInsertText(const char* pText, int nLen);
    void dispatchDeleteBackward();
    // The attached client's text; "" when there is none.
    const char* getContentText();

    void dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info);

protected:
    friend class CCIMEDelegate;

    void addDelegate(CCIMEDelegate* pDelegate);
    // Forgets the client; when it was attached, no client is attached
    // afterwards and nothing is called.
    void removeDelegate(CCIMEDelegate* pDelegate);

    // Both the outgoing and the incoming client must consent.
    bool attachDelegateWithIME(CCIMEDelegate* pDelegate);
    bool detachDelegateWithIME(CCIMEDelegate* pDelegate);

private:
    CCIMEDispatcher();
    CCIMEDispatcher(const CCIMEDispatcher&);
    CCIMEDispatcher& operator=(const CCIMEDispatcher&);

    class Impl;
    Impl* m_pImpl;
};

NS_CC_END

#endif // CC_IME_DISPATCHER_H
