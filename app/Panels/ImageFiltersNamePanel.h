#pragma once

#include <string>

#include "CIPanel.h"
#include "GUI/CCScrollView/CCTableView.h"

class ImageFilterDelegate;

// The drop-down list of the image filters bar: "Null" and then every filter
// of the catalogue. Touching a row makes that filter current on the active
// layer and closes the list.
class ImageFiltersNamePanel : public CIPanel,
                              public cocos2d::extension::CCTableViewDataSource,
                              public cocos2d::extension::CCTableViewDelegate
{
public:
    enum
    {
        kTableTag = 103,
        kCellBackgroundTag = 101,
        kCellLabelTag = 102,
    };
    static constexpr float kRowHeight = 30;

    ImageFiltersNamePanel();
    virtual ~ImageFiltersNamePanel();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    void SetView(ImageFilterDelegate* view) { m_pView = view; }

    virtual cocos2d::CCSize cellSizeForTable(cocos2d::extension::CCTableView* table);
    virtual cocos2d::extension::CCTableViewCell* tableCellAtIndex(cocos2d::extension::CCTableView* table,
                                                                  unsigned int idx);
    virtual unsigned int numberOfCellsInTableView(cocos2d::extension::CCTableView* table);

    virtual void tableCellTouched(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell);
    virtual void tableCellHighlight(cocos2d::extension::CCTableView* table, cocos2d::extension::CCTableViewCell* cell);
    virtual void tableCellUnhighlight(cocos2d::extension::CCTableView* table,
                                      cocos2d::extension::CCTableViewCell* cell);
    virtual void tableCellWillRecycle(cocos2d::extension::CCTableView* table,
                                      cocos2d::extension::CCTableViewCell* cell);
    virtual void scrollViewDidScroll(cocos2d::extension::CCScrollView* view);
    virtual void scrollViewDidZoom(cocos2d::extension::CCScrollView* view);

    // Hiding or showing the list drops a close still pending.
    virtual void enable(bool on);
    void closeAndReloadImageFilterPanel(float dt = 0);
    cocos2d::extension::CCTableView* getTableView();
    // The text of row idx: "Null" for 0, then the catalogue's names.
    static std::string rowText(unsigned int idx);

private:
    // Background and label colours: normal, or highlighted and chosen.
    static void paint(cocos2d::extension::CCTableViewCell* cell, bool highlighted);

    ImageFilterDelegate* m_pView;
};
