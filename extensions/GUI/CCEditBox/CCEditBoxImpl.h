#ifndef CC_EXT_EDIT_BOX_IMPL_H
#define CC_EXT_EDIT_BOX_IMPL_H

#include "GUI/CCEditBox/CCEditBox.h"

namespace cocos2d {
namespace extension {

// The platform side of an edit box: the box hands every setting on to it.
class CCEditBoxImpl
{
public:
    explicit CCEditBoxImpl(CCEditBox* pEditBox)
        : m_pDelegate(nullptr)
        , m_pEditBox(pEditBox)
    {
    }
    virtual ~CCEditBoxImpl() {}

    virtual bool initWithSize(const cocos2d::CCSize& size) = 0;
    virtual void setFont(const char* pFontName, int fontSize) = 0;
    virtual void setFontColor(const cocos2d::ccColor3B& color) = 0;
    virtual void setPlaceholderFont(const char* pFontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const cocos2d::ccColor3B& color) = 0;
    virtual void setInputMode(EditBoxInputMode inputMode) = 0;
    virtual void setInputFlag(EditBoxInputFlag inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(KeyboardReturnType returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* pText) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* pText) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const cocos2d::CCPoint& pos) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const cocos2d::CCSize& size) = 0;
    virtual void setAnchorPoint(const cocos2d::CCPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    // The box left the scene: its field leaves the screen with it.
    virtual void onExit() = 0;

    void setDelegate(CCEditBoxDelegate* pDelegate) { m_pDelegate = pDelegate; }
    CCEditBoxDelegate* getDelegate() { return m_pDelegate; }
    CCEditBox* getCCEditBox() { return m_pEditBox; }

protected:
    CCEditBoxDelegate* m_pDelegate;
    CCEditBox* m_pEditBox;
};

// The one place where the platform's implementation is chosen.
extern CCEditBoxImpl* __createSystemEditBox(CCEditBox* pEditBox);

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_EDIT_BOX_IMPL_H
