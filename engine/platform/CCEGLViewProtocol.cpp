/*
 * Fits a design area, in which the scene is laid out, onto a frame in pixels and turns platform
 * touches into engine touches. setDesignResolutionSize derives two scales and a viewport rectangle
 * from the frame size, so the frame size has to be set first; the viewport, scissor, visible-area
 * and touch code then converts with those values. Touches run through slot tables shared by the
 * whole process: a begin takes a slot and records the platform id, a move looks the id up, and an
 * end or cancel frees both. The delegate receives the touches of one call together, as one set.
 */
#include "platform/CCEGLViewProtocol.h"

#include <cmath>
#include <cstring>

#include "CCDirector.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCSet.h"
#include "ccMacros.h"
#include "platform/CCGL.h"
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"

NS_CC_BEGIN

namespace {

// The engine's touch limit.
const unsigned int kMaxTouches = 5;

// Shared by every view: the touch in each slot, which slots are taken, and
// which slot each platform id holds.
CCTouch* s_pTouches[kMaxTouches] = {nullptr, nullptr, nullptr, nullptr, nullptr};
// Bit i is set while slot i is taken: with slots 0 and 2 in use the value is 5.
unsigned int s_indexBitsUsed = 0;

// Kept for the whole process: touches may arrive until the very end.
CCDictionary& touchIdDictionary()
{
    static CCDictionary* s_pDictionary = new CCDictionary();
    return *s_pDictionary;
}

// The lowest free slot, now taken; -1 when all are in use.
int getUnUsedIndex()
{
    // Searching up from 0 reuses freed slots first: with bits 1011 set, slot 2 is returned and the
    // mask becomes 1111.
    for (unsigned int i = 0; i < kMaxTouches; i++)
    {
        if (!(s_indexBitsUsed & (1u << i)))
        {
            s_indexBitsUsed |= (1u << i);
            return (int)i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index)
{
    // Checked before the shift, because shifting by a negative count is undefined.
    if (index < 0 || index >= (int)kMaxTouches)
    {
        return;
    }
    s_indexBitsUsed &= ~(1u << index);
}

} // namespace

// Scales of 1 keep the divisions in the touch and scissor code defined until a design size is set.
CCEGLViewProtocol::CCEGLViewProtocol()
    : m_pDelegate(nullptr)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_eResolutionPolicy(kResolutionUnKnown)
{
    m_szViewName[0] = '\0';
}

CCEGLViewProtocol::~CCEGLViewProtocol()
{
}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // A zero side would become a divisor below; leaving here keeps the previous fit whole.
    if (width == 0.0f || height == 0.0f)
    {
        return;
    }

    m_obDesignResolutionSize.setSize(width, height);

    // Exact fit keeps these two values. A 1920x1080 frame with a 960x640 design gives 2 and
    // 1.6875; no-border then takes 2 for both axes, show-all 1.6875.
    m_fScaleX = (float)m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = (float)m_obScreenSize.height / m_obDesignResolutionSize.height;

    if (resolutionPolicy == kResolutionNoBorder)
    {
        m_fScaleX = m_fScaleY = m_fScaleX > m_fScaleY ? m_fScaleX : m_fScaleY;
    }
    if (resolutionPolicy == kResolutionShowAll)
    {
        m_fScaleX = m_fScaleY = m_fScaleX < m_fScaleY ? m_fScaleX : m_fScaleY;
    }
    if (resolutionPolicy == kResolutionFixedHeight)
    {
        m_fScaleX = m_fScaleY;
        // In the same example 1920 / 1.6875 is 1137.8, rounded up to 1138 so that the design area
        // is not narrower than the frame.
        m_obDesignResolutionSize.width = ceilf(m_obScreenSize.width / m_fScaleX);
    }
    if (resolutionPolicy == kResolutionFixedWidth)
    {
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = ceilf(m_obScreenSize.height / m_fScaleY);
    }

    // The design area, centred in the frame; a negative origin means it
    // overflows the frame.
    float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;

    // With those numbers no-border gives a 1920x1280 viewport at y = -100, and show-all a
    // 1620x1080 one at x = 150.
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2, (m_obScreenSize.height - viewPortH) / 2,
                             viewPortW, viewPortH);

    m_eResolutionPolicy = resolutionPolicy;

    // The director comes last because it is handed the design size as the fixed-width and
    // fixed-height policies adapted it, not the arguments.
    CCDirector* pDirector = CCDirector::sharedDirector();
    pDirector->setWinSizeInPoints(getDesignResolutionSize());
    pDirector->createStatsLabel();
    pDirector->setGLDefaultValues();
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

const CCSize& CCEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void CCEGLViewProtocol::setFrameSize(float width, float height)
{
    // The scales, the viewport rectangle and the policy stay as they were until
    // setDesignResolutionSize computes them from the new frame.
    m_obDesignResolutionSize = m_obScreenSize = CCSize(width, height);
}

CCSize CCEGLViewProtocol::getVisibleSize() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder)
    {
        // A 1920x1080 frame at scale 2 shows 960x540 of a 960x640 design.
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder)
    {
        // Half of what is cut off lies on each side: (640 - 540) / 2 makes y = 50 the lowest
        // visible row.
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return CCPointZero;
}

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate)
{
    m_pDelegate = pDelegate;
}

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // Positions are scaled and shifted by the viewport origin, sizes only scaled. The casts drop
    // the fraction: x = 10 at scale 1.6875 with an origin of 150 is 166.875, so 166.
    glViewport((GLint)(x * m_fScaleX + m_obViewPortRect.origin.x), (GLint)(y * m_fScaleY + m_obViewPortRect.origin.y),
               (GLsizei)(w * m_fScaleX), (GLsizei)(h * m_fScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor((GLint)(x * m_fScaleX + m_obViewPortRect.origin.x), (GLint)(y * m_fScaleY + m_obViewPortRect.origin.y),
              (GLsizei)(w * m_fScaleX), (GLsizei)(h * m_fScaleY));
}

bool CCEGLViewProtocol::isScissorEnabled()
{
    return GL_FALSE != glIsEnabled(GL_SCISSOR_TEST);
}

CCRect CCEGLViewProtocol::getScissorRect()
{
    // Undoes setScissorInPoints from the whole pixels GL holds, so a value can come back slightly
    // different: 166 gives about 9.48, not 10.
    GLfloat params[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, params);
    float x = (params[0] - m_obViewPortRect.origin.x) / m_fScaleX;
    float y = (params[1] - m_obViewPortRect.origin.y) / m_fScaleY;
    float w = params[2] / m_fScaleX;
    float h = params[3] / m_fScaleY;
    return CCRect(x, y, w, h);
}

void CCEGLViewProtocol::setViewName(const char* pszViewName)
{
    if (pszViewName != nullptr && strlen(pszViewName) > 0)
    {
        // strncpy writes no terminator when the name fills the space, so the last byte is set by
        // hand.
        strncpy(m_szViewName, pszViewName, sizeof(m_szViewName) - 1);
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

const char* CCEGLViewProtocol::getViewName()
{
    return m_szViewName;
}

void CCEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    // A heap set: a delegate may keep it past the call.
    CCSet* set = new CCSet();
    for (int i = 0; i < num; ++i)
    {
        int id = ids[i];
        float x = xs[i];
        float y = ys[i];

        // A touch that is already down is not restarted.
        if (touchIdDictionary().objectForKey(id))
        {
            continue;
        }

        int nUnusedIndex = getUnUsedIndex();
        if (nUnusedIndex == -1)
        {
            // Five touches are down: this one is ignored until a slot frees.
            CCLOG("The touches is more than MAX_TOUCHES, nUnusedIndex = %d", nUnusedIndex);
            continue;
        }

        // The slot owns the reference from new; getSetOfTouchesEndOrCancel gives it up.
        CCTouch* pTouch = s_pTouches[nUnusedIndex] = new CCTouch();
        // The viewport is centred, so its top and bottom margins match and origin.y also suits
        // touches counted from the top. At scale 1.6875 with an origin of 150, x = 960 becomes
        // 480.
        pTouch->setTouchInfo(nUnusedIndex, (x - m_obViewPortRect.origin.x) / m_fScaleX,
                             (y - m_obViewPortRect.origin.y) / m_fScaleY);

        CCInteger* pInterObj = new CCInteger(nUnusedIndex);
        touchIdDictionary().setObject(pInterObj, id);
        set->addObject(pTouch);
        // The dictionary holds its own reference from here on.
        pInterObj->release();
    }

    if (set->count() > 0 && m_pDelegate)
    {
        m_pDelegate->touchesBegan(set, nullptr);
    }
    set->release();
}

int CCEGLViewProtocol::moveTouch(int id, float x, float y)
{
    CCInteger* pIndex = static_cast<CCInteger*>(touchIdDictionary().objectForKey(id));
    // This is also where a touch ends up that was ignored at its begin for want of a slot.
    if (!pIndex)
    {
        return kUnknownTouch;
    }
    const int slot = pIndex->getValue();
    CCTouch* pTouch = s_pTouches[slot];
    if (!pTouch)
    {
        return kEmptySlot;
    }
    pTouch->setTouchInfo(slot, (x - m_obViewPortRect.origin.x) / m_fScaleX, (y - m_obViewPortRect.origin.y) / m_fScaleY);
    return slot;
}

void CCEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    CCSet* set = new CCSet();
    for (int i = 0; i < num; ++i)
    {
        const int slot = moveTouch(ids[i], xs[i], ys[i]);
        if (slot == kUnknownTouch)
        {
            continue;
        }
        if (slot == kEmptySlot)
        {
            // The bookkeeping is out of step: drop the whole call.
            set->release();
            return;
        }
        set->addObject(s_pTouches[slot]);
    }

    if (set->count() > 0 && m_pDelegate)
    {
        m_pDelegate->touchesMoved(set, nullptr);
    }
    set->release();
}

void CCEGLViewProtocol::getSetOfTouchesEndOrCancel(int num, int ids[], float xs[], float ys[], bool bCancel)
{
    CCSet* set = new CCSet();
    for (int i = 0; i < num; ++i)
    {
        // The touch takes its final position before it is reported.
        const int slot = moveTouch(ids[i], xs[i], ys[i]);
        if (slot == kUnknownTouch)
        {
            continue;
        }
        // Leaves the loop rather than the method: touches already taken out of their slots must
        // still reach the delegate.
        if (slot == kEmptySlot)
        {
            break;
        }
        // The set keeps the touch alive until the delegate has seen it.
        CCTouch* pTouch = s_pTouches[slot];
        set->addObject(pTouch);
        pTouch->release();
        s_pTouches[slot] = nullptr;
        removeUsedIndexBit(slot);
        // Slot, bit and id are freed together. An id left behind would make a later begin with it
        // pass for a touch still down.
        touchIdDictionary().removeObjectForKey(ids[i]);
    }

    // The count is not checked here, unlike in begin and move, so the delegate can be given an
    // empty set.
    if (m_pDelegate)
    {
        if (bCancel)
        {
            m_pDelegate->touchesCancelled(set, nullptr);
        }
        else
        {
            m_pDelegate->touchesEnded(set, nullptr);
        }
    }
    set->release();
}

void CCEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    getSetOfTouchesEndOrCancel(num, ids, xs, ys, false);
}

void CCEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    getSetOfTouchesEndOrCancel(num, ids, xs, ys, true);
}

const CCRect& CCEGLViewProtocol::getViewPortRect() const
{
    return m_obViewPortRect;
}

float CCEGLViewProtocol::getScaleX() const
{
    return m_fScaleX;
}

float CCEGLViewProtocol::getScaleY() const
{
    return m_fScaleY;
}

NS_CC_END
