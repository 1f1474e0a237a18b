#pragma once

#include <vector>

#include "layers_scenes_transitions_nodes/CCLayer.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

class CITabLayer;

// A row of tab buttons along the top edge and one page per tab below them;
// pressing a tab shows its page and calls onTabChanged. The number of tabs
// is fixed at construction.
class CITabView : public cocos2d::CCLayer
{
public:
    explicit CITabView(int count);
    virtual ~CITabView();

    virtual void setContentSize(const cocos2d::CCSize& size);
    // The page, or null for an index out of range.
    cocos2d::CCNode* getTab(int index);
    void setTabImage(int index, const char* file);
    void onSelectTab(cocos2d::CCObject* sender, unsigned int controlEvent);
    // After every change, with the previous index (-1 the first time).
    virtual void onTabChanged(CITabView* view, int previous, int current);

    int getTabCount() const { return m_nTabCount; }
    int getSelectedIndex() const { return m_nSelectedIndex; }
    cocos2d::extension::CCControlButton* getTabButton(int index);

private:
    int m_nTabCount;
    int m_nSelectedIndex;
    std::vector<cocos2d::extension::CCControlButton*> m_buttons;
    std::vector<CITabLayer*> m_pages;
    cocos2d::CCSprite* m_pBackground;
};
