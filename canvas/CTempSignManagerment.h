#pragma once
// The overlay signs drawn over the canvas: today the layer-transform
// controller (a frame through four corners, its handles and a centre mark).
// Main thread only, with the GL context current.

#include "LKPoint.h"
#include "StvRect.h"

class CDisplayTexture;

class CTempSignManagerment {
public:
    CTempSignManagerment();

    // The size of the canvas pictures: the points are canvas (logical)
    // coordinates, mapped onto the screen as the display maps the pictures.
    void SetCanvasSize(int width, int height);

    // With show the five points (four corners, then the centre) are copied
    // and selected is the highlighted handle; without it the controller is
    // hidden and the points, which may then be null, are kept.
    void SetContorllerPoints(bool show, lkpoint* corners, lkpoint* fifth, int selected);

    // The controller on the screen, for the logical rectangle view, when shown.
    void Show(STV_RECT view);
    // The controller frame in a picture that shows the canvas rectangle view.
    void Show(CDisplayTexture* target, STV_RECT view);
    // The same drawings whether shown or not.
    void ShowTransformControler(STV_RECT view);
    void ShowTransformControler(CDisplayTexture* target, STV_RECT view);

    // Places for further signs; they draw nothing.
    void ShowGrid(CDisplayTexture*, STV_RECT, int, int) {}
    void ShowReferenceLine(CDisplayTexture*, STV_RECT) {}
    void ShowSelection(CDisplayTexture*, STV_RECT) {}
    void ShowPaths(CDisplayTexture*, STV_RECT) {}

    bool IsShown() const { return m_bShown; }
    int GetSelected() const { return m_nSelected; }
    const lkpoint* GetPoints() const { return m_points; }

private:
    bool m_bShown;
    int m_nCanvasWidth = 0;
    int m_nCanvasHeight = 0;
    lkpoint m_points[5];
    int m_nSelected;
};
