#pragma once

#include <string>
#include <vector>

#include "CIPanel.h"
#include "GUI/CCScrollView/CCScrollView.h"

namespace cocos2d {
class CCLabelTTF;
}

class BackgroundDelegate;
class CCMyControlSlider;
class CIScrollView;

// Chooses the canvas background: a scrolling grid of the thumbnails named
// by "backgroundConfig.txt" (the first clears the background), a zoom
// slider for the background's scale (20 % to 500 %) with its percentage,
// and a button that asks the shell to import an image as background.
class BackgroundPanel : public CIPanel, public cocos2d::extension::CCScrollViewDelegate
{
public:
    enum
    {
        kScrollViewTag = 1000,
    };
    static constexpr float kCell = 76;
    static constexpr float kMargin = 16;
    static constexpr float kThumb = 60;
    static constexpr float kBottomHeight = 35;

    BackgroundPanel();
    virtual ~BackgroundPanel();

    void setView(BackgroundDelegate* view) { m_pView = view; }
    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    // Appends the white-space separated names of the file.
    void readBackgroundImageNameFromFile(const char* path);
    const char* getCurrentBackgroundImageName() const { return m_szCurrentImageName; }
    const std::vector<std::string>& getBackgroundNames() const { return m_names; }

    void onBackgroundBtn(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onImportImage(cocos2d::CCObject* sender, unsigned int controlEvent);
    void onClearBg(cocos2d::CCObject* sender, unsigned int controlEvent);
    void sliderValueChanged(cocos2d::CCObject* sender, unsigned int controlEvent);
    // A negative ratio means the canvas view's current background scale.
    void setZoomRatio(float ratio);

    virtual void scrollViewDidScroll(cocos2d::extension::CCScrollView* view);
    virtual void scrollViewDidZoom(cocos2d::extension::CCScrollView* view);
    void scrollWheel(float deltaX, float deltaY);

    CIScrollView* getScrollView();
    cocos2d::CCLabelTTF* getZoomLabel() { return m_pZoomLabel; }
    CCMyControlSlider* getZoomSlider() { return m_pZoomSlider; }

private:
    char m_szCurrentImageName[512];
    std::vector<std::string> m_names;
    BackgroundDelegate* m_pView;
    cocos2d::CCLabelTTF* m_pZoomLabel;
    CCMyControlSlider* m_pZoomSlider;
};
