#pragma once

#include "CIBar.h"

namespace cocos2d {
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

class CCMyControlSlider;
class LayerDelegate;

// The layer-position tool's property bar: the "Auto Selection" switch (the
// layer under a touch becomes active) and the active layer's opacity, which
// previews while the slider moves and is recorded once when it is let go.
class LayerPosBar : public CIBar
{
public:
    LayerPosBar();
    virtual ~LayerPosBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    void SetView(LayerDelegate* view) { m_pView = view; }

    void checkAutoSelectLayer(cocos2d::CCObject* sender, unsigned int controlEvent);
    void sliderValueChanged(cocos2d::CCObject* sender, unsigned int controlEvent);
    // Handler of "notificationLayerPosSetLayerAlpha"; the dictionary is not read.
    void refreshLayerAlpha(cocos2d::CCObject* info = nullptr);

    CCMyControlSlider* getAlphaSlider() { return m_pAlphaSlider; }
    cocos2d::extension::CCControlButton* getAutoSelectButton() { return m_pAutoSelect; }
    bool isAutoSelection() const { return m_bAutoSelection; }

private:
    LayerDelegate* m_pView;
    CCMyControlSlider* m_pAlphaSlider;
    cocos2d::extension::CCControlButton* m_pAutoSelect;
    bool m_bAutoSelection;
};
