/*
 * Keeps a colour as hue, saturation and brightness and ties it to a wheel, a marker and a slider.
 * A touch on the wheel goes through pickAt, which sets hue and saturation; the slider's event goes
 * through valueChanged, which sets the brightness. Both end in reportColour, which converts the
 * three fields to RGB for the delegate. setContentSize creates the children and centres the
 * marker, so setRGBColor belongs after it.
 */
#include "CIColorPicker.h"

#include <algorithm>
#include <cmath>

#include "CIControlSlider.h"
#include "KitImages.h"
#include "GUI/CCControlExtension/CCControlUtils.h"
#include "sprite_nodes/CCSprite.h"
#include "textures/CCTexture2D.h"
#include "touch_dispatcher/CCTouch.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const double kPi = 3.14159265358979323846;

// The slider column's width at the right of the picker.
const float kSliderColumn = 35;

// Hue in degrees, saturation and brightness from 0 to 1; the channels come back from 0 to 1 as
// well.
RGBA rgbOf(double h, double s, double v)
{
    HSV hsv;
    hsv.h = h;
    hsv.s = s;
    hsv.v = v;
    return CCControlUtils::RGBfromHSV(hsv);
}

// The nearest 8-bit level: the HSV round trip lands a hair below or above
// the level it came from, and truncating would take a level off the colour.
int channel(double x)
{
    return (int)std::lround(std::min(1.0, std::max(0.0, x)) * 255);
}

ccColor3B colour3(const RGBA& c)
{
    return ccc3((GLubyte)channel(c.r), (GLubyte)channel(c.g), (GLubyte)channel(c.b));
}

} // namespace

CIColorPicker::CIColorPicker()
    : m_pDelegate(nullptr)
    , m_hue(0)
    , m_saturation(0)
    , m_value(0)
    , m_pSlider(nullptr)
    , m_pWheel(nullptr)
    , m_pMarker(nullptr)
    , m_pSliderFrame(nullptr)
{
}

CIColorPicker::~CIColorPicker()
{
}

CIColorPicker* CIColorPicker::create()
{
    CIColorPicker* picker = new CIColorPicker();
    if (!picker->init())
    {
        picker->release();
        return nullptr;
    }
    return picker;
}

bool CIColorPicker::init()
{
    if (!CCLayer::init())
    {
        return false;
    }
    // The picker starts at black. While the brightness is 0, picking on the wheel changes hue and
    // saturation but still reports 0, 0, 0.
    m_hue = 0;
    m_saturation = 0;
    m_value = 0;
    setTouchEnabled(true);
    setTouchMode(kCCTouchesOneByOne);
    // Behind the slider's -10, so the slider is offered a touch before the wheel.
    setTouchPriority(-5);
    return true;
}

void CIColorPicker::setContentSize(const CCSize& size)
{
    CCLayer::setContentSize(size);
    const float w = size.width;
    const float h = size.height;
    // The wheel is centred in what the slider column leaves: a picker 235 by 200 has its centre at
    // (100, 100).
    const CCPoint centre((w - kSliderColumn) / 2, h / 2);

    if (!m_pWheel)
    {
        m_pWheel = KitImages::sprite("colour.png");
        if (m_pWheel)
        {
            addChild(m_pWheel, 1);
        }
    }
    if (m_pWheel)
    {
        // The smaller side decides, less a margin of 10 all round: 235 by 200 gives min(200, 200)
        // - 20 = 180.
        const float diameter = std::min(w - kSliderColumn, h) - 20;
        m_pWheel->setScale(diameter / m_pWheel->getContentSize().width);
        m_pWheel->setPosition(centre);
    }

    if (!m_pSlider)
    {
        m_pSlider = CIControlSlider::create("slider.png", "slider.png", "hdt-1.png");
        if (m_pSlider)
        {
            m_pSlider->setAnchorPoint(CCPoint(0.5f, 0.5f));
            m_pSlider->setMinimumValue(0);
            m_pSlider->setMaximumValue(1);
            addChild(m_pSlider, 1);
            // Registered after the range is set, because both range setters call setValue and send
            // the event. With the action in place earlier, valueChanged would overwrite m_value,
            // losing a colour set before the first layout.
            m_pSlider->addTargetWithActionForControlEvents(this, cccontrol_selector(CIColorPicker::valueChanged),
                                                           CCControlEventValueChanged);
            m_pSlider->setTouchPriority(-10);
        }
    }
    if (m_pSlider)
    {
        m_pSlider->setPosition(CCPoint(w - 17, h / 2));
    }

    if (!m_pSliderFrame)
    {
        m_pSliderFrame = KitImages::sprite("cicolorpicker_sliderbg.png");
        CCTexture2D* track = KitImages::texture("slider.png");
        if (m_pSliderFrame && track)
        {
            const CCSize frame = m_pSliderFrame->getContentSize();
            const CCSize image = track->getContentSize();
            // The frame is stretched to the track's size plus 2, so it shows one point on each
            // side.
            m_pSliderFrame->setScaleX((image.width + 2) / frame.width);
            m_pSliderFrame->setScaleY((image.height + 2) / frame.height);
            addChild(m_pSliderFrame, 0);
        }
        else
        {
            // Without the track image the sprite is not added as a child, so nothing here keeps it
            // alive and the pointer is dropped. The next layout tries again.
            m_pSliderFrame = nullptr;
        }
    }
    if (m_pSliderFrame)
    {
        m_pSliderFrame->setPosition(CCPoint(w - 17, h / 2));
    }

    if (!m_pMarker)
    {
        m_pMarker = KitImages::sprite("dian.png");
        if (m_pMarker)
        {
            addChild(m_pMarker, 1);
        }
    }
    if (m_pMarker)
    {
        m_pMarker->setPosition(centre);
    }

    if (m_pSlider)
    {
        // This sends the slider's event, so a layout also darkens the wheel to the current
        // brightness and reports the colour.
        m_pSlider->setValue((float)m_value);
    }
}

// The centre and radius in the picker's own coordinates; boundingBox() already includes the
// wheel's scale. Without a wheel the radius is 0, which keeps the marker at the centre and makes
// pickAt refuse any touch.
void CIColorPicker::wheelGeometry(CCPoint* centre, float* radius)
{
    if (m_pWheel)
    {
        *centre = m_pWheel->getPosition();
        *radius = m_pWheel->boundingBox().size.width / 2;
    }
    else
    {
        const CCSize& size = getContentSize();
        *centre = CCPoint((size.width - kSliderColumn) / 2, size.height / 2);
        *radius = 0;
    }
}

// Pure green (0, 255, 0) becomes hue 120, saturation 1, brightness 1. With the centre at (100,
// 100) and radius 90, updateControlPicker then puts the marker at about (55, 178).
void CIColorPicker::setRGBColor(float r, float g, float b)
{
    RGBA rgba;
    rgba.r = r / 255.0;
    rgba.g = g / 255.0;
    rgba.b = b / 255.0;
    rgba.a = 1;
    const HSV hsv = CCControlUtils::HSVfromRGB(rgba);
    // A grey has no hue: any will do, and 0 keeps the arithmetic finite.
    m_hue = std::isfinite(hsv.h) && hsv.h >= 0 ? hsv.h : 0;
    m_saturation = hsv.s;
    m_value = hsv.v;
    updateControlPicker();
}

// Not rounded, unlike the values the delegate gets: a channel may read 127.9999 here where
// reportColour sends 128. A null pointer skips its channel.
void CIColorPicker::getRGBColor(float* r, float* g, float* b)
{
    const RGBA c = rgbOf(m_hue, m_saturation, m_value);
    if (r)
    {
        *r = (float)(c.r * 255);
    }
    if (g)
    {
        *g = (float)(c.g * 255);
    }
    if (b)
    {
        *b = (float)(c.b * 255);
    }
}

void CIColorPicker::updateControlPicker()
{
    CCPoint centre;
    float radius = 0;
    wheelGeometry(&centre, &radius);
    const double hue = std::isnan(m_hue) ? 0 : m_hue * kPi / 180;
    if (m_pMarker)
    {
        m_pMarker->setPosition(CCPoint(centre.x + (float)(std::cos(hue) * radius * m_saturation),
                                       centre.y + (float)(std::sin(hue) * radius * m_saturation)));
    }
    if (m_pSlider)
    {
        // The slider answers through valueChanged, which darkens the wheel and reports. The report
        // at the end of this method also covers a picker without a slider.
        m_pSlider->setValue((float)m_value);
    }
    tintSliderToFullBrightness();
    reportColour();
}

void CIColorPicker::brightnessChanged(float v)
{
    if (m_pWheel)
    {
        // The tint multiplies the image's colours: v = 0.5 gives grey 127 and about half the
        // brightness.
        const GLubyte grey = (GLubyte)(v * 255);
        m_pWheel->setColor(ccc3(grey, grey, grey));
    }
}

// Runs for drags and for this class's own setValue calls alike, since the slider sends its event
// on every set. Hue and saturation stay as they are.
void CIColorPicker::valueChanged(CCObject* sender, unsigned int controlEvent)
{
    (void)controlEvent;
    CIControlSlider* slider = dynamic_cast<CIControlSlider*>(sender);
    if (!slider)
    {
        return;
    }
    m_value = slider->getValue();
    brightnessChanged((float)m_value);
    reportColour();
}

bool CIColorPicker::ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    return pickAt(convertTouchToNodeSpace(pTouch));
}

void CIColorPicker::ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent)
{
    (void)pEvent;
    // The result is ignored: a drag beyond the rim keeps the last colour, and picking resumes once
    // the finger is back inside.
    pickAt(convertTouchToNodeSpace(pTouch));
}

bool CIColorPicker::pickAt(const CCPoint& point)
{
    CCPoint centre;
    float radius = 0;
    wheelGeometry(&centre, &radius);
    // Unsigned offsets fold the point into the upper right quarter, so the angle below is between
    // 0 and 90; the four cases then unfold it.
    const double dx = std::fabs(point.x - centre.x);
    const double dy = std::fabs(point.y - centre.y);
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Testing the radius first also keeps the division below from dividing by zero.
    if (radius <= 0 || distance > radius)
    {
        return false;
    }
    if (m_pMarker)
    {
        m_pMarker->setPosition(point);
    }
    m_saturation = std::min(1.0, distance / radius);

    // With the centre at (100, 100) and radius 90, the point (70, 60) has offsets 30 and 40 and
    // distance 50, so saturation 0.56 and a = 53.1. It lies left and below, which makes the hue
    // 180 + 53.1 = 233.1. The centre itself gives hue 0.
    const double a = std::atan2(dy, dx) * 180 / kPi;
    const bool right = point.x >= centre.x;
    const bool above = point.y >= centre.y;
    if (right && above)
    {
        m_hue = a;
    }
    else if (!right && above)
    {
        m_hue = 180 - a;
    }
    else if (!right)
    {
        m_hue = 180 + a;
    }
    else
    {
        m_hue = 360 - a;
    }

    tintSliderToFullBrightness();
    reportColour();
    return true;
}

void CIColorPicker::tintSliderToFullBrightness()
{
    if (!m_pSlider)
    {
        return;
    }
    // Full brightness instead of m_value, so the tint depends on hue and saturation alone and need
    // not change while the slider is dragged.
    const ccColor3B full = colour3(rgbOf(m_hue, m_saturation, 1));
    if (m_pSlider->getBackgroundSprite())
    {
        m_pSlider->getBackgroundSprite()->setColor(full);
    }
    if (m_pSlider->getProgressSprite())
    {
        m_pSlider->getProgressSprite()->setColor(full);
    }
}

void CIColorPicker::reportColour()
{
    if (!m_pDelegate)
    {
        return;
    }
    // Converted afresh from the fields, so they must be up to date before this is called.
    const RGBA c = rgbOf(m_hue, m_saturation, m_value);
    m_pDelegate->colorPickerValueChanged(channel(c.r), channel(c.g), channel(c.b));
}
