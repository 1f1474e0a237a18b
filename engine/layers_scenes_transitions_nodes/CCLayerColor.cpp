/*
 * Fills a rectangle with colour from two member arrays, corner positions and corner colours, which
 * draw hands to GL. A size change rewrites only the positions; a colour or opacity change first
 * settles the inherited values, then has updateColor copy them into the colour array. As
 * updateColor is virtual and initWithColor calls it, a subclass can colour the corners its own
 * way. Drawing needs the shader that initWithColor sets.
 */
#include "layers_scenes_transitions_nodes/CCLayerColor.h"

#include "CCDirector.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

CCLayerColor::CCLayerColor()
{
    // These factors hold only until initWithColor replaces them.
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    for (int i = 0; i < 4; ++i)
    {
        m_pSquareVertices[i].x = m_pSquareVertices[i].y = 0.0f;
        m_pSquareColors[i].r = m_pSquareColors[i].g = m_pSquareColors[i].b = m_pSquareColors[i].a = 0.0f;
    }
}

CCLayerColor::~CCLayerColor()
{
}

ccBlendFunc CCLayerColor::getBlendFunc()
{
    return m_tBlendFunc;
}

void CCLayerColor::setBlendFunc(ccBlendFunc var)
{
    m_tBlendFunc = var;
    ccRequestFrame();
}

CCLayerColor* CCLayerColor::create()
{
    CCLayerColor* pRet = new CCLayerColor();
    if (pRet->init())
    {
        pRet->autorelease();
        return pRet;
    }
    CC_SAFE_DELETE(pRet);
    return 0;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color, GLfloat width, GLfloat height)
{
    CCLayerColor* pLayer = new CCLayerColor();
    if (pLayer->initWithColor(color, width, height))
    {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return 0;
}

CCLayerColor* CCLayerColor::create(const ccColor4B& color)
{
    CCLayerColor* pLayer = new CCLayerColor();
    if (pLayer->initWithColor(color))
    {
        pLayer->autorelease();
        return pLayer;
    }
    CC_SAFE_DELETE(pLayer);
    return 0;
}

bool CCLayerColor::init()
{
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(ccc4(0, 0, 0, 0), s.width, s.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color, GLfloat w, GLfloat h)
{
    if (CCLayer::init())
    {
        // The corner colours are not multiplied by their alpha, so the blend does it: at opacity
        // 51 the result is 0.2 of this colour plus 0.8 of what lies behind.
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

        _displayedColor.r = _realColor.r = color.r;
        _displayedColor.g = _realColor.g = color.g;
        _displayedColor.b = _realColor.b = color.b;
        _displayedOpacity = _realOpacity = color.a;

        for (unsigned int i = 0; i < sizeof(m_pSquareVertices) / sizeof(m_pSquareVertices[0]); i++)
        {
            m_pSquareVertices[i].x = 0.0f;
            m_pSquareVertices[i].y = 0.0f;
        }

        // An override in a subclass runs here, so the fields it reads must be set before this
        // method is called.
        updateColor();
        setContentSize(CCSize(w, h));

        setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionColor));
    }
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color)
{
    CCSize s = CCDirector::sharedDirector()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

void CCLayerColor::setContentSize(const CCSize& size)
{
    // Only the coordinates that can differ from zero are written; the others keep the zeros set
    // earlier. A size of 200 by 100 gives (0, 0), (200, 0), (0, 100), (200, 100).
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;

    CCLayerRGBA::setContentSize(size);
}

void CCLayerColor::changeWidthAndHeight(GLfloat w, GLfloat h)
{
    this->setContentSize(CCSize(w, h));
}

void CCLayerColor::changeWidth(GLfloat w)
{
    this->setContentSize(CCSize(w, m_obContentSize.height));
}

void CCLayerColor::changeHeight(GLfloat h)
{
    this->setContentSize(CCSize(m_obContentSize.width, h));
}

void CCLayerColor::updateColor()
{
    ccRequestFrame();
    for (unsigned int i = 0; i < 4; i++)
    {
        // Bytes become the 0 to 1 floats that the colour attribute expects: 255 gives 1.0 and 51
        // gives 0.2.
        m_pSquareColors[i].r = _displayedColor.r / 255.0f;
        m_pSquareColors[i].g = _displayedColor.g / 255.0f;
        m_pSquareColors[i].b = _displayedColor.b / 255.0f;
        m_pSquareColors[i].a = _displayedOpacity / 255.0f;
    }
}

void CCLayerColor::draw()
{
    CCGLProgram* pProgram = getShaderProgram();
    if (!pProgram)
    {
        return;
    }

    ccGLEnable(m_eGLServerState);
    pProgram->use();
    pProgram->setUniformsForBuiltins();

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color);

    // These are plain memory pointers, read when glDrawArrays runs. With a vertex buffer bound, GL
    // would take them as offsets into that buffer.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);

    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    // Corners 0, 1, 2 and then 1, 2, 3 form the two triangles, so the corner order matters:
    // swapping the last two would leave part of the rectangle unfilled.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    CC_INCREMENT_GL_DRAWS(1);
}

void CCLayerColor::setColor(const ccColor3B& color)
{
    // The base goes first because updateColor reads the displayed colour it stores; the other way
    // round the corners would keep the previous colour.
    CCLayerRGBA::setColor(color);
    updateColor();
}

void CCLayerColor::setOpacity(GLubyte opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    updateColor();
}

NS_CC_END
