// Rebuilding the display textures from the layers: one layer refresh thread
// at a time, bottom layer first, drained into the pictures once a frame.

#include <chrono>
#include <cstdio>
#include <thread>

#include "CDisplayTexture.h"
#include "CPaintCanvas.h"
#include "support/CCFrameRequest.h"

namespace {

const auto kPollStep = std::chrono::milliseconds(5);

}  // namespace

bool CPaintCanvas::RefreshCanEnd() {
    if (m_nRefreshStatus == CANVAS_VIEW_MOVING) return false;
    // The frame step draws the layers bottom first and stops at the first
    // one not drawn yet: a paint layer or the mask whose read was cancelled,
    // or never started (the view moved meanwhile), holds up every layer
    // above it, however far those got.
    for (CVirtualLayer* layer : m_vectorPaintLayer) {
        const int status = layer->GetStatus();
        if (status == 4) continue;
        if (status == 1) return true;
        const int type = layer->GetLayerType();
        return type != PAINT_LAYER && type != SELECTION_LAYER;
    }
    return true;
}

bool CPaintCanvas::OnlyActiveToRefresh(CVirtualLayer* active) {
    if (m_nRefreshStatus != CANVAS_REFRESHED) return false;
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (layer != active && layer->GetStatus() != 4) return false;
    return true;
}

void CPaintCanvas::FlushPendingCells() {
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (CPaintLayer* paint = dynamic_cast<CPaintLayer*>(layer)) paint->FlushPendingCells();
}

int CPaintCanvas::StartRefreshing(bool activeOnly) {
    if (!m_pDatabase) return -1;
    // The refresh moves on in the frames: the first one is asked for here,
    // whoever starts it (Qt's own widgets start it outside the frame tick).
    cocos2d::ccRequestFrame();
    FlushPendingCells();
    if (activeOnly) {
        // A running refresh is completed first, when it can be.
        while (m_nRefreshStatus != CANVAS_REFRESHED && RefreshCanEnd()) {
            ContinueRefresh();
            if (m_nRefreshStatus == CANVAS_REFRESHED) break;
            std::this_thread::sleep_for(kPollStep);
        }
        CVirtualLayer* active = GetRealActiveLayer();
        if (!active) return 0;
        if (OnlyActiveToRefresh(active)) {
            m_nRefreshStatus = CANVAS_REFRESHING;
            m_pActiveLayerTexture->ClearFBO(0, 0, 0, 0);
            active->SetNeedRefresh();
            active->StartRefresh(false);
            return 0;
        }
        // The view moved, or a layer still waits for its refresh: its
        // picture is not what it shows, and the frame step would wait for
        // it below the active layer for ever. Every picture is drawn again.
    }
    if (m_nRefreshStatus == CANVAS_REFRESHING) CancelRefreshing();
    m_nRefreshStatus = CANVAS_REFRESHING;
    m_pActiveLayerTexture->ClearFBO(0, 0, 0, 0);
    m_pUpperLayersTexture->ClearFBO(0, 0, 0, 0);
    m_pLowerLayersTexture->ClearFBO(0, 0, 0, 0);
    for (CVirtualLayer* layer : m_vectorPaintLayer) layer->SetNeedRefresh();
    if (m_vectorPaintLayer.empty()) {
        // Nothing to wait for.
        CompleteRefresh();
        return 0;
    }
    m_vectorPaintLayer.front()->StartRefresh(false);
    return 0;
}

void CPaintCanvas::DrawTempOver(CDisplayTexture* target) {
    target->UpdateTextureToFBOInRect(
        m_pTempLayerTexture, 0.0f, 0.0f, static_cast<float>(m_pTempLayerTexture->GetValidWidth()),
        static_cast<float>(m_pTempLayerTexture->GetValidHeight()), 1.0f, 1.0f, true, nullptr);
    m_pTempLayerTexture->SetImageFilter(nullptr, 1.0f);
}

void CPaintCanvas::ContinueRefresh() {
    FlushPendingCells();
    if (m_nRefreshStatus == CANVAS_REFRESHED || m_nRefreshStatus == CANVAS_VIEW_MOVING) return;
    // The layers' threads fill the pictures over several frames: the frame
    // timer must keep drawing until they are done.
    cocos2d::ccRequestFrame();
    // Without an active layer every layer is drawn into the lower picture:
    // the refresh still runs to its end.
    const int count = static_cast<int>(m_vectorPaintLayer.size());
    CVirtualLayer* active = GetRealActiveLayer();
    const int a = active ? PositionOf(active) : count;
    for (int i = 0; i < count; ++i) {
        CVirtualLayer* layer = m_vectorPaintLayer[i];
        CDisplayTexture* target =
            i < a ? m_pLowerLayersTexture : (i == a ? m_pActiveLayerTexture : m_pUpperLayersTexture);
        CPaintLayer* paint = dynamic_cast<CPaintLayer*>(layer);
        int rc;
        if (layer->GetStatus() == 4) {
            rc = -1;
        } else if (paint) {
            // A paint layer's cells never overlap one another, so drawing
            // them straight into the picture, blended, gives what drawing
            // them into the cleared scratch picture and composing that would,
            // without two canvas-sized draws a frame.
            rc = paint->UpdateInfoToTexture(target, false);
        } else {
            m_pTempLayerTexture->ClearFBO(0, 0, 0, 0);
            rc = layer->UpdateInfoToTexture(m_pTempLayerTexture, false);
            DrawTempOver(target);
        }
        if (rc == 5) {
            if (i == a) m_nRefreshStatus = CANVAS_ACTIVE_REFRESHED;
            if (i != 0 && i != s_nLastLayer + 1) printf("its not continuous refresh error!\n");
            printf("refreshed %d layer\n", i);
            s_nLastLayer = i;
            for (int j = i + 1; j < count; ++j) {
                if (m_vectorPaintLayer[j]->GetStatus() == 0) {
                    printf("%d layers  to startRefresh\n", j);
                    m_vectorPaintLayer[j]->StartRefresh(false);
                    break;
                }
            }
            break;
        }
        if (rc != -1) return;
    }
    for (CVirtualLayer* layer : m_vectorPaintLayer)
        if (layer->GetStatus() != 4) return;
    CompleteRefresh();
}

void CPaintCanvas::CompleteRefresh() {
    m_rcView = m_rcMovingTo;
    printf("display prepare :refreshed\n");
    m_nRefreshStatus = CANVAS_REFRESHED;
    if (m_pfnNotify) m_pfnNotify(1, 0);
    ComposeMovingTexture();
    m_pTempLayerTexture->ClearFBO(0, 0, 0, 0);
}

int CPaintCanvas::WaitRefreshedOnly() {
    while (m_nRefreshStatus != CANVAS_REFRESHED) {
        ContinueRefresh();
        if (m_nRefreshStatus == CANVAS_REFRESHED) break;
        // A refresh held up for good (cancelled, never started, the view
        // moving) would be waited for for ever.
        if (!RefreshCanEnd()) return -1;
        std::this_thread::sleep_for(kPollStep);
    }
    return 0;
}

int CPaintCanvas::WaitRefreshed(CDisplayTexture* target) {
    if (!target) target = m_pActiveLayerTexture;
    if (!target) return -1;
    FlushPendingCells();
    for (CVirtualLayer* layer : m_vectorPaintLayer) {
        if (!layer->bVisible() || layer->GetLayerType() == SELECTION_LAYER) continue;
        layer->SetNeedRefresh();
        layer->StartRefresh(false);
        if (dynamic_cast<CPaintLayer*>(layer)) {
            // Cells of one layer never overlap and are drawn through the
            // layer's filter and opacity: straight into the target, as the
            // frame step does, without a canvas-sized compose per layer.
            layer->WaitForRefreshed(target);
            continue;
        }
        m_pTempLayerTexture->ClearFBO(0, 0, 0, 0);
        layer->WaitForRefreshed(m_pTempLayerTexture);
        DrawTempOver(target);
    }
    m_pTempLayerTexture->ClearFBO(0, 0, 0, 0);
    return 0;
}

int CPaintCanvas::CancelRefreshing() {
    for (CVirtualLayer* layer : m_vectorPaintLayer) layer->CancelRefreshing();
    return 0;
}
