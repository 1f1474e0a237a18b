/*
 * Declares a push button that holds its current title, colour, label and background next to four
 * dictionaries with the entries for the control states. Methods ending in ForState take the state
 * whose entry is meant, while the getters without a state return what the button holds at the
 * moment. Size depends on the title with two margins, or on a preferred size, and a flag records
 * which of the two applies. The touch, enabled, selected and highlighted methods override or
 * extend the control base, so a subclass that replaces one takes over that part of the behaviour.
 */
#ifndef CC_EXT_CONTROL_BUTTON_H
#define CC_EXT_CONTROL_BUTTON_H

#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"

namespace cocos2d {
class CCDictionary;
class CCSpriteFrame;
class CCString;

namespace extension {

// Tag of the running zoom action.
const int kZoomActionTag = 0xCCCB0001;

// A push button: a title label over a nine-slice background. Each state may
// have its own title, title colour, label and background; a state without
// an entry shows the normal state's. The button sizes itself around its
// title (plus margins) or to a preferred size, zooms while pressed, and
// turns touches into the touch events of the control base.
class CCControlButton : public CCControl
{
public:
    CCControlButton();
    virtual ~CCControlButton();

    static CCControlButton* create();
    static CCControlButton* create(cocos2d::CCNode* label, CCScale9Sprite* backgroundSprite);
    static CCControlButton* create(std::string title, const char* fontName, float fontSize);
    static CCControlButton* create(CCScale9Sprite* sprite);

    virtual bool init();
    // The label must implement the label and the RGBA protocols.
    virtual bool initWithLabelAndBackgroundSprite(cocos2d::CCNode* label, CCScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize);
    virtual bool initWithBackgroundSprite(CCScale9Sprite* sprite);

    // Hands out the held pointer without an extra retain, so a caller that keeps the string longer
    // than the button does must retain it.
    virtual cocos2d::CCString* getCurrentTitle() { return m_currentTitle; }
    // Returns a reference to the field, so a kept reference follows later colour changes; copy the
    // value to remember the present colour.
    virtual const cocos2d::ccColor3B& getCurrentTitleColor() { return m_currentTitleColor; }
    virtual cocos2d::CCNode* getTitleLabel() { return m_titleLabel; }
    // The parameter is a plain CCNode, so the compiler does not check that the label has the label
    // and RGBA protocols.
    virtual void setTitleLabel(cocos2d::CCNode* label);
    virtual CCScale9Sprite* getBackgroundSprite() { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCScale9Sprite* sprite);
    // The size comes back as a copy; changing it has no effect until it is passed to
    // setPreferredSize.
    virtual cocos2d::CCSize getPreferredSize() { return m_preferredSize; }
    // A non-zero size turns the adjustment to the title off and sizes every
    // background to it; (0, 0) turns the adjustment on again.
    virtual void setPreferredSize(cocos2d::CCSize size);
    virtual bool getZoomOnTouchDown() { return m_zoomOnTouchDown; }
    // Only stores the flag: a zoom action that is already running is not touched here.
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual cocos2d::CCPoint getLabelAnchorPoint() { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(cocos2d::CCPoint point);
    // This is the live table, not a copy, so an edit made through it reaches the button's entries
    // without passing any setter.
    virtual cocos2d::CCDictionary* getTitleDispatchTable() { return m_titleDispatchTable; }
    // A CCDictionary takes integer keys or string keys but never a mix, so a replacement table has
    // to use the kind of key the button itself uses.
    virtual void setTitleDispatchTable(cocos2d::CCDictionary* table);
    virtual cocos2d::CCDictionary* getTitleColorDispatchTable() { return m_titleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(cocos2d::CCDictionary* table);
    virtual cocos2d::CCDictionary* getTitleLabelDispatchTable() { return m_titleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(cocos2d::CCDictionary* table);
    virtual cocos2d::CCDictionary* getBackgroundSpriteDispatchTable() { return m_backgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteDispatchTable(cocos2d::CCDictionary* table);
    virtual int getVerticalMargin() { return m_marginV; }
    // Returns the horizontal margin, the partner of getVerticalMargin; no position is involved.
    virtual int getHorizontalOrigin() { return m_marginH; }
    // The horizontal margin comes first, although the fields are declared the other way round.
    // Both are ints, so swapped arguments compile without a warning.
    virtual void setMargins(int marginH, int marginV);

    virtual cocos2d::CCString* getTitleForState(CCControlState state);
    virtual void setTitleForState(cocos2d::CCString* title, CCControlState state);
    // Unlike getCurrentTitleColor this returns a copy, so the result stays the same when the entry
    // is replaced later.
    virtual const cocos2d::ccColor3B getTitleColorForState(CCControlState state);
    virtual void setTitleColorForState(cocos2d::ccColor3B color, CCControlState state);
    virtual cocos2d::CCNode* getTitleLabelForState(CCControlState state);
    virtual void setTitleLabelForState(cocos2d::CCNode* label, CCControlState state);
    virtual void setTitleTTFForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleTTFForState(CCControlState state);
    virtual void setTitleTTFSizeForState(float size, CCControlState state);
    virtual float getTitleTTFSizeForState(CCControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleBMFontForState(CCControlState state);
    virtual CCScale9Sprite* getBackgroundSpriteForState(CCControlState state);
    virtual void setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state);
    virtual void setBackgroundSpriteFrameForState(cocos2d::CCSpriteFrame* spriteFrame, CCControlState state);

    void setAdjustBackgroundImage(bool adjustBackgroundImage);
    bool doesAdjustBackgroundImage() { return m_doesAdjustBackgroundImage; }
    bool isPushed() { return m_isPushed; }

    virtual bool ccTouchBegan(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchMoved(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchEnded(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);
    virtual void ccTouchCancelled(cocos2d::CCTouch* pTouch, cocos2d::CCEvent* pEvent);

    virtual GLubyte getOpacity();
    virtual void setOpacity(GLubyte opacity);
    virtual void setEnabled(bool enabled);
    virtual void setSelected(bool enabled);
    virtual void setHighlighted(bool enabled);
    virtual void needsLayout();

protected:
    // The fields for the title, colour, label and background hold what is in use now; the
    // dictionaries further down hold what each state asks for.
    cocos2d::CCString* m_currentTitle;
    cocos2d::ccColor3B m_currentTitleColor;
    bool m_doesAdjustBackgroundImage;
    cocos2d::CCNode* m_titleLabel;
    CCScale9Sprite* m_backgroundSprite;
    cocos2d::CCSize m_preferredSize;
    bool m_zoomOnTouchDown;
    cocos2d::CCPoint m_labelAnchorPoint;
    bool m_isPushed;
    bool m_parentInited;
    cocos2d::CCDictionary* m_titleDispatchTable;
    // CCDictionary values must be CCObjects, so a plain ccColor3B cannot be stored here without an
    // object wrapped around it.
    cocos2d::CCDictionary* m_titleColorDispatchTable;
    cocos2d::CCDictionary* m_titleLabelDispatchTable;
    cocos2d::CCDictionary* m_backgroundSpriteDispatchTable;
    int m_marginV;
    int m_marginH;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_CONTROL_BUTTON_H
