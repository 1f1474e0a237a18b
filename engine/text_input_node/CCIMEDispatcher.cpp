/*
 * Keeps the list of living text-input clients and which one of them, if any, currently receives
 * text. Inserted text, backspaces and content queries go to that attached client alone, while
 * keyboard notices go to every registered client. Clients enter and leave the list through their
 * constructor and destructor, and must be listed before they can attach. Attaching and detaching
 * first ask the clients for consent, then change the pointer, then notify them.
 */
#include "text_input_node/CCIMEDispatcher.h"

#include <algorithm>
#include <list>

NS_CC_BEGIN

class CCIMEDispatcher::Impl
{
public:
    typedef std::list<CCIMEDelegate*> DelegateList;

    // Compares addresses without dereferencing them, so it can be asked about a client that has
    // already been destroyed.
    DelegateList::iterator findDelegate(CCIMEDelegate* pDelegate)
    {
        return std::find(m_DelegateList.begin(), m_DelegateList.end(), pDelegate);
    }

    // The pointers are not owned; each client removes itself on destruction.
    DelegateList m_DelegateList;
    // Null or a member of the list: attaching requires membership, and removal clears it.
    CCIMEDelegate* m_DelegateWithIme = 0;
};

CCIMEDispatcher::CCIMEDispatcher()
    : m_pImpl(new CCIMEDispatcher::Impl)
{
}

CCIMEDispatcher::~CCIMEDispatcher()
{
    // Clients destroyed after this point (static objects) find no record.
    delete m_pImpl;
    // Every public method tests this pointer, so late calls do nothing.
    m_pImpl = 0;
}

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher()
{
    // Built on first use, so a static client constructed earlier than other globals can already
    // register.
    static CCIMEDispatcher s_instance;
    return &s_instance;
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || !m_pImpl)
    {
        return;
    }
    // A second entry would outlast removeDelegate, which erases one, and leave a dangling pointer.
    if (m_pImpl->findDelegate(pDelegate) != m_pImpl->m_DelegateList.end())
    {
        return;
    }
    // The newest client comes first and so hears keyboard notices first.
    m_pImpl->m_DelegateList.push_front(pDelegate);
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* pDelegate)
{
    if (!pDelegate || !m_pImpl)
    {
        return;
    }
    Impl::DelegateList::iterator iter = m_pImpl->findDelegate(pDelegate);
    if (iter == m_pImpl->m_DelegateList.end())
    {
        return;
    }
    // The client gets no didDetachWithIME here: its base destructor makes this call, when derived
    // overrides can no longer run.
    if (m_pImpl->m_DelegateWithIme == pDelegate)
    {
        m_pImpl->m_DelegateWithIme = 0;
    }
    m_pImpl->m_DelegateList.erase(iter);
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!m_pImpl || !pDelegate)
    {
        return false;
    }
    if (m_pImpl->findDelegate(pDelegate) == m_pImpl->m_DelegateList.end())
    {
        return false;
    }

    if (m_pImpl->m_DelegateWithIme)
    {
        // Both are asked before anything changes, so a refusal leaves the old client attached. The
        // new one is not asked if the old one refuses. A client attaching again while attached
        // goes through a full detach and attach.
        if (!m_pImpl->m_DelegateWithIme->canDetachWithIME() || !pDelegate->canAttachWithIME())
        {
            return false;
        }

        CCIMEDelegate* pOldDelegate = m_pImpl->m_DelegateWithIme;
        // Cleared before the callback, so text dispatched during it is dropped rather than sent to
        // the departing client.
        m_pImpl->m_DelegateWithIme = 0;
        pOldDelegate->didDetachWithIME();

        m_pImpl->m_DelegateWithIme = pDelegate;
        pDelegate->didAttachWithIME();
        return true;
    }

    if (!pDelegate->canAttachWithIME())
    {
        return false;
    }

    // Set before the callback, so the client can already receive text inside didAttachWithIME.
    m_pImpl->m_DelegateWithIme = pDelegate;
    pDelegate->didAttachWithIME();
    return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* pDelegate)
{
    if (!m_pImpl || !pDelegate)
    {
        return false;
    }
    // A client that is not the attached one is turned down without being asked.
    if (m_pImpl->m_DelegateWithIme != pDelegate || !pDelegate->canDetachWithIME())
    {
        return false;
    }

    m_pImpl->m_DelegateWithIme = 0;
    pDelegate->didDetachWithIME();
    return true;
}

void CCIMEDispatcher::dispatchInsertText(const char* pText, int nLen)
{
    if (!m_pImpl || !pText || nLen <= 0 || !m_pImpl->m_DelegateWithIme)
    {
        return;
    }
    m_pImpl->m_DelegateWithIme->insertText(pText, nLen);
}

void CCIMEDispatcher::dispatchDeleteBackward()
{
    if (!m_pImpl || !m_pImpl->m_DelegateWithIme)
    {
        return;
    }
    m_pImpl->m_DelegateWithIme->deleteBackward();
}

const char* CCIMEDispatcher::getContentText()
{
    const char* pszContentText = 0;
    if (m_pImpl && m_pImpl->m_DelegateWithIme)
    {
        pszContentText = m_pImpl->m_DelegateWithIme->getContentText();
    }
    // Callers get an empty string instead of null, whether no client is attached or the client has
    // no text.
    return pszContentText ? pszContentText : "";
}

// The notice may add or remove clients; walking a copy keeps the loop safe.
#define CC_IME_NOTIFY_ALL(method)                                                   \
    if (!m_pImpl)                                                                   \
    {                                                                               \
        return;                                                                     \
    }                                                                               \
    Impl::DelegateList clients(m_pImpl->m_DelegateList);                            \
    for (Impl::DelegateList::iterator it = clients.begin(); it != clients.end(); ++it) \
    {                                                                               \
        if (m_pImpl->findDelegate(*it) != m_pImpl->m_DelegateList.end())            \
        {                                                                           \
            (*it)->method(info);                                                    \
        }                                                                           \
    }

void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardNotificationInfo& info)
{
    // The notice goes on a copy of the list, and each client is looked up in the live list just
    // before its call. If the first of three clients destroys the second, the second is skipped
    // and the third still hears; a client added meanwhile waits for the next notice.
    CC_IME_NOTIFY_ALL(keyboardWillShow)
}

void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardNotificationInfo& info)
{
    CC_IME_NOTIFY_ALL(keyboardDidShow)
}

void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardNotificationInfo& info)
{
    CC_IME_NOTIFY_ALL(keyboardWillHide)
}

void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardNotificationInfo& info)
{
    // All clients share one info object by reference, so a change made by one is seen by those
    // after it.
    CC_IME_NOTIFY_ALL(keyboardDidHide)
}

#undef CC_IME_NOTIFY_ALL

NS_CC_END
