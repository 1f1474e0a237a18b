#ifndef CC_PROGRESS_TIMER_H
#define CC_PROGRESS_TIMER_H

#include "base_nodes/CCNodeRGBA.h"
#include "cocoa/CCGeometry.h"
#include "ccTypes.h"
#include "support/CCFrameRequest.h"

NS_CC_BEGIN

class CCSprite;

typedef enum
{
    // A pie cut out of the sprite, sweeping clockwise from twelve o'clock.
    kCCProgressTimerTypeRadial,
    // A band of the sprite growing from the midpoint along the axes whose
    // bar change rate is 1.
    kCCProgressTimerTypeBar,
} CCProgressTimerType;

// Shows a percentage of a sprite. The timer keeps a small vertex list in
// the sprite's own texture and position space and draws it itself; the
// sprite is held but never added to the scene.
//
// Points given to the midpoint and the vertex mapping are in "alpha
// space": (0, 0) is the sprite's bottom-left corner, (1, 1) its top-right.
//
// The geometry is rebuilt only when the percentage changes. A change of
// type, direction or sprite drops the geometry, so nothing is drawn until
// the percentage next changes. Main thread only.
class CC_DLL CCProgressTimer : public CCNodeRGBA
{
public:
    CCProgressTimer();
    virtual ~CCProgressTimer();

    // Null (the object destroyed) when initialisation fails.
    static CCProgressTimer* create(CCSprite* sp);
    bool initWithSprite(CCSprite* sp);

    // Clamped to 0..100; a value equal to the stored one does nothing.
    void setPercentage(float fPercentage);
    float getPercentage() { return m_fPercentage; }

    // A null sprite is accepted: the timer then builds and draws nothing.
    void setSprite(CCSprite* pSprite);
    CCSprite* getSprite() { return m_pSprite; }

    void setType(CCProgressTimerType type);
    CCProgressTimerType getType() { return m_eType; }

    void setReverseProgress(bool reverse);
    bool isReverseDirection() { return m_bReverseDirection; }

    virtual void draw(void);

    // The timer takes its colours from the sprite; it never premultiplies.
    virtual void setOpacityModifyRGB(bool bValue);
    virtual bool isOpacityModifyRGB(void);

    // Radial centre, or bar origin; each coordinate clamped to 0..1. Read at
    // the next rebuild.
    virtual CCPoint getMidpoint();
    virtual void setMidpoint(CCPoint point);
    // Per axis: 1 grows the bar along it, 0 keeps it full. Not clamped.
    // Read at the next rebuild.
    virtual CCPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(CCPoint barChangeRate)
    {
        m_tBarChangeRate = barChangeRate;
        ccRequestFrame();
    }

protected:
    // Corner `index` (0..3) of the unit square in sweep order; (0, 0) past 3.
    CCPoint boundaryTexCoord(char index);
    ccTex2F textureCoordFromAlphaPoint(CCPoint alpha);
    ccVertex2F vertexFromAlphaPoint(CCPoint alpha);
    void updateProgress(void);
    void updateBar(void);
    void updateRadial(void);
    void updateColor(void);
    void freeVertexData(void);

    CCProgressTimerType m_eType;
    float m_fPercentage;
    CCSprite* m_pSprite;
    int m_nVertexDataCount;
    ccV2F_C4B_T2F* m_pVertexData;
    CCPoint m_tMidpoint;
    CCPoint m_tBarChangeRate;
    bool m_bReverseDirection;

    // The midpoint the radial fan's fixed vertices were built from.
    CCPoint m_tRadialBuiltMidpoint;
};

NS_CC_END

#endif // CC_PROGRESS_TIMER_H
