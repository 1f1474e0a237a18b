/*
 * Fills a narrow panel with a column of tool buttons and turns presses into application
 * notifications. A size change runs initUI, which creates the buttons that do not exist yet from
 * the toolEntry table and then places them all again. A touch enters a handler as the button's
 * action, and the tool...() methods enter the same handler from code. Most handlers move the
 * highlight to the sender, then post the property bar's notification where there is one, then the
 * state notification. Posting is synchronous, so observers have finished before a handler goes on.
 */
#include "ToolPanel.h"

#include "EngineNotifications.h"
#include "KitImages.h"
#include "ShellServices.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// One row of the button table: the face images, the tooltip text and the handler that initUI binds
// to the panel.
struct ToolEntry
{
    const char* normal;
    const char* highlighted; // null: no highlighted look
    const char* tooltip;
    SEL_CCControlHandler action;
};

// Rows are found by position alone, so they must stand in the order of ToolPanel::Tool: a new tool
// needs its enum value and its row in the same place. The index is not checked and must be from 0
// to kToolCount - 1.
const ToolEntry& toolEntry(int tool)
{
    static const ToolEntry entries[ToolPanel::kToolCount] = {
        {"tool_selection.png", "tool_selection_selected.png", "Selection", cccontrol_selector(ToolPanel::onSelection)},
        {"tool_move.png", "tool_move_selected.png", "Move layer", cccontrol_selector(ToolPanel::onLayerPos)},
        {"tool_transform.png", "tool_transform_selected.png", "Transform layer",
         cccontrol_selector(ToolPanel::onTransform)},
        {"tool_brush.png", "tool_brush_selected.png", "Brush Painting", cccontrol_selector(ToolPanel::onBrush)},
        {"tool_eraser.png", "tool_eraser_selected.png", "Eraser", cccontrol_selector(ToolPanel::onEraser)},
        {"tool_pickcolor.png", "tool_pickcolor_selected.png", "Pick Color", cccontrol_selector(ToolPanel::onPickColor)},
        {"tool_text.png", "tool_text_selected.png", "Text", cccontrol_selector(ToolPanel::onText)},
        {"tool_image.png", "tool_image_selected.png", "Effect", cccontrol_selector(ToolPanel::onImage)},
        {"tool_canvaszoom.png", "tool_canvaszoom_selected.png", "Zoom & Pan",
         cccontrol_selector(ToolPanel::onCanvasZoom)},
        {"tool_play.png", nullptr, "Playback", cccontrol_selector(ToolPanel::onPlay)},
    };
    return entries[tool];
}

// Sends a notification without an object; observers learn only its name.
void post(const char* name)
{
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name);
}

} // namespace

ToolPanel::ToolPanel()
    : m_pLowerSeparator(nullptr)
    , m_pUpperSeparator(nullptr)
{
    // initUI takes a null slot to mean that the button is still to be built, so every slot must be
    // null before the first layout. The loop variable is a reference, as a copy would leave the
    // array unset.
    for (CCControlButton*& button : m_pButtons)
    {
        button = nullptr;
    }
    setClassName("ToolPanel");
}

ToolPanel::~ToolPanel()
{
    removeAllChildren();
}

// The base class takes the new size first; the column is laid out last, from that same size.
void ToolPanel::setContentSize(const CCSize& size)
{
    CIPanel::setContentSize(size);
    removeButtonDone();
    initUI(size.width, size.height);
}

void ToolPanel::initUI(float width, float height)
{
    const float barHeight = getPanelBarHeight();
    const float b = width - 10;
    // What is left of the height after ten buttons, two separators 2 high and the panel bar is
    // shared by 13 gaps. Width 50 gives b = 40 and x = 25; with 534 below the bar, g = (534 - 400
    // - 4) / 13 = 10. The gap is positive only while the height exceeds 10 * b + 4 + barHeight;
    // below that the buttons overlap.
    const float g = (height - 10 * b - 4 - barHeight) / 13;
    const float x = b / 2 + 5;

    for (int tool = 0; tool < kToolCount; ++tool)
    {
        // Later calls keep the existing button, and with it its highlight and its single action
        // binding.
        if (m_pButtons[tool])
        {
            continue;
        }
        const ToolEntry& entry = toolEntry(tool);
        CCScale9Sprite* face = KitImages::nineSlice(entry.normal);
        CCControlButton* button = face ? CCControlButton::create(face) : nullptr;
        // Without its image a tool gets no button: the slot stays null, its place in the column
        // stays empty, and the next layout tries again. Every use of m_pButtons must therefore
        // allow for null.
        if (!button)
        {
            continue;
        }
        if (entry.highlighted)
        {
            if (CCScale9Sprite* lit = KitImages::nineSlice(entry.highlighted))
            {
                button->setBackgroundSpriteForState(lit, CCControlStateHighlighted);
            }
        }
        addChild(button, 1);
        button->addTargetWithActionForControlEvents(this, entry.action, CCControlEventTouchUpInside);
        // A lower number is served first in cocos2d touch dispatch, so the buttons come before
        // targets of priority 0.
        button->setTouchPriority(-10);
        addToolTip(button, entry.tooltip);
        m_pButtons[tool] = button;
    }

    // Centres from the bottom of the column up: 13 equal gaps fill it.
    const float centres[kToolCount] = {
        12 * g + 9.5f * b + 4, // selection
        11 * g + 8.5f * b + 4, // move layer
        10 * g + 7.5f * b + 4, // transform
        9 * g + 6.5f * b + 4,  // brush
        8 * g + 5.5f * b + 4,  // eraser
        7 * g + 4.5f * b + 4,  // pick colour
        5 * g + 3.5f * b + 2,  // text
        4 * g + 2.5f * b + 2,  // image
        3 * g + 1.5f * b + 2,  // canvas zoom
        g + b / 2,             // play
    };
    for (int tool = 0; tool < kToolCount; ++tool)
    {
        if (m_pButtons[tool])
        {
            // With b = 40 and g = 10 the play button is centred at 30 and spans 10 to 50, while
            // selection is centred at 504 and ends at 524, one gap below 534.
            m_pButtons[tool]->setPreferredSize(CCSize(b, b));
            m_pButtons[tool]->setPosition(CCPoint(x, centres[tool]));
        }
    }

    // Pointers to the members let one loop both create the separators and store them; the lower
    // one comes first, matching separatorY.
    CCSprite** separators[2] = {&m_pLowerSeparator, &m_pUpperSeparator};
    // Each separator is 2 high with a gap on either side. With b = 40 and g = 10 the lower one is
    // centred at 61, covering 60 to 62, between play, which ends at 50, and zoom, which starts at
    // 72.
    const float separatorY[2] = {2 * g + b + 1, 6 * g + 4 * b + 3};
    for (int i = 0; i < 2; ++i)
    {
        CCSprite*& separator = *separators[i];
        if (!separator)
        {
            separator = KitImages::sprite("tool_separator.png");
            if (!separator)
            {
                continue;
            }
            addChild(separator, 1);
        }
        const CCSize image = separator->getContentSize();
        // Scales the image to one button's width and a height of 2, whatever its own size: an
        // image 80 wide gets a factor of 0.5 when b is 40.
        separator->setScaleX(b / image.width);
        separator->setScaleY(2 / image.height);
        separator->setPosition(CCPoint(x, separatorY[i]));
    }
}

void ToolPanel::recoveryButtonStateNormal()
{
    for (CCControlButton* button : m_pButtons)
    {
        if (button)
        {
            button->setHighlighted(false);
        }
    }
}

// Clears every button before lighting one, so two tools are never left lit together. A sender that
// is null or no control only clears the highlight.
void ToolPanel::highlightOnly(CCObject* sender)
{
    recoveryButtonStateNormal();
    if (CCControl* control = dynamic_cast<CCControl*>(sender))
    {
        control->setHighlighted(true);
    }
}

// Selection has no property bar notification of its own; only the state is posted.
void ToolPanel::onSelection(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationStateSelection);
}

// The bar's notification goes out before the state, so observers of the state run when those of
// the bar are done.
void ToolPanel::onLayerPos(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationBarLayerPosAppear);
    post(kNotificationStateLayerPos);
}

void ToolPanel::onTransform(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationBarTransformAppear);
    post(kNotificationStateTransformLayer);
}

void ToolPanel::onBrush(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationBarBrushAppear);
    post(kNotificationStateDraw);
}

void ToolPanel::onEraser(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationBarEraserAppear);
    post(kNotificationStateEraser);
}

void ToolPanel::onPickColor(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationStatePickColor);
}

void ToolPanel::onText(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationBarTextAppear);
    post(kNotificationStateText);
}

void ToolPanel::onImage(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationBarImageAppear);
    post(kNotificationStateImage);
    post(kNotificationBarImageAppear);
}

void ToolPanel::onCanvasZoom(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    highlightOnly(sender);
    post(kNotificationBarZoomAppear);
    post(kNotificationStateCanvasZoom);
}

// Leaves the highlight alone, so the tool chosen before playback stays lit. The shell's state is
// set last, after the observers of both notifications have run.
void ToolPanel::onPlay(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    post(kNotificationPlay);
    post(kNotificationBarPlayAppear);
    ShellServices::setLumikotState("kLumikotStatePlay");
}

void ToolPanel::onLayerZoom(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    post(kNotificationStateLayerZoom);
}

// This and the methods below pass the button itself as sender, so that highlightOnly lights it as
// a touch would. If the button was never built the sender is null: no button is lit, but the
// notifications still go out.
void ToolPanel::toolSelection()
{
    onSelection(m_pButtons[kToolSelection], CCControlEventTouchUpInside);
}

void ToolPanel::toolBrush()
{
    onBrush(m_pButtons[kToolBrush], CCControlEventTouchUpInside);
}

void ToolPanel::toolEraser()
{
    onEraser(m_pButtons[kToolEraser], CCControlEventTouchUpInside);
}

void ToolPanel::toolText()
{
    onText(m_pButtons[kToolText], CCControlEventTouchUpInside);
}

void ToolPanel::toolImage()
{
    onImage(m_pButtons[kToolImage], CCControlEventTouchUpInside);
}

void ToolPanel::toolPlay()
{
    onPlay(m_pButtons[kToolPlay], CCControlEventTouchUpInside);
}

void ToolPanel::toolPickColor()
{
    onPickColor(m_pButtons[kToolPickColor], CCControlEventTouchUpInside);
}

void ToolPanel::toolCanvasZoom()
{
    onCanvasZoom(m_pButtons[kToolCanvasZoom], CCControlEventTouchUpInside);
}
