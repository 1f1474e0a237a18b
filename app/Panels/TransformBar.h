#pragma once

#include <string>

#include "CIBar.h"
#include "GUI/CCEditBox/CCEditBox.h"

namespace cocos2d {
class CCLabelTTF;
class CCSprite;
namespace extension {
class CCControlButton;
class CCControlSlider;
}  // namespace extension
}  // namespace cocos2d

class TransformDelegate;

// The layer transform property bar: a rotation slider from 0 to 360 degrees
// and a decimal edit box showing the same angle preview the rotation on the
// canvas view; apply and cancel end it.
class TransformBar : public CIBar, public cocos2d::extension::CCEditBoxDelegate
{
public:
    TransformBar();
    virtual ~TransformBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    // Builds every control anew.
    void initUI(float width, float height);
    // The canvas view to drive; needed before the controls are used.
    void SetView(TransformDelegate* pView) { m_pView = pView; }
    // The edit box's native field hides and shows with the bar.
    virtual void setVisible(bool visible);

    void sliderValueChanged(cocos2d::CCObject* sender, unsigned int controlEvent);
    void applyTransform(cocos2d::CCObject* sender, unsigned int controlEvent);
    void cancelTransform(cocos2d::CCObject* sender, unsigned int controlEvent);
    void showTransfromController(cocos2d::CCObject* sender, unsigned int controlEvent);
    // The slider back to 0.
    void setUIValue();

    virtual void editBoxEditingDidBegin(cocos2d::extension::CCEditBox* editBox);
    virtual void editBoxEditingDidEnd(cocos2d::extension::CCEditBox* editBox);
    virtual void editBoxTextChanged(cocos2d::extension::CCEditBox* editBox, const std::string& text);
    virtual void editBoxReturn(cocos2d::extension::CCEditBox* editBox);

    // The number a typed text begins with, 0 when it begins with none.
    static float leadingNumber(const std::string& text);

    cocos2d::extension::CCControlSlider* getSlider() { return m_pSlider; }
    cocos2d::extension::CCEditBox* getEditBox() { return m_pEditBox; }
    cocos2d::extension::CCControlButton* getApplyButton() { return m_pApply; }
    cocos2d::extension::CCControlButton* getCancelButton() { return m_pCancel; }
    bool isControllerShown() const { return m_bControllerShown; }

private:
    void removeControls();

    TransformDelegate* m_pView;
    bool m_bControllerShown;
    cocos2d::extension::CCControlSlider* m_pSlider;
    cocos2d::extension::CCEditBox* m_pEditBox;
    cocos2d::CCSprite* m_pIcon;
    cocos2d::CCLabelTTF* m_pLabel;
    cocos2d::extension::CCControlButton* m_pApply;
    cocos2d::extension::CCControlButton* m_pCancel;
};
