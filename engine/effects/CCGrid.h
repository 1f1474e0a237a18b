#ifndef CC_GRID_H
#define CC_GRID_H

#include "CCDirector.h"
#include "ccTypes.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCTexture2D;
class CCGrabber;
class CCGLProgram;
class CCNode;

// Lets an effect deform a node as a picture. While the grid is active the
// node and its children are drawn into an off-screen texture the size of the
// window (beforeDraw ... afterDraw), and that texture is then drawn through
// a mesh whose vertices effect actions move. The base class has no mesh.
// Main thread only, with the GL context current.
class CC_DLL CCGridBase : public CCObject
{
public:
    CCGridBase(void);
    virtual ~CCGridBase(void);

    // Grid sizes are whole numbers of tiles, at least 1 x 1. Autoreleased,
    // or null when initialisation fails.
    static CCGridBase* create(const CCSize& gridSize);
    static CCGridBase* create(const CCSize& gridSize, CCTexture2D* texture, bool flipped);

    // Makes its own texture the size of the window (each side rounded up to
    // a power of two). False for a size the mesh cannot index, or when the
    // window-sized texture cannot be made or rendered into.
    bool initWithSize(const CCSize& gridSize);
    // The texture is retained. False for a null texture, a size the mesh
    // cannot index, or a texture the frame buffer cannot render into.
    bool initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    inline bool isActive(void) { return m_bActive; }
    // Switching off re-applies the director's projection (viewport and both
    // matrices).
    void setActive(bool bActive);

    inline int getReuseGrid(void) { return m_nReuseGrid; }
    inline void setReuseGrid(int nReuseGrid) { m_nReuseGrid = nReuseGrid; }

    inline const CCSize& getGridSize(void) { return m_sGridSize; }
    // Size of one tile in points.
    inline const CCPoint& getStep(void) { return m_obStep; }

    inline bool isTextureFlipped(void) { return m_bIsTextureFlipped; }
    // Rebuilds the mesh when the value changes.
    void setTextureFlipped(bool bFlipped);

    inline CCTexture2D* getTexture(void) { return m_pTexture; }

    // Redirects drawing into the grid texture in a 2D projection of the
    // window; afterDraw returns to the previous frame buffer, viewport and
    // projection and draws the texture through the mesh.
    void beforeDraw(void);
    void afterDraw(CCNode* pTarget);

    virtual void blit(void);
    virtual void reuse(void);
    virtual void calculateVertexPoints(void);

    // Viewport of the window in pixels, orthographic projection of it and
    // identity model-view.
    void set2DProjection(void);

protected:
    // Whether a mesh of this size can be built and indexed.
    virtual bool supportsGridSize(const CCSize& gridSize);
    // Width and height of the grid as counts.
    unsigned int gridWidth(void) const { return static_cast<unsigned int>(m_sGridSize.width); }
    unsigned int gridHeight(void) const { return static_cast<unsigned int>(m_sGridSize.height); }

    bool m_bActive;
    int m_nReuseGrid;
    CCSize m_sGridSize;
    CCTexture2D* m_pTexture;
    CCPoint m_obStep;
    CCGrabber* m_pGrabber;
    bool m_bIsTextureFlipped;
    CCGLProgram* m_pShaderProgram;
    ccDirectorProjection m_directorProjection;
    GLint m_savedViewport[4];

private:
    CCGridBase(const CCGridBase&);
    CCGridBase& operator=(const CCGridBase&);
};

// A mesh of shared vertices: the picture bends as a whole. Grid point
// (x, y), 0 <= x <= W, 0 <= y <= H, is entry x * (H + 1) + y. Indices are
// 16-bit, so at most 65536 points.
class CC_DLL CCGrid3D : public CCGridBase
{
public:
    CCGrid3D(void);
    virtual ~CCGrid3D(void);

    static CCGrid3D* create(const CCSize& gridSize);
    static CCGrid3D* create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // Copies of the current and original vertex of a grid point; points
    // must lie inside the grid (whole numbers).
    ccVertex3F vertex(const CCPoint& pos);
    ccVertex3F originalVertex(const CCPoint& pos);
    void setVertex(const CCPoint& pos, const ccVertex3F& vertex);

    virtual void blit(void);
    virtual void reuse(void);
    virtual void calculateVertexPoints(void);

    // The mesh arrays, for inspection.
    const GLfloat* getTexCoordinates(void) const { return m_pTexCoordinates; }
    const ccVertex3F* getVertices(void) const { return m_pVertices; }
    const GLushort* getIndices(void) const { return m_pIndices; }

protected:
    virtual bool supportsGridSize(const CCSize& gridSize);

    GLfloat* m_pTexCoordinates;
    ccVertex3F* m_pVertices;
    ccVertex3F* m_pOriginalVertices;
    GLushort* m_pIndices;
};

// A mesh of separate tiles: the picture breaks into rectangles. Tile
// (x, y), 0 <= x < W, 0 <= y < H, is tile x * H + y, its corners stored
// bottom-left, bottom-right, top-left, top-right. Indices are 16-bit, so
// at most 16384 tiles.
class CC_DLL CCTiledGrid3D : public CCGridBase
{
public:
    CCTiledGrid3D(void);
    virtual ~CCTiledGrid3D(void);

    static CCTiledGrid3D* create(const CCSize& gridSize);
    static CCTiledGrid3D* create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped);

    // Copies of the current and original quad of a tile; tiles must lie
    // inside the grid (whole numbers).
    ccQuad3 tile(const CCPoint& pos);
    ccQuad3 originalTile(const CCPoint& pos);
    void setTile(const CCPoint& pos, const ccQuad3& coords);

    virtual void blit(void);
    virtual void reuse(void);
    virtual void calculateVertexPoints(void);

    const GLfloat* getTexCoordinates(void) const { return m_pTexCoordinates; }
    const ccQuad3* getTiles(void) const { return reinterpret_cast<const ccQuad3*>(m_pVertices); }
    const GLushort* getIndices(void) const { return m_pIndices; }

protected:
    virtual bool supportsGridSize(const CCSize& gridSize);

    GLfloat* m_pTexCoordinates;
    ccVertex3F* m_pVertices;
    ccVertex3F* m_pOriginalVertices;
    GLushort* m_pIndices;
};

NS_CC_END

#endif // CC_GRID_H
