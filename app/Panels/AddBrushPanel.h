#pragma once

#include <string>
#include <vector>

#include "CIPanel.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCControlButton;
}
}  // namespace cocos2d

class CITabView;
class CMyITabView;
class ShowBrushView;

// One favourite of the selector's row: the brush and its button (a child
// of the panel while it is shown, held by the row while it is not).
struct BRUSH_BUTTON_ITEM
{
    std::string name;
    cocos2d::extension::CCControlButton* button = nullptr;
};

// The favourite-brush selector: a row of seven favourite thumbnails, the
// brush catalogue in five tabs (brushes, pens, blurs, decorations, others),
// a preview of the brush last pressed and a done button. Favourites are
// reordered by dragging them along the row; a catalogue brush dragged onto
// the row is inserted and pushes the seventh out. Done writes the favourites
// file and tells the owner. Main thread only.
class AddBrushPanel : public CIPanel
{
public:
    enum
    {
        kTabCount = 5,
        kRowSize = 7,
        kFirstFavouriteTag = 10000,
    };

    AddBrushPanel();
    virtual ~AddBrushPanel();

    virtual void setContentSize(const cocos2d::CCSize& size);
    virtual void enable(bool on);

    // Empties the list and reads white-space separated names from the file.
    void readBrushNameFromFile(const char* path, std::vector<std::string>& names);
    // Builds the buttons of one catalogue tab.
    void updateTabView(int tab);
    // The selected catalogue brush; null when none.
    const char* getSelectedBrush();
    // Selects the first brush of the newly shown tab.
    void notifyTabChanged(CITabView* view, int previous, int current);

    void onDone(cocos2d::CCObject* sender, unsigned int controlEvent);
    void selectBrush(cocos2d::CCObject* sender, unsigned int controlEvent);
    void beginDragInsertBrush(cocos2d::CCObject* sender, unsigned int controlEvent);
    void selectFavoriateBrush(cocos2d::CCObject* sender, unsigned int controlEvent);
    void beginDragMoveBrush(cocos2d::CCObject* sender, unsigned int controlEvent);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    void moveingDragBrush(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent, bool inserting);
    void endDragMoveBrush();
    void endDragInsertBrush();

    CMyITabView* getTabView() { return m_pTabView; }
    ShowBrushView* getPreview() { return m_pPreview; }
    cocos2d::extension::CCControlButton* getDoneButton() { return m_pDoneButton; }
    cocos2d::CCSprite* getHintArrow() { return m_pArrow; }
    int getSelectedTag() const { return m_nSelectedTag; }
    const std::vector<std::string>* getTabNames(int tab) const;
    const std::vector<BRUSH_BUTTON_ITEM>& getFavourites() const { return m_favourites; }
    const std::vector<cocos2d::CCPoint>& getSlots() const { return m_slots; }
    const BRUSH_BUTTON_ITEM& getDraggedItem() const { return m_dragged; }
    int getDragSlot() const { return m_nDragSlot; }
    bool isInserting() const { return m_bInserting; }
    // A catalogue button by its tag (tab x 100 + index); null when none.
    cocos2d::extension::CCControlButton* getCatalogueButton(int tag);

private:
    std::vector<std::string>* tabNames(int tab);
    cocos2d::extension::CCControlButton* favouriteButton(const std::string& name, int tag);
    void buildFavourites();
    void clearFavourites();
    void showArrow();
    void tint(cocos2d::extension::CCControlButton* button, bool selected);
    // Puts a favourite's button back on the panel when the row took it off.
    void putOnPanel(cocos2d::extension::CCControlButton* button);

    CMyITabView* m_pTabView;
    cocos2d::extension::CCControlButton* m_pTouchedControl;
    cocos2d::CCSprite* m_pArrow;
    ShowBrushView* m_pPreview;
    cocos2d::extension::CCControlButton* m_pDoneButton;
    int m_nSelectedTag;
    std::vector<std::string> m_brushNames;
    std::vector<std::string> m_penNames;
    std::vector<std::string> m_blurNames;
    std::vector<std::string> m_decorationNames;
    std::vector<std::string> m_otherNames;
    std::vector<BRUSH_BUTTON_ITEM> m_favourites;
    std::vector<cocos2d::CCPoint> m_slots;
    BRUSH_BUTTON_ITEM m_dragged;
    int m_nDragSlot;
    bool m_bInserting;
    cocos2d::CCSprite* m_pBottom;
};

// Moves the node to the point in the given seconds; a newer move of the same
// node (found by its tag) replaces an older one.
void SetPositionAnimatiaon(cocos2d::CCLayer* node, float seconds, cocos2d::CCPoint& point);
