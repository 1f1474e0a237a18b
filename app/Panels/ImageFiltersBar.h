#pragma once

#include "CIBar.h"

namespace cocos2d {
class CCDictionary;
}

class ImageFilterDelegate;
class MyColorPanelMac;

// The image tool's property bar: the name of the active layer's filter, a
// drop-down button that asks for the filter name list, and one control per
// filter parameter (a slider for a number, a colour button for a colour).
// The canvas view rebuilds it with "notificationSetImageFilterBar".
class ImageFiltersBar : public CIBar
{
public:
    enum
    {
        kDropDownTag = 101,
        kNameLabelTag = 102,
        kParameterAreaTag = 103,
        kNameBoxTag = 110,
        kFirstParamLabelTag = 200,
        kFirstSliderTag = 300,
        kFirstColourTag = 500,
    };

    ImageFiltersBar();
    virtual ~ImageFiltersBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    void SetView(ImageFilterDelegate* view) { m_pView = view; }

    void openImageFilters(cocos2d::CCObject* sender, unsigned int controlEvent);
    void removeSetFiltersUI();
    void setImageFiltersBar(cocos2d::CCObject* info);
    void setImageFiltersBarColorBtn(cocos2d::CCObject* info);
    void sliderChanged(cocos2d::CCObject* sender, unsigned int controlEvent);
    void openColorPanel(cocos2d::CCObject* sender, unsigned int controlEvent);

    cocos2d::CCNode* getParameterArea() { return getChildByTag(kParameterAreaTag); }
    MyColorPanelMac* getColorPanel() { return m_pColorPanel; }
    // The catalogue index shown, -1 for none.
    int getShownFilter() const { return m_nShownFilter; }

private:
    MyColorPanelMac* m_pColorPanel;
    ImageFilterDelegate* m_pView;
    int m_nShownFilter;
};
