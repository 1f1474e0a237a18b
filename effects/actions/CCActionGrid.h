#ifndef CC_ACTION_GRID_H
#define CC_ACTION_GRID_H

#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "ccTypes.h"
#include "cocoa/CCGeometry.h"

NS_CC_BEGIN

class CCGridBase;
class CCGrid3D;
class CCTiledGrid3D;

// An interval action that deforms how its target looks. Starting it gives the
// node a grid of the action's kind and size (or, after a CCReuseGrid, keeps
// the node's grid and its current deformation as the new starting point);
// subclasses move the grid's vertices or tiles in update, always computing
// from the original ones so that nothing accumulates.
class CC_DLL CCGridAction : public CCActionInterval
{
public:
    CCGridAction();
    virtual ~CCGridAction() {}

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    // The same action played backwards in time.
    virtual CCActionInterval* reverse(void);

    // False only when the interval action refuses the duration.
    virtual bool initWithDuration(float duration, const CCSize& gridSize);
    // A new autoreleased grid of this action's kind and size, or null when
    // none can be made. The base class has no kind of grid.
    virtual CCGridBase* getGrid(void);

    const CCSize& getGridSize(void) const { return m_sGridSize; }

    static CCGridAction* create(float duration, const CCSize& gridSize);

protected:
    // Whole numbers of columns and rows.
    CCSize m_sGridSize;
};

// A grid action over one continuous mesh of vertices.
class CC_DLL CCGrid3DAction : public CCGridAction
{
public:
    virtual CCGridBase* getGrid(void);

    // Vertex (x, y), 0 <= x <= columns, 0 <= y <= rows, of the target's mesh.
    // A target without a mesh reads as all zeros and ignores writes.
    ccVertex3F vertex(const CCPoint& position);
    ccVertex3F originalVertex(const CCPoint& position);
    void setVertex(const CCPoint& position, const ccVertex3F& vertex);

protected:
    // The target's grid when it is a mesh, otherwise null.
    CCGrid3D* targetGrid(void);
};

// A grid action over separate tiles that can move apart.
class CC_DLL CCTiledGrid3DAction : public CCGridAction
{
public:
    virtual CCGridBase* getGrid(void);

    // Tile (x, y), 0 <= x < columns, 0 <= y < rows, of the target's grid.
    // A target without a tiled grid reads as all zeros and ignores writes.
    ccQuad3 tile(const CCPoint& position);
    ccQuad3 originalTile(const CCPoint& position);
    void setTile(const CCPoint& position, const ccQuad3& coords);

    static CCTiledGrid3DAction* create(float duration, const CCSize& gridSize);

protected:
    // The target's grid when it is tiled, otherwise null.
    CCTiledGrid3D* targetGrid(void);
};

// Scales the strength of an effect with an amplitude over time: rising to
// full strength at the middle and falling back to none at the end. The
// wrapper lasts its own duration, not the inner action's.
class CC_DLL CCAccelDeccelAmplitude : public CCActionInterval
{
public:
    CCAccelDeccelAmplitude();
    virtual ~CCAccelDeccelAmplitude();

    bool initWithAction(CCActionInterval* pAction, float duration);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

    static CCAccelDeccelAmplitude* create(CCActionInterval* pAction, float duration);

protected:
    float m_fRate;
    CCActionInterval* m_pOther; // retained
};

// Raises an effect's strength from none to full over time.
class CC_DLL CCAccelAmplitude : public CCActionInterval
{
public:
    CCAccelAmplitude();
    virtual ~CCAccelAmplitude();

    bool initWithAction(CCActionInterval* pAction, float duration);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

    static CCAccelAmplitude* create(CCActionInterval* pAction, float duration);

protected:
    float m_fRate;
    CCActionInterval* m_pOther; // retained
};

// Lowers an effect's strength from full to none over time.
class CC_DLL CCDeccelAmplitude : public CCActionInterval
{
public:
    CCDeccelAmplitude();
    virtual ~CCDeccelAmplitude();

    bool initWithAction(CCActionInterval* pAction, float duration);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCActionInterval* reverse(void);

    static CCDeccelAmplitude* create(CCActionInterval* pAction, float duration);

protected:
    float m_fRate;
    CCActionInterval* m_pOther; // retained
};

// Switches off the target's grid so that the node draws normally again. The
// grid stays on the node until the next grid action replaces it.
class CC_DLL CCStopGrid : public CCActionInstant
{
public:
    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);

    static CCStopGrid* create(void);
};

// Lets the next grid actions continue on the target's active grid, from its
// current deformation, instead of starting on a fresh one.
class CC_DLL CCReuseGrid : public CCActionInstant
{
public:
    CCReuseGrid()
        : m_nTimes(0)
    {
    }

    bool initWithTimes(int times);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void startWithTarget(CCNode* pTarget);

    static CCReuseGrid* create(int times);

protected:
    int m_nTimes;
};

NS_CC_END

#endif // CC_ACTION_GRID_H
