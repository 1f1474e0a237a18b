/*
 * Keeps the state of the transform controller, which is five points, a selected handle and a shown
 * flag, and draws it on request. SetContorllerPoints fills that state and both Show methods test
 * the flag. The screen path maps the points itself, while the picture path hands them on unmapped
 * with the view.
 */
#include "CTempSignManagerment.h"

#include "CDisplayTexture.h"
#include "CTexture2D.h"

CTempSignManagerment::CTempSignManagerment() : m_bShown(false), m_points(), m_nSelected(-1) {}

void CTempSignManagerment::SetContorllerPoints(bool show, lkpoint* corners, lkpoint* fifth, int selected) {
    if (!show) {
        m_bShown = false;
        m_nSelected = -1;
        return;
    }
    // A caller without points keeps the last ones rather than reading null.
    if (corners)
        for (int k = 0; k < 4; ++k) m_points[k] = corners[k];
    if (fifth) m_points[4] = *fifth;
    m_bShown = true;
    m_nSelected = selected;
}

void CTempSignManagerment::Show(STV_RECT view) {
    if (m_bShown) ShowTransformControler(view);
}

void CTempSignManagerment::Show(CDisplayTexture* target, STV_RECT view) {
    if (m_bShown) ShowTransformControler(target, view);
}

void CTempSignManagerment::SetCanvasSize(int width, int height) {
    m_nCanvasWidth = width;
    m_nCanvasHeight = height;
}

void CTempSignManagerment::ShowTransformControler(STV_RECT view) {
    // An empty view has no scale to map through.
    if (view.width <= 0 || view.height <= 0 || m_nCanvasWidth <= 0 || m_nCanvasHeight <= 0) return;
    const cocos2d::CCPoint origin = CTexture2D::ScreenViewToCanvasView(m_nCanvasWidth, m_nCanvasHeight);
    lkpoint mapped[5];
    for (int k = 0; k < 5; ++k) {
        // With a 1000 x 800 canvas and the view (100, 50, 500, 400), the point (200, 150) gives x
        // = 100 * 1000 / 500 = 200 and y = 800 - 100 * 800 / 400 = 600, before the origin is
        // added. The subtraction turns y upwards.
        mapped[k].x = (m_points[k].x - view.x) * m_nCanvasWidth / view.width + origin.x;
        mapped[k].y = m_nCanvasHeight - (m_points[k].y - view.y) * m_nCanvasHeight / view.height + origin.y;
    }
    CTexture2D::DrawTransformController(mapped, m_nSelected);
}

void CTempSignManagerment::ShowTransformControler(CDisplayTexture* target, STV_RECT view) {
    if (target) target->DrawTransformController(m_points, view);
}
