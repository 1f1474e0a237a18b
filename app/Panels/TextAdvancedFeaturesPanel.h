#pragma once

#include "CIPanel.h"

namespace cocos2d {
class CCDictionary;
}

class TextDelegate;

// Edits the less common fields of the active text layer's format: the text
// mode (one line along the path with an outline edge, or wrapped lines),
// the edge's on and filled switches, its scale and line width, and, for
// wrapped text, the line width and spacing. Like the text bar it closes
// its gate for 0.5 s after a format is loaded.
class TextAdvancedFeaturesPanel : public CIPanel
{
public:
    enum
    {
        kEdgeLabelTag = 201,
        kFilledLabelTag = 202,
        kEdgeScaleLabelTag = 203,
        kEdgeLineLabelTag = 204,
        kEdgeScaleSliderTag = 207,
        kEdgeLineSliderTag = 208,
        kLineWidthSliderTag = 209,
        kLineSpacingSliderTag = 210,
        kLineWidthLabelTag = 211,
        kLineSpacingLabelTag = 212,
        kEdgeSwitchTag = 215,
        kFilledSwitchTag = 216,
        kLineModeTag = 217,
        kWrapModeTag = 218,
    };

    TextAdvancedFeaturesPanel();
    virtual ~TextAdvancedFeaturesPanel();

    virtual void setContentSize(const cocos2d::CCSize& size);
    void initUI(float width, float height);
    void SetView(TextDelegate* view) { m_pView = view; }

    void setAdvancedDrawingFormat(cocos2d::CCObject* info);
    void setTextMode(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextEdgeEnable(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextEdgeFilled(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextEdgeScale(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextEdgeLineWidth(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setTextWrapStyle(cocos2d::CCObject* sender, unsigned int controlEvent);
    void setCanBePostNotification(float dt = 0);
    bool canBePostNotification() const { return m_bCanPost; }

private:
    // Shows the controls of the mode and highlights its button.
    void showMode(int mode);
    // Writes the format after change() edits it: record for touch up, a
    // preview for value changed, nothing for other events or a closed gate.
    template <typename Change>
    void write(unsigned int controlEvent, Change change);

    TextDelegate* m_pView;
    bool m_bCanPost;
};
