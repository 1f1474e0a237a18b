/*
 * Shows a node through a deformable mesh. beforeDraw sends the node's drawing into a texture, and
 * afterDraw restores the GL state and calls blit, which draws that texture over the mesh.
 * CCGridBase owns the texture, the grabber and this order of steps; CCGrid3D shares vertices
 * between neighbouring cells, while CCTiledGrid3D gives each tile four of its own, so tiles can
 * move apart. Both keep a working vertex array, which is drawn, and an original one as the
 * reference shape. initWithSize has to succeed before drawing, because it sets up everything the
 * draw calls use.
 */
#include "effects/CCGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CCCamera.h"
#include "CCConfiguration.h"
#include "base_nodes/CCNode.h"
#include "effects/CCGrabber.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCFrameRequest.h"
#include "support/ccNextPOT.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// Indices are 16-bit: every vertex a mesh draws must have a number below
// 65536.
const double kMaxIndexedVertices = 65536.0;

bool isWholeCount(float value)
{
    // Rejects NaN, infinity, fractions and anything below 1, so the later conversion to an integer
    // is exact: 12 passes, 12.5 and 0 do not.
    return std::isfinite(value) && value >= 1.0f && value <= 65536.0f && std::floor(value) == value;
}

template <typename T>
T* allocArray(size_t count)
{
    // The memory is uninitialised and must be given back with std::free, not delete.
    return static_cast<T*>(std::malloc(count * sizeof(T)));
}

} // namespace

// ---- CCGridBase -----------------------------------------------------------

CCGridBase::CCGridBase(void)
    : m_bActive(false)
    , m_nReuseGrid(0)
    , m_sGridSize(CCSizeZero)
    , m_pTexture(0)
    , m_obStep(CCPointZero)
    , m_pGrabber(0)
    , m_bIsTextureFlipped(false)
    , m_pShaderProgram(0)
    , m_directorProjection(kCCDirectorProjection2D)
{
    m_savedViewport[0] = m_savedViewport[1] = m_savedViewport[2] = m_savedViewport[3] = 0;
}

CCGridBase::~CCGridBase(void)
{
    // The shader program is not released here because initWithSize takes no reference to it.
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pGrabber);
}

CCGridBase* CCGridBase::create(const CCSize& gridSize)
{
    CCGridBase* pGrid = new CCGridBase();
    if (pGrid->initWithSize(gridSize))
    {
        pGrid->autorelease();
        return pGrid;
    }
    // Drops the only reference, which deletes the grid along with whatever initWithSize had
    // already set up.
    pGrid->release();
    return 0;
}

CCGridBase* CCGridBase::create(const CCSize& gridSize, CCTexture2D* texture, bool flipped)
{
    CCGridBase* pGrid = new CCGridBase();
    if (pGrid->initWithSize(gridSize, texture, flipped))
    {
        pGrid->autorelease();
        return pGrid;
    }
    pGrid->release();
    return 0;
}

bool CCGridBase::supportsGridSize(const CCSize& gridSize)
{
    return isWholeCount(gridSize.width) && isWholeCount(gridSize.height);
}

bool CCGridBase::initWithSize(const CCSize& gridSize)
{
    // Refused before the window-sized texture is made.
    if (!supportsGridSize(gridSize))
    {
        return false;
    }

    const CCSize s = CCDirector::sharedDirector()->getWinSizeInPixels();
    // Sides are rounded up to powers of two, so a 960 x 640 window gets a 1024 x 1024 texture. The
    // window size is passed along as the content size, which marks the part in use.
    const unsigned long potWide = ccNextPOT(static_cast<unsigned int>(s.width));
    const unsigned long potHigh = ccNextPOT(static_cast<unsigned int>(s.height));
    const unsigned long maxSide =
        static_cast<unsigned long>(CCConfiguration::sharedConfiguration()->getMaxTextureSize());
    // A result of 0 from the rounding is treated as failure, like a side above the GL limit.
    if (potWide == 0 || potHigh == 0 || potWide > maxSide || potHigh > maxSide)
    {
        return false;
    }

    // The picture is cleared before every capture, so its first contents do
    // not matter: no blank buffer is uploaded.
    CCTexture2D* pTexture = new CCTexture2D();
    if (!pTexture->initWithData(0, kCCTexture2DPixelFormat_RGBA8888, static_cast<unsigned int>(potWide),
                                static_cast<unsigned int>(potHigh), s))
    {
        pTexture->release();
        return false;
    }

    const bool ok = initWithSize(gridSize, pTexture, false);
    // The call above took its own reference, so this gives up only the one from new.
    pTexture->release();
    return ok;
}

bool CCGridBase::initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    if (!pTexture || !supportsGridSize(gridSize))
    {
        return false;
    }

    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;

    // Retained before the old texture is released: if both are the same object, the release must
    // not destroy it.
    pTexture->retain();
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = pTexture;
    m_bIsTextureFlipped = bFlipped;

    const CCSize& texSize = m_pTexture->getContentSize();
    // Size of one cell in the texture's content units: 480 units over 12 columns give a step of
    // 40.
    m_obStep.x = texSize.width / m_sGridSize.width;
    m_obStep.y = texSize.height / m_sGridSize.height;

    CC_SAFE_RELEASE_NULL(m_pGrabber);
    // A repeated init gets a new grabber, to which the new texture is then attached.
    m_pGrabber = new CCGrabber();
    if (!m_pGrabber->grab(m_pTexture))
    {
        return false;
    }

    m_pShaderProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    // Virtual, so the subclass builds its mesh here. It reads the texture, the step, the grid size
    // and the flip flag, which is why this comes last.
    calculateVertexPoints();
    return true;
}

void CCGridBase::setActive(bool bActive)
{
    m_bActive = bActive;
    ccRequestFrame();
    if (!bActive)
    {
        CCDirector* pDirector = CCDirector::sharedDirector();
        // Sets the director's current projection once more, so that drawing without the grid
        // starts from it.
        pDirector->setProjection(pDirector->getProjection());
    }
}

void CCGridBase::setTextureFlipped(bool bFlipped)
{
    if (m_bIsTextureFlipped != bFlipped)
    {
        m_bIsTextureFlipped = bFlipped;
        // The texture coordinates depend on the flag. The rebuild also refills the vertices, so
        // any deformation made so far is lost.
        calculateVertexPoints();
    }
}

void CCGridBase::set2DProjection()
{
    CCDirector* director = CCDirector::sharedDirector();
    const float scale = director->getContentScaleFactor();
    CCSize size = director->getWinSizeInPixels();
    size.width *= scale;
    size.height *= scale;

    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    // Projection and model-view are both replaced on top of their stacks, not pushed. The
    // model-view mode is left selected, and the caller has to restore what it still needs.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();

    kmMat4 orthoMatrix;
    kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1, 1);
    kmGLMultMatrix(&orthoMatrix);

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();

    ccSetProjectionMatrixDirty();
}

void CCGridBase::beforeDraw(void)
{
    // The director's projection resets the viewport only through a GL view;
    // the viewport in force now is put back by afterDraw in any case.
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    // Remembered before set2DProjection replaces the matrices; afterDraw hands it back to the
    // director.
    m_directorProjection = CCDirector::sharedDirector()->getProjection();
    set2DProjection();
    // Last, so that what the node draws from here on lands in the texture.
    m_pGrabber->beforeRender(m_pTexture);
}

void CCGridBase::afterDraw(CCNode* pTarget)
{
    // The frame buffer goes back first, otherwise blit would draw into the very texture it reads.
    m_pGrabber->afterRender(m_pTexture);

    CCDirector::sharedDirector()->setProjection(m_directorProjection);
    // Comes after setProjection, which may change the viewport itself.
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);

    if (pTarget->getCamera()->isDirty())
    {
        // The camera works around the anchor point: move the origin there, apply the camera, move
        // back. An untouched camera is skipped.
        const CCPoint& offset = pTarget->getAnchorPointInPoints();
        kmGLTranslatef(offset.x, offset.y, 0);
        pTarget->getCamera()->locate();
        kmGLTranslatef(-offset.x, -offset.y, 0);
    }

    ccGLBindTexture2D(m_pTexture->getName());
    blit();
}

// The base class has no mesh, so blit, reuse and calculateVertexPoints are empty hooks that the
// subclasses fill.
void CCGridBase::blit(void)
{
}

void CCGridBase::reuse(void)
{
}

void CCGridBase::calculateVertexPoints(void)
{
}

// ---- CCGrid3D -------------------------------------------------------------

CCGrid3D::CCGrid3D(void)
    : m_pTexCoordinates(0)
    , m_pVertices(0)
    , m_pOriginalVertices(0)
    , m_pIndices(0)
{
}

CCGrid3D::~CCGrid3D(void)
{
    // free accepts null, so a grid whose init failed before the mesh was built is destroyed the
    // same way.
    std::free(m_pTexCoordinates);
    std::free(m_pVertices);
    std::free(m_pIndices);
    std::free(m_pOriginalVertices);
}

CCGrid3D* CCGrid3D::create(const CCSize& gridSize)
{
    CCGrid3D* pGrid = new CCGrid3D();
    if (pGrid->initWithSize(gridSize))
    {
        pGrid->autorelease();
        return pGrid;
    }
    pGrid->release();
    return 0;
}

CCGrid3D* CCGrid3D::create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    CCGrid3D* pGrid = new CCGrid3D();
    if (pGrid->initWithSize(gridSize, pTexture, bFlipped))
    {
        pGrid->autorelease();
        return pGrid;
    }
    pGrid->release();
    return 0;
}

bool CCGrid3D::supportsGridSize(const CCSize& gridSize)
{
    // W x H cells need (W + 1) x (H + 1) points: 255 x 255 cells give 65536 and pass, 256 x 255
    // give 65792 and do not. Doubles keep the product exact where 32 bits could overflow.
    return CCGridBase::supportsGridSize(gridSize) &&
           (static_cast<double>(gridSize.width) + 1.0) * (static_cast<double>(gridSize.height) + 1.0) <=
               kMaxIndexedVertices;
}

void CCGrid3D::blit(void)
{
    // Two triangles of three indices per cell.
    const GLsizei n = static_cast<GLsizei>(gridWidth() * gridHeight() * 6);

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    // Both arrays are client memory, tightly packed, and must not be freed before glDrawElements
    // returns.
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_pVertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoordinates);
    glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_SHORT, m_pIndices);
    CC_INCREMENT_GL_DRAWS(1);
}

void CCGrid3D::calculateVertexPoints(void)
{
    // Full texture size, padding included, because texture coordinates run over the whole texture:
    // a 960-pixel picture in a 1024-pixel texture ends at 0.9375.
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    // Flipping mirrors within the picture's own height, so the padding stays out of view.
    const float imageH = m_pTexture->getContentSizeInPixels().height;

    const unsigned int W = gridWidth();
    const unsigned int H = gridHeight();
    const size_t numPoints = static_cast<size_t>(W + 1) * (H + 1);

    // This runs again after a flip change or a repeated init, so the previous arrays are dropped
    // first.
    std::free(m_pVertices);
    std::free(m_pOriginalVertices);
    std::free(m_pTexCoordinates);
    std::free(m_pIndices);

    m_pVertices = allocArray<ccVertex3F>(numPoints);
    m_pOriginalVertices = allocArray<ccVertex3F>(numPoints);
    m_pTexCoordinates = allocArray<GLfloat>(numPoints * 2);
    m_pIndices = allocArray<GLushort>(static_cast<size_t>(W) * H * 6);

    GLfloat* texArray = m_pTexCoordinates;
    ccVertex3F* vertArray = m_pVertices;
    GLushort* idxArray = m_pIndices;

    for (unsigned int x = 0; x < W; ++x)
    {
        for (unsigned int y = 0; y < H; ++y)
        {
            // Cells are numbered row by row here, vertices column by column below. The cell number
            // only decides where the indices sit in the draw order.
            const unsigned int idx = (y * W) + x;

            const GLfloat x1 = static_cast<float>(x) * m_obStep.x;
            const GLfloat x2 = x1 + m_obStep.x;
            const GLfloat y1 = static_cast<float>(y) * m_obStep.y;
            const GLfloat y2 = y1 + m_obStep.y;

            // Point (x, y) has the number x * (H + 1) + y, which vertex and setVertex rely on.
            // With H = 3, cell (1, 2) has the corners a = 6, b = 10, c = 11 and d = 7.
            const GLushort a = static_cast<GLushort>(x * (H + 1) + y);
            const GLushort b = static_cast<GLushort>((x + 1) * (H + 1) + y);
            const GLushort c = static_cast<GLushort>((x + 1) * (H + 1) + (y + 1));
            const GLushort d = static_cast<GLushort>(x * (H + 1) + (y + 1));

            // The triangles a-b-d and b-c-d share the diagonal b-d and wind the same way.
            const GLushort tempidx[6] = {a, b, d, b, c, d};
            std::memcpy(&idxArray[6 * idx], tempidx, 6 * sizeof(GLushort));

            const GLushort l1[4] = {a, b, c, d};
            const ccVertex3F l2[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};

            for (int i = 0; i < 4; ++i)
            {
                // An inner point belongs to four cells and is written by each of them with the
                // same grid position, apart from rounding.
                vertArray[l1[i]] = l2[i];

                texArray[l1[i] * 2] = l2[i].x / width;
                if (m_bIsTextureFlipped)
                {
                    // With a 640-pixel picture in a 1024-pixel texture, y = 0 maps to 0.625 and y
                    // = 640 to 0.
                    texArray[l1[i] * 2 + 1] = (imageH - l2[i].y) / height;
                }
                else
                {
                    texArray[l1[i] * 2 + 1] = l2[i].y / height;
                }
            }
        }
    }

    // Both arrays start out equal: the flat mesh is the reference for the first effect.
    std::memcpy(m_pOriginalVertices, m_pVertices, numPoints * sizeof(ccVertex3F));
}

ccVertex3F CCGrid3D::vertex(const CCPoint& pos)
{
    // Must match the numbering in calculateVertexPoints. The range check is made on this flat
    // index, and a point that fails it reads as zero.
    const int index = static_cast<int>(pos.x * (m_sGridSize.height + 1) + pos.y);
    const ccVertex3F none = {0, 0, 0};
    if (!m_pVertices || index < 0 ||
        static_cast<unsigned int>(index) >= (gridWidth() + 1) * (gridHeight() + 1))
    {
        return none;
    }
    return m_pVertices[index];
}

ccVertex3F CCGrid3D::originalVertex(const CCPoint& pos)
{
    const int index = static_cast<int>(pos.x * (m_sGridSize.height + 1) + pos.y);
    const ccVertex3F none = {0, 0, 0};
    if (!m_pOriginalVertices || index < 0 ||
        static_cast<unsigned int>(index) >= (gridWidth() + 1) * (gridHeight() + 1))
    {
        return none;
    }
    // Reads the reference shape, which setVertex leaves alone; an effect can compute each step
    // from it without adding up earlier steps.
    return m_pOriginalVertices[index];
}

void CCGrid3D::setVertex(const CCPoint& pos, const ccVertex3F& vertex)
{
    const int index = static_cast<int>(pos.x * (m_sGridSize.height + 1) + pos.y);
    // A point outside the grid would write past the mesh.
    if (!m_pVertices || index < 0 ||
        static_cast<unsigned int>(index) >= (gridWidth() + 1) * (gridHeight() + 1))
    {
        return;
    }
    // Changes the working copy only; the new position shows at the next blit.
    m_pVertices[index] = vertex;
}

void CCGrid3D::reuse(void)
{
    if (m_nReuseGrid > 0)
    {
        // Makes the current shape the new reference, so a following effect builds on it.
        // m_nReuseGrid counts how often this may still happen; at zero the call does nothing.
        std::memcpy(m_pOriginalVertices, m_pVertices,
                    static_cast<size_t>(gridWidth() + 1) * (gridHeight() + 1) * sizeof(ccVertex3F));
        --m_nReuseGrid;
    }
}

// ---- CCTiledGrid3D --------------------------------------------------------

CCTiledGrid3D::CCTiledGrid3D(void)
    : m_pTexCoordinates(0)
    , m_pVertices(0)
    , m_pOriginalVertices(0)
    , m_pIndices(0)
{
}

CCTiledGrid3D::~CCTiledGrid3D(void)
{
    std::free(m_pTexCoordinates);
    std::free(m_pVertices);
    std::free(m_pOriginalVertices);
    std::free(m_pIndices);
}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize)
{
    CCTiledGrid3D* pGrid = new CCTiledGrid3D();
    if (pGrid->initWithSize(gridSize))
    {
        pGrid->autorelease();
        return pGrid;
    }
    pGrid->release();
    return 0;
}

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    CCTiledGrid3D* pGrid = new CCTiledGrid3D();
    if (pGrid->initWithSize(gridSize, pTexture, bFlipped))
    {
        pGrid->autorelease();
        return pGrid;
    }
    pGrid->release();
    return 0;
}

bool CCTiledGrid3D::supportsGridSize(const CCSize& gridSize)
{
    // Four vertices per tile.
    return CCGridBase::supportsGridSize(gridSize) &&
           static_cast<double>(gridSize.width) * static_cast<double>(gridSize.height) * 4.0 <=
               kMaxIndexedVertices;
}

void CCTiledGrid3D::blit(void)
{
    const GLsizei n = static_cast<GLsizei>(gridWidth() * gridHeight() * 6);

    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();

    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_pVertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoordinates);
    glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_SHORT, m_pIndices);
    CC_INCREMENT_GL_DRAWS(1);
}

void CCTiledGrid3D::calculateVertexPoints(void)
{
    const float width = static_cast<float>(m_pTexture->getPixelsWide());
    const float height = static_cast<float>(m_pTexture->getPixelsHigh());
    const float imageH = m_pTexture->getContentSizeInPixels().height;

    const unsigned int W = gridWidth();
    const unsigned int H = gridHeight();
    const size_t numQuads = static_cast<size_t>(W) * H;

    std::free(m_pVertices);
    std::free(m_pOriginalVertices);
    std::free(m_pTexCoordinates);
    std::free(m_pIndices);

    // Per tile: four vertices, eight texture coordinates (two per vertex) and six indices.
    m_pVertices = allocArray<ccVertex3F>(numQuads * 4);
    m_pOriginalVertices = allocArray<ccVertex3F>(numQuads * 4);
    m_pTexCoordinates = allocArray<GLfloat>(numQuads * 8);
    m_pIndices = allocArray<GLushort>(numQuads * 6);

    ccVertex3F* vertArray = m_pVertices;
    GLfloat* texArray = m_pTexCoordinates;
    GLushort* idxArray = m_pIndices;

    for (unsigned int x = 0; x < W; ++x)
    {
        for (unsigned int y = 0; y < H; ++y)
        {
            const GLfloat x1 = static_cast<float>(x) * m_obStep.x;
            const GLfloat x2 = x1 + m_obStep.x;
            const GLfloat y1 = static_cast<float>(y) * m_obStep.y;
            const GLfloat y2 = y1 + m_obStep.y;

            // Lower left, lower right, upper left, upper right. The tile accessors copy these four
            // straight to and from a ccQuad3, so the order must match its layout.
            const ccVertex3F corners[4] = {{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
            std::memcpy(vertArray, corners, sizeof(corners));
            // The arrays are filled in sequence with y running fastest, which puts tile (x, y) at
            // x * H + y, the number the accessors compute.
            vertArray += 4;

            float newY1 = y1;
            float newY2 = y2;
            if (m_bIsTextureFlipped)
            {
                // Mirrored within the picture height, as in CCGrid3D.
                newY1 = imageH - y1;
                newY2 = imageH - y2;
            }

            const GLfloat coords[8] = {x1 / width, newY1 / height, x2 / width, newY1 / height,
                                       x1 / width, newY2 / height, x2 / width, newY2 / height};
            std::memcpy(texArray, coords, sizeof(coords));
            texArray += 8;
        }
    }

    for (size_t i = 0; i < numQuads; ++i)
    {
        // Tile i owns the vertices from 4 * i on; tile 2 gets the indices 8, 9, 10 and 9, 10, 11.
        // The two triangles wind opposite ways, so with face culling on one of them would vanish.
        // The cast holds as long as there are at most 65536 vertices.
        const GLushort base = static_cast<GLushort>(i * 4);
        idxArray[i * 6 + 0] = base;
        idxArray[i * 6 + 1] = static_cast<GLushort>(base + 1);
        idxArray[i * 6 + 2] = static_cast<GLushort>(base + 2);
        idxArray[i * 6 + 3] = static_cast<GLushort>(base + 1);
        idxArray[i * 6 + 4] = static_cast<GLushort>(base + 2);
        idxArray[i * 6 + 5] = static_cast<GLushort>(base + 3);
    }

    std::memcpy(m_pOriginalVertices, m_pVertices, numQuads * 4 * sizeof(ccVertex3F));
}

namespace {

bool tileInGrid(float index, unsigned int tiles)
{
    // The sign is tested before the cast, since converting a negative float to unsigned is
    // undefined; NaN fails that test too.
    return index >= 0.0f && static_cast<unsigned int>(index) < tiles;
}

} // namespace

ccQuad3 CCTiledGrid3D::tile(const CCPoint& pos)
{
    // With a height of 3, tile (2, 1) has the number 7 and owns the vertices 28 to 31.
    const float index = m_sGridSize.height * pos.x + pos.y;
    ccQuad3 ret;
    // Zeroed first, so a tile outside the grid comes back as four points at the origin.
    std::memset(&ret, 0, sizeof(ret));
    if (m_pVertices && tileInGrid(index, gridWidth() * gridHeight()))
    {
        std::memcpy(&ret, &m_pVertices[static_cast<unsigned int>(index) * 4], sizeof(ccQuad3));
    }
    return ret;
}

ccQuad3 CCTiledGrid3D::originalTile(const CCPoint& pos)
{
    const float index = m_sGridSize.height * pos.x + pos.y;
    ccQuad3 ret;
    std::memset(&ret, 0, sizeof(ret));
    if (m_pOriginalVertices && tileInGrid(index, gridWidth() * gridHeight()))
    {
        // The reference corners, unaffected by setTile.
        std::memcpy(&ret, &m_pOriginalVertices[static_cast<unsigned int>(index) * 4], sizeof(ccQuad3));
    }
    return ret;
}

void CCTiledGrid3D::setTile(const CCPoint& pos, const ccQuad3& coords)
{
    const float index = m_sGridSize.height * pos.x + pos.y;
    // A tile outside the grid would write past the mesh.
    if (m_pVertices && tileInGrid(index, gridWidth() * gridHeight()))
    {
        // Replaces the four corners at once. Neighbours keep theirs, since no vertex is shared.
        std::memcpy(&m_pVertices[static_cast<unsigned int>(index) * 4], &coords, sizeof(ccQuad3));
    }
}

void CCTiledGrid3D::reuse(void)
{
    if (m_nReuseGrid > 0)
    {
        // Same rule as in CCGrid3D, with four vertices per tile to copy.
        std::memcpy(m_pOriginalVertices, m_pVertices,
                    static_cast<size_t>(gridWidth()) * gridHeight() * 4 * sizeof(ccVertex3F));
        --m_nReuseGrid;
    }
}

NS_CC_END
