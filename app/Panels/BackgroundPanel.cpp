/*
 * Shows a scrolling grid of background thumbnails with a zoom slider below it and passes the
 * user's choices to the view behind m_pView. setContentSize starts initUI, which reads the image
 * names and creates the widgets. A thumbnail's tag is its index in m_names plus one, and the click
 * and scroll handlers rely on that link. Zoom travels both ways: the slider sends its value to the
 * view, and setZoomRatio brings the view's ratio back to slider and label.
 */
#include "BackgroundPanel.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "BackgroundDelegate.h"
#include "CCMyControlSlider.h"
#include "CIScrollView.h"
#include "GUI/CCControlExtension/CCControlButton.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "KitImages.h"
#include "PanelButtons.h"
#include "ShellCommandsMac.h"
#include "label_nodes/CCLabelTTF.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

// The fraction is cut off, not rounded: 1.5 gives 150% and 1.256 gives 125%.
void showPercent(CCLabelTTF* label, float value)
{
    if (label)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%d%%", (int)(value * 100));
        label->setString(text);
    }
}

} // namespace

BackgroundPanel::BackgroundPanel()
    : m_pView(nullptr)
    , m_pZoomLabel(nullptr)
    , m_pZoomSlider(nullptr)
{
    m_szCurrentImageName[0] = 0;
    setClassName("BackgroundPanel");
}

BackgroundPanel::~BackgroundPanel()
{
    removeAllChildrenWithCleanup(true);
    m_names.clear();
}

void BackgroundPanel::setContentSize(const CCSize& size)
{
    CIPanel::setContentSize(size);
    removeButtonDone();
    initUI(size.width, size.height);
}

// Names are separated by white space, so a name cannot contain a blank. A file that cannot be
// opened adds no names.
void BackgroundPanel::readBackgroundImageNameFromFile(const char* path)
{
    std::ifstream file(path ? path : "");
    std::string name;
    while (file >> name)
    {
        m_names.push_back(name);
    }
}

// The scroll view is found by its tag; the result is null until initUI has added it.
CIScrollView* BackgroundPanel::getScrollView()
{
    return dynamic_cast<CIScrollView*>(getChildByTag(kScrollViewTag));
}

void BackgroundPanel::initUI(float width, float height)
{
    const float W = width;
    const float b = getPanelBarHeight();

    const std::string list = CCFileUtils::sharedFileUtils()->fullPathForFilename("backgroundConfig.txt");
    readBackgroundImageNameFromFile(list.c_str());
    const int n = (int)m_names.size();

    CCLayer* container = CCLayer::create();
    container->setAnchorPoint(CCPoint(0, 0));
    container->setPosition(CCPoint(0, 0));
    // At least one column is used, however narrow the panel, which also keeps the divisions by
    // columns below valid. The row count rounds up: 10 images in 4 columns need (10 + 3) / 4 = 3
    // rows.
    const int columns = std::max(1, (int)((W - kMargin) / kCell));
    const int rows = (n + columns - 1) / columns;
    const float containerHeight = kCell * rows + kMargin;
    container->setContentSize(CCSize(W, containerHeight));

    for (int i = 0; i < n; ++i)
    {
        const std::string image = m_names[i] + ".png";
        CCControlButton* thumb = PanelButtons::imageButton(image.c_str(), this,
                                                           cccontrol_selector(BackgroundPanel::onBackgroundBtn), -1);
        // An image that cannot be loaded leaves its cell empty, and later thumbnails keep the tags
        // that belong to their names.
        if (!thumb)
        {
            continue;
        }
        thumb->setPreferredSize(CCSize(kThumb, kThumb));
        thumb->setPosition(CCPoint((i % columns) * kCell + kMargin + kThumb / 2,
                                   containerHeight - ((i / columns) * kCell + kMargin + kThumb / 2)));
        // Tag 1, the first name of the list, stands for clearing the background, as
        // onBackgroundBtn expects.
        thumb->setTag(i + 1);
        container->addChild(thumb);
        if (i == 0)
        {
            addToolTip(thumb, "Clear background");
        }
    }

    const CCSize viewSize(W, height - b - kBottomHeight);
    CIScrollView* scroll = CIScrollView::create(viewSize, container);
    if (scroll)
    {
        scroll->setAnchorPoint(CCPoint(0, 0));
        scroll->setPosition(CCPoint(0, 36));
        scroll->setDirection(kCCScrollViewDirectionVertical);
        scroll->setContentSize(CCSize(W, containerHeight));
        // The container is placed by its lower edge, so this offset brings its top to the top of
        // the view. A container 900 high in a view of 300 starts at -600; one of 200 is lifted by
        // 100.
        scroll->setContentOffset(CCPoint(0, -(containerHeight - viewSize.height)), false);
        scroll->setVerticalSliderVisible(true);
        scroll->setDelegate(this);
        addChild(scroll, 1, kScrollViewTag);
    }

    CCControlButton* bottom = nullptr;
    if (CCScale9Sprite* face = KitImages::nineSlice("backgroundPanel_bottom.png"))
    {
        bottom = CCControlButton::create(face);
    }
    if (bottom)
    {
        bottom->setAdjustBackgroundImage(false);
        bottom->setPreferredSize(CCSize(W, kBottomHeight));
        bottom->setAnchorPoint(CCPoint(0, 0));
        bottom->setPosition(CCPoint(0, 0));
        bottom->setTouchPriority(-10);
        bottom->setSelected(true);
        addChild(bottom);
        if (CCControlButton* import = PanelButtons::imageButton(
                "background_import_image.png", this, cccontrol_selector(BackgroundPanel::onImportImage)))
        {
            import->setPosition(CCPoint(W - 40, 17));
            bottom->addChild(import);
            addToolTip(import, "Import an image");
        }
    }

    if (!m_pZoomLabel)
    {
        m_pZoomLabel = PanelButtons::blackLabel("Zoom: 100%", "Arial", 12);
        if (m_pZoomLabel)
        {
            m_pZoomLabel->setPosition(CCPoint(40, 17));
            addChild(m_pZoomLabel, 1);
        }
    }
    if (!m_pZoomSlider)
    {
        m_pZoomSlider = CCMyControlSlider::create("property_sliderTrack.png", "property_sliderTrack.png",
                                                  "property_sliderThumb.png");
        if (m_pZoomSlider)
        {
            m_pZoomSlider->setMinimumValue(0.2f);
            m_pZoomSlider->setMaximumValue(5);
            m_pZoomSlider->setValue(1);
            // Value changes arrive while the thumb is dragged and the two touch-up events at its
            // end; sliderValueChanged tells them apart to decide what is recorded.
            m_pZoomSlider->addTargetWithActionForControlEvents(
                this, cccontrol_selector(BackgroundPanel::sliderValueChanged),
                CCControlEventValueChanged | CCControlEventTouchUpInside | CCControlEventTouchUpOutside);
            addChild(m_pZoomSlider, 1);
            m_pZoomSlider->setTouchPriority(-10);
            m_pZoomSlider->setPosition(CCPoint(150, 17));
        }
    }
    // Starts the slider at the view's present ratio instead of the default 1.
    if (m_pView)
    {
        setZoomRatio(m_pView->getBackgroundRatio());
    }
}

void BackgroundPanel::onBackgroundBtn(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CCControlButton* thumb = dynamic_cast<CCControlButton*>(sender);
    CIScrollView* scroll = getScrollView();
    assert(scroll && "pScrollView");
    assert(thumb && "pbtnBG");
    // A thumbnail scrolled out of the view still exists in the container, so a click on it is
    // ignored here.
    if (!scroll || !thumb || !scroll->isNodeVisible(thumb) || !m_pView)
    {
        return;
    }
    const int tag = thumb->getTag();
    if (tag == 1)
    {
        m_pView->setBackgroundImage("null", true, true);
        return;
    }
    // Tag 3 selects m_names[2]. The bounds keep that index inside the list.
    if (tag < 2 || tag > (int)m_names.size())
    {
        return;
    }
    // The name is built in a member, so the pointer handed to the view stays valid after this call
    // returns. A name too long for the buffer is cut to fit.
    std::snprintf(m_szCurrentImageName, sizeof(m_szCurrentImageName), "%s.png", m_names[tag - 1].c_str());
    m_pView->setBackgroundImage(m_szCurrentImageName, true, true);
}

void BackgroundPanel::onImportImage(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    ShellCommandsMac::importBackgroundImage();
}

void BackgroundPanel::onClearBg(CCObject* sender, unsigned int controlEvent)
{
    (void)sender;
    (void)controlEvent;
    if (m_pView)
    {
        m_pView->setBackgroundImage("null", true, true);
    }
}

void BackgroundPanel::sliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    CCControlSlider* slider = dynamic_cast<CCControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    const float value = slider->getValue();
    if (m_pView)
    {
        // Intermediate values are previews; the release of the thumb records the final one, so a
        // drag makes one history event.
        const bool record =
            controlEvent == CCControlEventTouchUpInside || controlEvent == CCControlEventTouchUpOutside;
        m_pView->setBackgroundRatio(value, record);
    }
    showPercent(m_pZoomLabel, value);
}

// A negative ratio asks for the view's current one, and without a view nothing changes then.
void BackgroundPanel::setZoomRatio(float ratio)
{
    if (ratio < 0)
    {
        if (!m_pView)
        {
            return;
        }
        ratio = m_pView->getBackgroundRatio();
    }
    if (!m_pZoomSlider)
    {
        return;
    }
    // The ratio is limited to the slider's range and the label is filled from the slider, so the
    // two agree: a ratio of 8 shows as 500%.
    m_pZoomSlider->setValue(std::fmax(0.2f, std::fmin(5.0f, ratio)));
    showPercent(m_pZoomLabel, m_pZoomSlider->getValue());
}

// Enables the thumbnails inside the visible area and disables the others, so that those scrolled
// away do not react to touches outside it. Tags without a button are skipped.
void BackgroundPanel::scrollViewDidScroll(CCScrollView* view)
{
    CCNode* container = view ? view->getContainer() : nullptr;
    if (!container)
    {
        return;
    }
    for (int i = 0; i < (int)m_names.size(); ++i)
    {
        if (CCControlButton* thumb = dynamic_cast<CCControlButton*>(container->getChildByTag(i + 1)))
        {
            thumb->setEnabled(view->isNodeVisible(thumb));
        }
    }
}

void BackgroundPanel::scrollViewDidZoom(CCScrollView* view)
{
    (void)view;
}

void BackgroundPanel::scrollWheel(float deltaX, float deltaY)
{
    (void)deltaX;
    CIScrollView* scroll = getScrollView();
    if (!scroll)
    {
        return;
    }
    CCPoint offset = scroll->getContentOffset();
    offset.y -= 3 * deltaY;
    // The lower limit is applied last and wins if the two cross. With limits of -600 and 0, an
    // offset of -100 and a delta of 10 gives -130.
    offset.y = std::fmax(scroll->minContainerOffset().y, std::fmin(scroll->maxContainerOffset().y, offset.y));
    scroll->setContentOffset(offset, false);
    scroll->updateVerticalSliderPosition(false);
}
