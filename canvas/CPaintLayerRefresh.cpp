// A paint layer's refresh: a thread of its own reads the cells in view from
// the cache (and so from the document) into a bounded queue; the main thread
// drains the queue into a display texture once a frame.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "CCellBufferCache.h"
#include "CDisplayTexture.h"
#include "CPaintLayer.h"

namespace {

// The thread waits for a drain after every this many queued items.
const size_t kQueueBound = 256;
const int kOutsideCell = 999999;
const auto kWaitStep = std::chrono::milliseconds(5);

void PushMarker(std::vector<CELL_ITEM>& queue, int tag) {
    queue.emplace_back();
    CELL_ITEM& item = queue.back();
    item.nTag = tag;
    item.nPosX = kOutsideCell;
    item.nPosY = kOutsideCell;
}

}  // namespace

void CPaintLayer::SetNeedRefresh() {
    m_nStatus = 0;
}

int CPaintLayer::StartRefresh(bool) {
    CancelRefreshing();
    // The refresh draws every cell, those a stroke changed included.
    DropPendingCells();
    m_nPreviousStatus = m_nStatus;
    m_nStatus = 1;
    m_bCancelRequest = false;
    m_bThreadFinished = false;
    // The thread reads what it needs of the view now; the main thread may
    // change the view meanwhile.
    ConvertRectToCellRect(m_rcPendingView, m_rcRefreshCells);
    m_thread = std::thread(RefreshThread, this);
    return 0;
}

void CPaintLayer::RefreshThread(void* layer) {
    static_cast<CPaintLayer*>(layer)->RefreshInThread();
}

int CPaintLayer::PostCancelRefreshing() {
    if (m_thread.joinable() && !m_bThreadFinished) {
        {
            // Set under the queue mutex so a thread about to wait sees it.
            std::lock_guard<std::mutex> lock(m_mutexQueue);
            m_bCancelRequest = true;
        }
        m_cvDrained.notify_all();
    }
    return 0;
}

void CPaintLayer::JoinRefreshThread() {
    if (m_thread.joinable()) m_thread.join();
}

int CPaintLayer::CancelRefreshing() {
    if (m_thread.joinable()) {
        PostCancelRefreshing();
        JoinRefreshThread();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        m_vectorQueue.clear();
    }
    m_nStatus = 4;
    return 0;
}

int CPaintLayer::RefreshInThread() {
    const STV_RECT cells = m_rcRefreshCells;
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        m_vectorQueue.clear();
        m_vectorQueue.reserve(kQueueBound + 1);
        PushMarker(m_vectorQueue, -1);
    }
    CELL_STROKE_MAP cellMap;
    m_pCache->GetMaxStrokesInfo(cellMap);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[CELL_BYTES]);
    bool cancelled = false;
    for (const auto& cell : cellMap) {
        if (m_bCancelRequest) {
            cancelled = true;
            break;
        }
        const long long col = cell.first.posX;
        const long long row = cell.first.posY;
        if (col < cells.x || col > static_cast<long long>(cells.x) + cells.width || row < cells.y ||
            row > static_cast<long long>(cells.y) + cells.height)
            continue;
        // Only the active layer keeps what it reads: the others would drop
        // it when the thread ends.
        const int rc = m_pCache->GetCellBuffer(cell.first.posX, cell.first.posY, cell.second, buffer.get(),
                                               &m_bCancelRequest, bActived());
        if (rc == -3) {
            cancelled = true;
            break;
        }
        if (rc != 0) continue;  // a cell that cannot be read is left out
        std::unique_lock<std::mutex> lock(m_mutexQueue);
        m_vectorQueue.emplace_back();
        CELL_ITEM& item = m_vectorQueue.back();
        item.nTag = 0;
        item.nPosX = cell.first.posX;
        item.nPosY = cell.first.posY;
        memcpy(item.Data, buffer.get(), CELL_BYTES);
        if (m_vectorQueue.size() % kQueueBound != 0) continue;
        lock.unlock();
        Notify(0, 2);
        lock.lock();
        m_cvDrained.wait(lock, [this] { return m_vectorQueue.empty() || m_bCancelRequest; });
        if (m_bCancelRequest) {
            cancelled = true;
            break;
        }
    }
    if (cancelled) {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        m_bCancelRequest = false;
        m_nStatus = 0;
        m_vectorQueue.clear();
    } else {
        {
            std::lock_guard<std::mutex> lock(m_mutexQueue);
            PushMarker(m_vectorQueue, -2);
        }
        Notify(0, 100);
    }
    m_bThreadFinished = true;
    m_cvDrained.notify_all();
    return 0;
}

int CPaintLayer::UpdateInfoToTexture(CDisplayTexture* target, bool) {
    if (m_nStatus == 4) return -1;
    // Take the whole queue and let the thread go on while the cells are
    // drawn; the two vectors trade places, so neither is allocated again.
    std::vector<CELL_ITEM>& items = m_vectorDrained;
    items.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        items.swap(m_vectorQueue);
    }
    m_cvDrained.notify_all();
    // While the status is not 4 cells are placed in the pending view.
    const STV_RECT view = m_rcPendingView;
    std::vector<CELL_DRAW> cells;
    cells.reserve(items.size());
    bool ended = false;
    for (CELL_ITEM& item : items) {
        if (item.nTag == 0) {
            cells.push_back(CELL_DRAW{item.nPosX, item.nPosY, item.Data});
        } else if (item.nTag == -1) {
            DrawCells(target, cells, view, true);
            cells.clear();
            m_pThumbTexture->ClearFBO(0, 0, 0, 0);
        } else if (item.nTag == -2) {
            ended = true;  // the last item the thread queues
            break;
        } else {
            printf("Error: layer %d: refresh item with tag %d ignored.\n", m_nLayerID, item.nTag);
        }
    }
    DrawCells(target, cells, view, true);
    if (!ended) return m_nStatus;

    // The queues' memory goes with the refresh, and so does the cached cells'
    // memory of a layer nobody paints. Freed here, on the thread that uses
    // the buffers, never under its feet; the cache keeps those a stroke may
    // still write.
    std::vector<CELL_ITEM>().swap(m_vectorDrained);
    {
        std::lock_guard<std::mutex> lock(m_mutexQueue);
        std::vector<CELL_ITEM>().swap(m_vectorQueue);
    }
    if (!bActived()) m_pCache->RemoveCache(false);
    m_nStatus = 4;
    m_rcView = m_rcPendingView;
    Notify(2, 2);
    return 5;
}

int CPaintLayer::DrawingTempSignToTexture(CDisplayTexture*) {
    return 0;
}

int CPaintLayer::WaitForRefreshed(CDisplayTexture* target) {
    if (!m_thread.joinable()) return 0;
    for (;;) {
        UpdateInfoToTexture(target, false);
        if (m_nStatus == 4) return 0;
        if (m_bThreadFinished) {
            std::lock_guard<std::mutex> lock(m_mutexQueue);
            // A cancelled refresh queues nothing more: stop waiting.
            if (m_vectorQueue.empty()) return -1;
            continue;
        }
        std::unique_lock<std::mutex> lock(m_mutexQueue);
        m_cvDrained.wait_for(lock, kWaitStep);
    }
}

size_t CPaintLayer::GetQueuedCount() {
    std::lock_guard<std::mutex> lock(m_mutexQueue);
    return m_vectorQueue.size();
}
