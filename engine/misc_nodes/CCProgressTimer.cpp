/*
 * Builds and draws the part of a sprite that stands for a percentage, as a pie or as a bar. A new
 * percentage leads through updateProgress() to one of two builders, which work out the shape in
 * the unit square and map its points onto the sprite's quad. The resulting vertex array is the
 * state shared with draw(), which only submits it. Setters for type, direction and sprite free
 * that array, and the next build allocates it afresh.
 */
#include "misc_nodes/CCProgressTimer.h"

#include <cfloat>
#include <cstddef>

#include "ccMacros.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCFrameRequest.h"
#include "support/CCPointExtension.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// Corner order of the sweep, two bits per corner: normal direction reads
// x from bit 2i+1 and y from bit 2i; reversed reads x from bit 7-2i and y
// from bit 6-2i.
const char kProgressTextureCoords = 0x4b;

const int kProgressTextureCoordsCount = 4;

// 2 pi as a float.
const float kTwoPi = 6.2831855f;

} // namespace

// The null pointers matter before init: setSprite() compares with the old sprite and
// freeVertexData() deletes the old array.
CCProgressTimer::CCProgressTimer()
    : m_eType(kCCProgressTimerTypeRadial)
    , m_fPercentage(0.0f)
    , m_pSprite(nullptr)
    , m_nVertexDataCount(0)
    , m_pVertexData(nullptr)
    , m_tMidpoint(0, 0)
    , m_tBarChangeRate(0, 0)
    , m_bReverseDirection(false)
    , m_tRadialBuiltMidpoint(0, 0)
{
}

CCProgressTimer::~CCProgressTimer()
{
    freeVertexData();
    CC_SAFE_RELEASE(m_pSprite);
}

CCProgressTimer* CCProgressTimer::create(CCSprite* sp)
{
    // The new object starts with one reference, which autorelease() hands to the pool; a failed
    // one never reached the pool and is deleted directly.
    CCProgressTimer* pProgressTimer = new CCProgressTimer();
    if (pProgressTimer->initWithSprite(sp))
    {
        pProgressTimer->autorelease();
        return pProgressTimer;
    }
    delete pProgressTimer;
    return nullptr;
}

bool CCProgressTimer::initWithSprite(CCSprite* sp)
{
    if (!CCNodeRGBA::init())
    {
        return false;
    }
    // On a fresh object this equals the stored 0 and builds nothing. On a repeated init it may
    // rebuild from the old sprite, and the next line drops that geometry.
    setPercentage(0.0f);
    freeVertexData();

    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(CCPoint(0.5f, 0.5f));
    setBarChangeRate(CCPoint(1, 1));
    setSprite(sp);

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

// Zeroes the count together with the array. A count of 0 never equals the index + 3 that
// updateRadial() wants, so the next radial build rewrites the fixed vertices too.
void CCProgressTimer::freeVertexData(void)
{
    ccRequestFrame();
    CC_SAFE_DELETE_ARRAY(m_pVertexData);
    m_nVertexDataCount = 0;
}

void CCProgressTimer::setPercentage(float fPercentage)
{
    // The raw argument is compared, before clamping: 150 on a stored 100 differs, is clamped to
    // 100 and still triggers a rebuild.
    if (m_fPercentage != fPercentage)
    {
        m_fPercentage = clampf(fPercentage, 0, 100);
        updateProgress();
    }
}

void CCProgressTimer::setSprite(CCSprite* pSprite)
{
    if (m_pSprite == pSprite)
    {
        return;
    }
    ccSetRetained(m_pSprite, pSprite);
    setContentSize(m_pSprite ? m_pSprite->getContentSize() : CCSizeZero);
    // The old vertices hold positions and texture coordinates taken from the previous sprite's
    // quad.
    freeVertexData();
}

void CCProgressTimer::setType(CCProgressTimerType type)
{
    if (type != m_eType)
    {
        // A fan and a strip order their vertices differently, so draw() must not meet an array
        // built for the other type.
        freeVertexData();
        m_eType = type;
    }
}

void CCProgressTimer::setReverseProgress(bool reverse)
{
    if (m_bReverseDirection != reverse)
    {
        // The direction reverses the corner order of the fan and takes the bar from 4 vertices to
        // 8 or back, so the old array no longer fits.
        m_bReverseDirection = reverse;
        freeVertexData();
    }
}

void CCProgressTimer::setOpacityModifyRGB(bool bValue)
{
    CC_UNUSED_PARAM(bValue);
}

bool CCProgressTimer::isOpacityModifyRGB(void)
{
    return false;
}

CCPoint CCProgressTimer::getMidpoint()
{
    return m_tMidpoint;
}

void CCProgressTimer::setMidpoint(CCPoint midPoint)
{
    // The geometry is left alone here; updateRadial() notices the move later by comparing with
    // m_tRadialBuiltMidpoint.
    m_tMidpoint = ccpClamp(midPoint, CCPointZero, CCPoint(1, 1));
    ccRequestFrame();
}

// ---- alpha space -> sprite space ---------------------------------------------------

CCPoint CCProgressTimer::boundaryTexCoord(char index)
{
    if (index < 0 || index >= kProgressTextureCoordsCount)
    {
        return CCPointZero;
    }
    // Reversed, indices 0 to 3 give (0, 1), (0, 0), (1, 0), (1, 1): counter-clockwise from the
    // top-left corner.
    if (m_bReverseDirection)
    {
        return CCPoint((kProgressTextureCoords >> (7 - (index << 1))) & 1,
                   (kProgressTextureCoords >> (7 - ((index << 1) + 1))) & 1);
    }
    // Normal order gives (1, 1), (1, 0), (0, 0), (0, 1): clockwise from the top-right corner.
    return CCPoint((kProgressTextureCoords >> ((index << 1) + 1)) & 1,
               (kProgressTextureCoords >> (index << 1)) & 1);
}

// Blends linearly between the quad's bottom-left and top-right texture coordinates. With u running
// from 0.2 to 0.6, an alpha x of 0.5 gives 0.4. The blend works just as well when min is larger
// than max.
ccTex2F CCProgressTimer::textureCoordFromAlphaPoint(CCPoint alpha)
{
    ccTex2F ret = {0.0f, 0.0f};
    if (!m_pSprite)
    {
        return ret;
    }
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min = CCPoint(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const CCPoint max = CCPoint(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated rect runs its width down the texture.
    if (m_pSprite->isTextureRectRotated())
    {
        // Swaps the by-value copy, so the caller can still pass its own point to
        // vertexFromAlphaPoint() unchanged.
        CC_SWAP(alpha.x, alpha.y, float);
    }
    ret.u = min.x * (1.f - alpha.x) + max.x * alpha.x;
    ret.v = min.y * (1.f - alpha.y) + max.y * alpha.y;
    return ret;
}

// The same blend over corner positions, without the swap: a rotated texture rect changes where the
// texture is sampled, not where the sprite stands.
ccVertex2F CCProgressTimer::vertexFromAlphaPoint(CCPoint alpha)
{
    ccVertex2F ret = {0.0f, 0.0f};
    if (!m_pSprite)
    {
        return ret;
    }
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min = CCPoint(quad.bl.vertices.x, quad.bl.vertices.y);
    const CCPoint max = CCPoint(quad.tr.vertices.x, quad.tr.vertices.y);
    ret.x = min.x * (1.f - alpha.x) + max.x * alpha.x;
    ret.y = min.y * (1.f - alpha.y) + max.y * alpha.y;
    return ret;
}

// Gives every vertex the colour of the quad's top-left corner, so differing corner colours are not
// carried over. The array must exist first; a fresh one is zeroed, which means transparent black.
void CCProgressTimer::updateColor(void)
{
    ccRequestFrame();
    if (!m_pSprite || !m_pVertexData)
    {
        return;
    }
    const ccColor4B sc = m_pSprite->getQuad().tl.colors;
    for (int i = 0; i < m_nVertexDataCount; ++i)
    {
        m_pVertexData[i].colors = sc;
    }
}

// ---- geometry ------------------------------------------------------------------------

void CCProgressTimer::updateProgress(void)
{
    ccRequestFrame();
    switch (m_eType)
    {
    case kCCProgressTimerTypeRadial:
        updateRadial();
        break;
    case kCCProgressTimerTypeBar:
        updateBar();
        break;
    default:
        break;
    }
}

// The fan is the centre, the start point on the top edge, every corner the
// sweep has passed, and the point where the sweep meets the edge. While the
// number of corners passed stays the same only that last point moves.
void CCProgressTimer::updateRadial(void)
{
    // Without a sprite the percentage is still stored, but no geometry comes of it.
    if (!m_pSprite)
    {
        return;
    }
    const float alpha = m_fPercentage / 100.f;
    // A positive angle turns counter-clockwise, so a clockwise sweep uses the rest of the circle:
    // 25% becomes 270 degrees, and with a centred midpoint the top point (0.5, 1) lands on (1,
    // 0.5).
    const float angle = kTwoPi * (m_bReverseDirection ? alpha : 1.0f - alpha);

    const CCPoint topMid = CCPoint(m_tMidpoint.x, 1.f);
    const CCPoint percentagePt = ccpRotateByAngle(topMid, m_tMidpoint, angle);

    int index = 0;
    CCPoint hit = CCPointZero;

    // At both ends the ray points at the start point, where edges 0 and 4 meet, and rounding would
    // decide between them. Set by hand, 0% gives 3 vertices without area and 100% gives 7.
    if (alpha == 0.f)
    {
        hit = topMid;
        index = 0;
    }
    else if (alpha == 1.f)
    {
        hit = topMid;
        index = 4;
    }
    else
    {
        float min_t = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i)
        {
            // Edge i joins corner i to the corner before it, so edge 1 in normal order is the
            // right-hand side.
            const int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;

            CCPoint edgePtA = boundaryTexCoord(static_cast<char>(i % kProgressTextureCoordsCount));
            CCPoint edgePtB = boundaryTexCoord(static_cast<char>(pIndex));

            // Edges 0 and 4 are the two halves of the top edge either side
            // of the start point.
            if (i == 0)
            {
                edgePtB = topMid;
            }
            else if (i == 4)
            {
                edgePtA = topMid;
            }

            float s = 0, t = 0;
            // s places the crossing along the edge, t along the ray from the midpoint, with 1 at
            // percentagePt. In the 25% example edge 1 is met at t = 1, so index becomes 1.
            if (ccpLineIntersect(edgePtA, edgePtB, m_tMidpoint, percentagePt, &s, &t))
            {
                // Both halves of the top edge lie on one line and give the same t, so only s tells
                // which half is crossed. Full edges need no such test: beyond the square, their
                // lines are met later than the edge the ray leaves through.
                if ((i == 0 || i == 4) && !(0.f <= s && s <= 1.f))
                {
                    continue;
                }
                // A negative t lies behind the centre. On an exact tie at a corner the lower index
                // stays.
                if (t >= 0.f && t < min_t)
                {
                    min_t = t;
                    index = i;
                }
            }
        }
        // A degenerate sweep (no edge met) keeps the hit at the centre
        // rather than at an infinite distance.
        if (min_t == FLT_MAX)
        {
            hit = m_tMidpoint;
        }
        else
        {
            hit = ccpAdd(m_tMidpoint, ccpMult(ccpSub(percentagePt, m_tMidpoint), min_t));
        }
    }

    bool sameIndexCount = true;
    // Centre, start point and hit make 3, plus one for each corner passed; the 25% example needs
    // 4.
    const int n = index + 3;
    if (m_nVertexDataCount != n)
    {
        sameIndexCount = false;
        freeVertexData();
    }
    // The fixed vertices depend on the midpoint too.
    if (!m_tRadialBuiltMidpoint.equals(m_tMidpoint))
    {
        sameIndexCount = false;
    }

    if (!m_pVertexData)
    {
        m_nVertexDataCount = n;
        m_pVertexData = new ccV2F_C4B_T2F[n]();
    }
    // Runs even when the fixed vertices are kept, so a changed sprite colour arrives with the next
    // build.
    updateColor();

    if (!sameIndexCount)
    {
        m_pVertexData[0].texCoords = textureCoordFromAlphaPoint(m_tMidpoint);
        m_pVertexData[0].vertices = vertexFromAlphaPoint(m_tMidpoint);

        m_pVertexData[1].texCoords = textureCoordFromAlphaPoint(topMid);
        m_pVertexData[1].vertices = vertexFromAlphaPoint(topMid);

        for (int i = 0; i < index; ++i)
        {
            const CCPoint alphaPoint = boundaryTexCoord(static_cast<char>(i));
            m_pVertexData[i + 2].texCoords = textureCoordFromAlphaPoint(alphaPoint);
            m_pVertexData[i + 2].vertices = vertexFromAlphaPoint(alphaPoint);
        }
        m_tRadialBuiltMidpoint = m_tMidpoint;
    }

    m_pVertexData[m_nVertexDataCount - 1].texCoords = textureCoordFromAlphaPoint(hit);
    m_pVertexData[m_nVertexDataCount - 1].vertices = vertexFromAlphaPoint(hit);
}

// A band around the midpoint, shifted back inside the sprite when it would
// stick out. Reversed, the two strips outside the band along x are drawn.
void CCProgressTimer::updateBar(void)
{
    if (!m_pSprite)
    {
        return;
    }
    // Half the band's size per axis: rate 1 gives alpha / 2, rate 0 gives 0.5 and so the full
    // axis. At 30% with rate 1 and midpoint 0 the band is first -0.15 to 0.15.
    const float alpha = m_fPercentage / 100.0f;
    const CCPoint alphaOffset =
        ccpMult(CCPoint(1.0f * (1.0f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x,
                    1.0f * (1.0f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y),
                0.5f);
    CCPoint min = ccpSub(m_tMidpoint, alphaOffset);
    CCPoint max = ccpAdd(m_tMidpoint, alphaOffset);

    // Shifting both ends keeps the length: -0.15 to 0.15 becomes 0 to 0.3, so a midpoint of 0
    // makes the bar grow from the left.
    if (min.x < 0.f)
    {
        max.x += -min.x;
        min.x = 0.f;
    }
    if (max.x > 1.f)
    {
        min.x -= max.x - 1.f;
        max.x = 1.f;
    }
    if (min.y < 0.f)
    {
        max.y += -min.y;
        min.y = 0.f;
    }
    if (max.y > 1.f)
    {
        min.y -= max.y - 1.f;
        max.y = 1.f;
    }

    // Needs the array allocated, and leaves the colours to updateColor() at the end.
    auto setVertex = [this](int i, const CCPoint& alphaPoint) {
        m_pVertexData[i].texCoords = textureCoordFromAlphaPoint(alphaPoint);
        m_pVertexData[i].vertices = vertexFromAlphaPoint(alphaPoint);
    };

    if (!m_bReverseDirection)
    {
        if (!m_pVertexData)
        {
            m_nVertexDataCount = 4;
            m_pVertexData = new ccV2F_C4B_T2F[m_nVertexDataCount]();
        }
        setVertex(0, CCPoint(min.x, max.y));
        setVertex(1, CCPoint(min.x, min.y));
        setVertex(2, CCPoint(max.x, max.y));
        setVertex(3, CCPoint(max.x, min.y));
    }
    else
    {
        if (!m_pVertexData)
        {
            m_nVertexDataCount = 8;
            m_pVertexData = new ccV2F_C4B_T2F[m_nVertexDataCount]();
            // The outer ends stay on the sprite's sides at every percentage, so they are written
            // once, with the allocation.
            setVertex(0, CCPoint(0, 1));
            setVertex(1, CCPoint(0, 0));
            setVertex(6, CCPoint(1, 1));
            setVertex(7, CCPoint(1, 0));
        }
        // The inner ends: at 30% with midpoint 0.5 and rate (1, 0) the band is 0.35 to 0.65, which
        // leaves strips 0 to 0.35 and 0.65 to 1.
        setVertex(2, CCPoint(min.x, max.y));
        setVertex(3, CCPoint(min.x, min.y));
        setVertex(4, CCPoint(max.x, max.y));
        setVertex(5, CCPoint(max.x, min.y));
    }
    updateColor();
}

// ---- drawing -------------------------------------------------------------------------

void CCProgressTimer::draw(void)
{
    if (!m_pVertexData || !m_pSprite || !m_pShaderProgram)
    {
        return;
    }

    ccGLEnable(m_eGLServerState);
    // The program must be in use before its uniforms are set.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    const ccBlendFunc blend = m_pSprite->getBlendFunc();
    ccGLBlendFunc(blend.src, blend.dst);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    CCTexture2D* texture = m_pSprite->getTexture();
    ccGLBindTexture2D(texture ? texture->getName() : 0);

    const GLsizei stride = sizeof(ccV2F_C4B_T2F);
    // The attributes point straight into the vertex array, which is read during glDrawArrays().
    const char* first = reinterpret_cast<const char*>(m_pVertexData);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(ccV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          first + offsetof(ccV2F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          first + offsetof(ccV2F_C4B_T2F, colors));

    if (m_eType == kCCProgressTimerTypeRadial)
    {
        glDrawArrays(GL_TRIANGLE_FAN, 0, m_nVertexDataCount);
        CC_INCREMENT_GL_DRAWS(1);
    }
    else if (m_eType == kCCProgressTimerTypeBar)
    {
        if (!m_bReverseDirection)
        {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount);
            CC_INCREMENT_GL_DRAWS(1);
        }
        else
        {
            // One strip over all 8 vertices would also join vertices 2 to 5 and fill the gap.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, m_nVertexDataCount / 2);
            glDrawArrays(GL_TRIANGLE_STRIP, 4, m_nVertexDataCount / 2);
            CC_INCREMENT_GL_DRAWS(2);
        }
    }
}

NS_CC_END
