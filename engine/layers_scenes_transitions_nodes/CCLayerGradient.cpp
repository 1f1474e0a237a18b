/*
 * Mixes a start and an end colour separately for each corner, according to how far the corner lies
 * along the vector, and leaves GL to blend between the corners. The start colour lives in the
 * inherited colour fields, the rest of the gradient's state here. Each change ends in updateColor,
 * which recomputes all four corners from that state. The layer's own opacity scales both ends.
 */
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"

#include <cmath>

#include "support/CCPointExtension.h"

NS_CC_BEGIN

CCLayerGradient::CCLayerGradient()
    : m_endColor(ccBLACK)
    , m_cStartOpacity(0)
    , m_cEndOpacity(0)
    , m_AlongVector(CCPointZero)
    , m_bCompressedInterpolation(false)
{
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end)
{
    CCLayerGradient* pLayer = new CCLayerGradient();
    if (pLayer->initWithColor(start, end))
    {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return 0;
}

CCLayerGradient* CCLayerGradient::create(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    CCLayerGradient* pLayer = new CCLayerGradient();
    if (pLayer->initWithColor(start, end, v))
    {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return 0;
}

CCLayerGradient* CCLayerGradient::create()
{
    CCLayerGradient* pRet = new CCLayerGradient();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

bool CCLayerGradient::init()
{
    return initWithColor(ccc4(0, 0, 0, 255), ccc4(0, 0, 0, 255));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end)
{
    return initWithColor(start, end, CCPoint(0, -1));
}

bool CCLayerGradient::initWithColor(const ccColor4B& start, const ccColor4B& end, const CCPoint& v)
{
    // The gradient's fields are filled before the base initialiser runs, because that calls
    // updateColor, which already reads them.
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;

    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;

    m_bCompressedInterpolation = true;

    // Alpha 255 keeps the layer's own opacity neutral. Passing start.a would apply it twice to the
    // start and once to the end: 51 would become about 10 at the start.
    return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255));
}

void CCLayerGradient::updateColor()
{
    // The flat fill stays as the result when the vector has no length, since there is then no
    // direction to divide by h.
    CCLayerColor::updateColor();

    float h = ccpLength(m_AlongVector);
    if (h == 0)
    {
        return;
    }

    // The square root of 2 is the largest value |u.x| + |u.y| can have for a unit vector, which
    // keeps t below within 0 to 1.
    float c = sqrtf(2.0f);
    CCPoint u = CCPoint(m_AlongVector.x / h, m_AlongVector.y / h);

    // Stretch u so that the corner furthest along it reaches the pure colour.
    if (m_bCompressedInterpolation)
    {
        // After scaling, |u.x| + |u.y| equals c. For (0, -1) the factor is 1.414; without it t
        // would only run from about 0.146 to 0.854. A 45 degree vector already has that sum, so
        // its factor is 1.
        float h2 = c / (fabsf(u.x) + fabsf(u.y));
        u = ccpMult(u, h2);
    }

    float opacityf = (float)_displayedOpacity / 255.0f;

    ccColor4F S = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                   m_cStartOpacity * opacityf / 255.0f};

    ccColor4F E = {m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                   m_cEndOpacity * opacityf / 255.0f};

    // Corner sign pairs: (0, 0), (w, 0), (0, h), (w, h).
    static const float signs[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        // t is the share of the start colour. With vector (0, -1) and compression, u.y is -1.414:
        // the bottom corners get (1.414 - 1.414) / 2.828 = 0, the end colour, and the top corners
        // get 1, the start colour.
        float t = (c + signs[i][0] * u.x + signs[i][1] * u.y) / (2.0f * c);
        m_pSquareColors[i].r = E.r + (S.r - E.r) * t;
        m_pSquareColors[i].g = E.g + (S.g - E.g) * t;
        m_pSquareColors[i].b = E.b + (S.b - E.b) * t;
        m_pSquareColors[i].a = E.a + (S.a - E.a) * t;
    }
}

const ccColor3B& CCLayerGradient::getStartColor()
{
    // This is the colour as set, without any tint from a parent.
    return _realColor;
}

void CCLayerGradient::setStartColor(const ccColor3B& color)
{
    // setColor ends in updateColor, so the corners are recomputed without a further call.
    setColor(color);
}

void CCLayerGradient::setEndColor(const ccColor3B& color)
{
    m_endColor = color;
    updateColor();
}

const ccColor3B& CCLayerGradient::getEndColor()
{
    return m_endColor;
}

void CCLayerGradient::setStartOpacity(GLubyte o)
{
    m_cStartOpacity = o;
    updateColor();
}

GLubyte CCLayerGradient::getStartOpacity()
{
    return m_cStartOpacity;
}

void CCLayerGradient::setEndOpacity(GLubyte o)
{
    m_cEndOpacity = o;
    updateColor();
}

GLubyte CCLayerGradient::getEndOpacity()
{
    return m_cEndOpacity;
}

void CCLayerGradient::setVector(const CCPoint& var)
{
    m_AlongVector = var;
    updateColor();
}

const CCPoint& CCLayerGradient::getVector()
{
    return m_AlongVector;
}

bool CCLayerGradient::isCompressedInterpolation()
{
    return m_bCompressedInterpolation;
}

void CCLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

NS_CC_END
