#pragma once

#include <string>

#include "CIBar.h"
#include "GUI/CCEditBox/CCEditBox.h"

namespace cocos2d {
class CCDictionary;
class CCString;
}  // namespace cocos2d

class MyColorPanelMac;
class MyFontPanelMac;
class TextDelegate;

// The text tool's property bar: the active text layer's text, the font
// button, three alignment buttons, the font and edge colours, the buttons
// that open the advanced text panel and the text-path panel, the two-state
// text style and the letter spacing. Each change reads the active layer's
// format, changes one field and writes it back. A format loaded from the
// canvas view closes the gate for 0.5 s, so loading never writes back.
class TextBar : public CIBar, public cocos2d::extension::CCEditBoxDelegate
{
public:
    enum
    {
        kEditBoxTag = 201,
        kSpacingLabelTag = 202,
        kSpacingSliderTag = 206,
        kStyle0Tag = 207,
        kStyle11Tag = 208,
        kAlignLeftTag = 300,
        kAlignCentreTag = 301,
        kAlignRightTag = 302,
        kFontColourTag = 551,
        kEdgeColourTag = 552,
    };

    TextBar();
    virtual ~TextBar();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    void SetView(TextDelegate* view) { m_pView = view; }
    // Shows or hides the bar and, separately, the edit box's field.
    void setTextBarVisible(bool visible);

    void openFontPanel(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextAlignment(cocos2d::CCObject* sender, unsigned int controlEvent);
    void openColorPanel(cocos2d::CCObject* sender, unsigned int controlEvent);
    void openAdvancedFeaturesPanel(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextPointBezirPath(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextStyle(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextSpacing(cocos2d::CCObject* sender, unsigned int controlEvent);

    // Notification handlers.
    void setFontColor(cocos2d::CCObject* info);
    void setEdgeColor(cocos2d::CCObject* info);
    void setText(cocos2d::CCObject* text);
    void setDrawingFormat(cocos2d::CCObject* info);

    virtual void editBoxEditingDidBegin(cocos2d::extension::CCEditBox* editBox);
    virtual void editBoxEditingDidEnd(cocos2d::extension::CCEditBox* editBox);
    virtual void editBoxTextChanged(cocos2d::extension::CCEditBox* editBox, const std::string& text);
    virtual void editBoxReturn(cocos2d::extension::CCEditBox* editBox);

    void setCanBePostNotification(float dt = 0);
    bool canBePostNotification() const { return m_bCanPost; }
    MyFontPanelMac* getFontPanel() { return m_pFontPanel; }
    MyColorPanelMac* getColorPanel() { return m_pColorPanel; }

private:
    // Highlights the alignment button of tag and returns its alignment.
    int showAlignment(int tag);
    // Tints a colour button's face and stores the colour in the format.
    void applyColour(int tag, cocos2d::CCObject* info);
    void tint(int tag, int r, int g, int b);

    MyFontPanelMac* m_pFontPanel;
    MyColorPanelMac* m_pColorPanel;
    TextDelegate* m_pView;
    bool m_bCanPost;
};
