#pragma once

#include <string>
#include <vector>

#include "BrushPropertySliders.h"
#include "CIBar.h"

namespace cocos2d {
class CCSprite;
namespace extension {
class CCControlButton;
class CCScale9Sprite;
}  // namespace extension
}  // namespace cocos2d

class BrushDelegate;

// The brush tool's property bar: the user's eight favourite brushes as
// thumbnail buttons, a button that opens the favourite-brush selector, and
// sliders for the current brush's radius, opacity, pressure and hardness.
// Choosing a favourite makes it the canvas view's brush; a slider changes
// one property of it and its remembered settings. Dragging the current
// favourite along the row reorders the favourites. Main thread only.
class BrushesBar : public CIBar
{
public:
    BrushesBar();
    virtual ~BrushesBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);

    // Empties the favourite names and reads them from the file; a missing
    // or damaged file gives the default list.
    void readBrushNameFromFile(const char* path);

    void setBrushDelegate(BrushDelegate* pDelegate) { m_pDelegate = pDelegate; }
    BrushDelegate* getBrushDelegate() { return m_pDelegate; }

    // Hands the current favourite to the delegate, then its remembered
    // values to the sliders.
    void setCurrentBrush();
    void setSliderValueFromRecord();

    void selectBrush(cocos2d::CCObject* sender, unsigned int controlEvent);
    void replaceBrush(cocos2d::CCObject* sender, unsigned int controlEvent);
    void sliderValueChanged(cocos2d::CCObject* sender, unsigned int controlEvent);

    // Rebuilds the favourite buttons from the favourites file and selects
    // the eighth (the brush last picked in the selector), or the first.
    void refreshBrushes();
    // Puts a brush into the current favourite's place and the file.
    void addBrush(const char* name);

    int isBrushInVector(const char* name);
    // The slot of the button's x, -1 when none.
    int getButtonIndex(cocos2d::extension::CCControlButton* button);
    // The n-th visible favourite button on the slot; null when none.
    cocos2d::extension::CCControlButton* getButtonFromPos(int slot, int n);

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    // While a favourite is dragged: the buttons between the slot the drag
    // shows and the slot under x glide one slot towards the vacated place.
    void MoveBrushButtonsWhileDrag(float x);
    // After a drop: a second button on a slot moves to the first free slot,
    // and the favourites are written in slot order.
    void DelayProcess();

    int getCurrentFavourite() const { return m_nCurrentFavourite; }
    const std::vector<std::string>& getFavouriteNames() const { return m_favouriteNames; }
    const std::vector<cocos2d::extension::CCControlButton*>& getFavouriteButtons() const { return m_buttons; }
    const std::vector<cocos2d::CCPoint>& getSlots() const { return m_slots; }
    const std::string& getFavouritesFile() const { return m_strFavouritesFile; }
    cocos2d::extension::CCControlButton* getReplaceButton() { return m_pReplaceButton; }
    BrushPropertySliders& sliders() { return m_sliders; }
    cocos2d::extension::CCScale9Sprite* getDragImage() { return m_pDragImage; }
    int getDragOriginSlot() const { return m_nDragOriginSlot; }
    int getDragCurrentSlot() const { return m_nDragCurrentSlot; }

private:
    // A favourite button as the layout and the refresh make it.
    cocos2d::extension::CCControlButton* makeButton(int index, float side);
    const std::string* currentName() const;
    void tint(cocos2d::extension::CCControlButton* button, bool current);
    void removeDragImage();
    // The slot whose x is nearest below x, for a drag.
    int slotUnder(float x) const;

    int m_nCurrentFavourite;
    int m_nDragOriginSlot;
    BrushDelegate* m_pDelegate;
    std::vector<std::string> m_favouriteNames;
    std::vector<cocos2d::extension::CCControlButton*> m_buttons;
    std::vector<cocos2d::CCPoint> m_slots;
    std::string m_strFavouritesFile;
    BrushPropertySliders m_sliders;
    cocos2d::extension::CCScale9Sprite* m_pDragImage;
    cocos2d::extension::CCControlButton* m_pTouchedControl;
    int m_nDragCurrentSlot;

    cocos2d::CCSprite* m_pIcon;
    cocos2d::extension::CCControlButton* m_pReplaceButton;
    cocos2d::CCSprite* m_pSeparator;
    // Which favourite button a drag has put on each slot.
    std::vector<cocos2d::extension::CCControlButton*> m_dragOrder;
};
