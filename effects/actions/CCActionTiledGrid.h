#ifndef CC_ACTION_TILED_GRID_H
#define CC_ACTION_TILED_GRID_H

#include <vector>

#include "actions/CCActionGrid.h"

NS_CC_BEGIN

// Tile effects: each rewrites the tiles of its target's tiled grid from the
// undeformed originals on every update, so nothing accumulates between
// frames. Random offsets and orders come from the process-wide rand().

// One tile of a shuffle: where it is now and how far (in tiles) it travels.
struct Tile
{
    CCPoint position;
    CCPoint startPosition;
    CCSize delta;
};

// Every tile trembles by fresh random offsets each frame.
class CC_DLL CCShakyTiles3D : public CCTiledGrid3DAction
{
public:
    CCShakyTiles3D();

    static CCShakyTiles3D* create(float duration, const CCSize& gridSize, int nRange, bool bShakeZ);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, int nRange, bool bShakeZ);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);

protected:
    int m_nRange;
    bool m_bShakeZ;
};

// The tiles jump to random offsets once and stay there.
class CC_DLL CCShatteredTiles3D : public CCTiledGrid3DAction
{
public:
    CCShatteredTiles3D();

    static CCShatteredTiles3D* create(float duration, const CCSize& gridSize, int nRange, bool bShatterZ);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, int nRange, bool bShatterZ);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);

protected:
    int m_nRange;
    bool m_bOnce;
    bool m_bShatterZ;
};

// Every tile slides in a straight line to the place of another tile.
class CC_DLL CCShuffleTiles : public CCTiledGrid3DAction
{
public:
    CCShuffleTiles();
    virtual ~CCShuffleTiles();

    static CCShuffleTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);

    void shuffle(unsigned int* pArray, unsigned int nLen);
    CCSize getDelta(const CCSize& pos);
    void placeTile(const CCPoint& pos, Tile* t);

    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCObject* copyWithZone(CCZone* pZone);

    unsigned int getTilesCount() const { return m_nTilesCount; }

protected:
    unsigned int m_nSeed;
    unsigned int m_nTilesCount;
    std::vector<unsigned int> m_pTilesOrder;
    std::vector<Tile> m_pTiles;
};

// Tiles shrink towards their centres, the bottom-left ones first.
class CC_DLL CCFadeOutTRTiles : public CCTiledGrid3DAction
{
public:
    static CCFadeOutTRTiles* create(float duration, const CCSize& gridSize);

    // How much of the tile is left: 0 gone, 1 or more whole.
    virtual float testFunc(const CCSize& pos, float time);
    virtual void transformTile(const CCPoint& pos, float distance);

    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);

    virtual void update(float time);
    virtual CCObject* copyWithZone(CCZone* pZone);
};

// Tiles shrink towards their centres, the top-right ones first.
class CC_DLL CCFadeOutBLTiles : public CCFadeOutTRTiles
{
public:
    static CCFadeOutBLTiles* create(float duration, const CCSize& gridSize);

    virtual float testFunc(const CCSize& pos, float time);
    virtual CCObject* copyWithZone(CCZone* pZone);
};

// Rows flatten towards their middle lines, the bottom row first.
class CC_DLL CCFadeOutUpTiles : public CCFadeOutTRTiles
{
public:
    static CCFadeOutUpTiles* create(float duration, const CCSize& gridSize);

    virtual float testFunc(const CCSize& pos, float time);
    virtual void transformTile(const CCPoint& pos, float distance);
    virtual CCObject* copyWithZone(CCZone* pZone);
};

// Rows flatten towards their middle lines, the top row first.
class CC_DLL CCFadeOutDownTiles : public CCFadeOutUpTiles
{
public:
    static CCFadeOutDownTiles* create(float duration, const CCSize& gridSize);

    virtual float testFunc(const CCSize& pos, float time);
    virtual CCObject* copyWithZone(CCZone* pZone);
};

// Tiles vanish one by one in a seeded random order.
class CC_DLL CCTurnOffTiles : public CCTiledGrid3DAction
{
public:
    CCTurnOffTiles();
    virtual ~CCTurnOffTiles();

    static CCTurnOffTiles* create(float duration, const CCSize& gridSize);
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int seed);

    void shuffle(unsigned int* pArray, unsigned int nLen);
    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);

    virtual void startWithTarget(CCNode* pTarget);
    virtual void update(float time);
    virtual CCObject* copyWithZone(CCZone* pZone);

    unsigned int getTilesCount() const { return m_nTilesCount; }
    const std::vector<unsigned int>& getTilesOrder() const { return m_pTilesOrder; }

protected:
    unsigned int m_nSeed;
    unsigned int m_nTilesCount;
    std::vector<unsigned int> m_pTilesOrder;
};

// Tiles rise and fall in depth along diagonal waves.
class CC_DLL CCWavesTiles3D : public CCTiledGrid3DAction
{
public:
    CCWavesTiles3D();

    static CCWavesTiles3D* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    virtual bool initWithDuration(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);

    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float fAmplitude) { m_fAmplitude = fAmplitude; }
    virtual float getAmplitudeRate(void) { return m_fAmplitudeRate; }
    virtual void setAmplitudeRate(float fAmplitudeRate) { m_fAmplitudeRate = fAmplitudeRate; }

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);

protected:
    unsigned int m_nWaves;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

// Neighbouring tiles jump towards and away from the viewer in opposite phase.
class CC_DLL CCJumpTiles3D : public CCTiledGrid3DAction
{
public:
    CCJumpTiles3D();

    static CCJumpTiles3D* create(float duration, const CCSize& gridSize, unsigned int numberOfJumps,
                                 float amplitude);
    bool initWithDuration(float duration, const CCSize& gridSize, unsigned int numberOfJumps, float amplitude);

    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float fAmplitude) { m_fAmplitude = fAmplitude; }
    virtual float getAmplitudeRate(void) { return m_fAmplitudeRate; }
    virtual void setAmplitudeRate(float fAmplitudeRate) { m_fAmplitudeRate = fAmplitudeRate; }

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);

protected:
    unsigned int m_nJumps;
    float m_fAmplitude;
    float m_fAmplitudeRate;
};

// The picture splits into rows that slide out sideways in alternate directions.
class CC_DLL CCSplitRows : public CCTiledGrid3DAction
{
public:
    CCSplitRows();

    static CCSplitRows* create(float duration, unsigned int nRows);
    virtual bool initWithDuration(float duration, unsigned int nRows);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);
    virtual void startWithTarget(CCNode* pTarget);

protected:
    unsigned int m_nRows;
    CCSize m_winSize;
};

// The picture splits into columns that slide out vertically in alternate
// directions.
class CC_DLL CCSplitCols : public CCTiledGrid3DAction
{
public:
    CCSplitCols();

    static CCSplitCols* create(float duration, unsigned int nCols);
    virtual bool initWithDuration(float duration, unsigned int nCols);

    virtual CCObject* copyWithZone(CCZone* pZone);
    virtual void update(float time);
    virtual void startWithTarget(CCNode* pTarget);

protected:
    unsigned int m_nCols;
    CCSize m_winSize;
};

NS_CC_END

#endif // CC_ACTION_TILED_GRID_H
