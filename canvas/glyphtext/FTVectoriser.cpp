/*
 * Cuts a FreeType outline into contours, counts how deeply each one is nested, and feeds them to
 * the GLU tessellator on request. The constructor does the cutting and counting, and the slot
 * itself is not kept. MakeMesh sends the points, or outset points built on the spot, through GLU,
 * whose callbacks get the mesh as user data and fill it. Contours and mesh are owned here and
 * freed by the destructor.
 */
#include "FTVectoriser.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

void GLAPIENTRY ftglError(GLenum errCode, void* data)
{
    static_cast<FTMesh*>(data)->Error(errCode);
}

void GLAPIENTRY ftglVertex(void* vertex, void* data)
{
    const double* p = static_cast<const double*>(vertex);
    static_cast<FTMesh*>(data)->AddPoint(p[0], p[1], p[2]);
}

void GLAPIENTRY ftglCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** outData,
                            void* data)
{
    // GLU asks for a new vertex where edges cross or points coincide. The mesh stores the
    // coordinates, and the pointer may come back in ftglVertex, so it has to stay valid until the
    // polygon ends. The weights are not needed because a vertex carries nothing but its position.
    const double* stored = static_cast<FTMesh*>(data)->Combine(coords[0], coords[1], coords[2]);
    *outData = const_cast<double*>(stored);
}

void GLAPIENTRY ftglBegin(GLenum type, void* data)
{
    static_cast<FTMesh*>(data)->Begin(type);
}

void GLAPIENTRY ftglEnd(void* data)
{
    static_cast<FTMesh*>(data)->End();
}

// FreeType's even-odd fill flag of an outline.
const int kEvenOddFill = 2;

}  // namespace

FTVectoriser::FTVectoriser(const FT_GlyphSlot glyph)
{
    // Without an outline the counts and pointers keep their zero defaults, and the loops in the
    // other methods have nothing to visit.
    if (!glyph || glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        return;
    }
    const FT_Outline& outline = glyph->outline;
    m_ftContourCount = outline.n_contours > 0 ? outline.n_contours : 0;
    m_contourFlag = outline.flags;
    ProcessContours(outline);
}

FTVectoriser::~FTVectoriser()
{
    for (short c = 0; c < m_ftContourCount; c++)
    {
        delete m_contourList[c];
    }
    delete[] m_contourList;
    delete m_mesh;
}

void FTVectoriser::ProcessContours(const FT_Outline& outline)
{
    if (m_ftContourCount == 0)
    {
        return;
    }
    m_contourList = new FTContour*[m_ftContourCount];

    int startIndex = 0;
    for (short i = 0; i < m_ftContourCount; i++)
    {
        // FreeType stores the index of each contour's last point, inclusive. End indexes 3 and 7
        // give points 0 to 3 and 4 to 7, four each; an end one below the start passes the check as
        // a contour of no points.
        int endIndex = outline.contours[i];
        // End indexes that run backwards or past the points give an empty
        // contour instead of a read outside the outline.
        if (endIndex >= outline.n_points || endIndex < startIndex - 1)
        {
            m_contourList[i] = new FTContour(nullptr, nullptr, 0);
            continue;
        }
        unsigned int count = (unsigned int)(endIndex - startIndex + 1);
        m_contourList[i] = new FTContour(outline.points + startIndex, outline.tags + startIndex, count);
        startIndex = endIndex + 1;
    }

    // Nesting depth of each contour: the number of other contours' edges
    // crossed by a ray going left from its leftmost point.
    for (short i = 0; i < m_ftContourCount; i++)
    {
        FTContour* c1 = m_contourList[i];
        if (c1->PointCount() == 0)
        {
            continue;
        }
        FTPoint leftmost = c1->Point(0);
        for (size_t n = 1; n < c1->PointCount(); n++)
        {
            if (c1->Point(n).X() < leftmost.X())
            {
                leftmost = c1->Point(n);
            }
        }

        int parity = 0;
        for (short j = 0; j < m_ftContourCount; j++)
        {
            if (j == i)
            {
                continue;
            }
            const FTContour* c2 = m_contourList[j];
            size_t count = c2->PointCount();
            for (size_t n = 0; n < count; n++)
            {
                FTPoint p1 = c2->Point(n);
                FTPoint p2 = c2->Point((n + 1) % count);
                // An endpoint level with the ray counts as above it. A corner on the ray that
                // joins an edge from below to one going on upwards is thereby counted once, not
                // twice, and horizontal edges are skipped.
                if ((p1.Y() < leftmost.Y() && p2.Y() < leftmost.Y()) ||
                    (p1.Y() >= leftmost.Y() && p2.Y() >= leftmost.Y()) ||
                    (p1.X() > leftmost.X() && p2.X() > leftmost.X()))
                {
                    continue;
                }
                // With both ends to the left the crossing is too, so no slope test is needed.
                if (p1.X() < leftmost.X() && p2.X() < leftmost.X())
                {
                    parity++;
                    continue;
                }
                FTPoint a = p1 - leftmost;
                FTPoint b = p2 - leftmost;
                if (b.X() * a.Y() > b.Y() * a.X())
                {
                    parity++;
                }
            }
        }
        c1->SetParity(parity);
    }
}

size_t FTVectoriser::PointCount() const
{
    size_t s = 0;
    for (short c = 0; c < m_ftContourCount; c++)
    {
        s += m_contourList[c]->PointCount();
    }
    return s;
}

const FTContour* FTVectoriser::Contour(size_t index) const
{
    return index < (size_t)m_ftContourCount ? m_contourList[index] : nullptr;
}

void FTVectoriser::MakeMesh(double zNormal, int outsetType, float outsetSize)
{
    delete m_mesh;
    // The mesh is in place before GLU is set up, so GetMesh is not null after this call even when
    // no tessellator could be made.
    m_mesh = new FTMesh();

    GLUtesselator* tobj = gluNewTess();
    if (!tobj)
    {
        return;
    }
    gluTessCallback(tobj, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(ftglBegin));
    gluTessCallback(tobj, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(ftglVertex));
    gluTessCallback(tobj, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(ftglCombine));
    gluTessCallback(tobj, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(ftglEnd));
    gluTessCallback(tobj, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(ftglError));

    gluTessProperty(tobj, GLU_TESS_WINDING_RULE,
                    (m_contourFlag & kEvenOddFill) ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tobj, GLU_TESS_TOLERANCE, 0);
    // Giving the normal spares GLU from deriving a plane from the points; the sign of zNormal
    // decides which way round the triangles come out.
    gluTessNormal(tobj, 0.0, 0.0, zNormal);
    gluTessBeginPolygon(tobj, m_mesh);

    for (short c = 0; c < m_ftContourCount; c++)
    {
        FTContour* contour = m_contourList[c];
        // GLU keeps the vertex pointers until gluTessEndPolygon. The outset is therefore built
        // before this contour's first vertex is passed on, and the points must not move until the
        // polygon is closed.
        if (outsetType == 1)
        {
            contour->buildFrontOutset(outsetSize);
        }
        else if (outsetType == 2)
        {
            contour->buildBackOutset(outsetSize);
        }

        gluTessBeginContour(tobj);
        for (size_t p = 0; p < contour->PointCount(); p++)
        {
            const double* d;
            if (outsetType == 1 && p < contour->FrontPointCount())
            {
                d = contour->FrontPoint(p).Values();
            }
            else if (outsetType == 2 && p < contour->BackPointCount())
            {
                d = contour->BackPoint(p).Values();
            }
            else
            {
                d = contour->Point(p).Values();
            }
            // The same pointer serves as coordinates and as vertex data, which lets ftglVertex
            // read three doubles from it.
            double* vertex = const_cast<double*>(d);
            gluTessVertex(tobj, vertex, vertex);
        }
        gluTessEndContour(tobj);
    }

    gluTessEndPolygon(tobj);
    gluDeleteTess(tobj);
}
