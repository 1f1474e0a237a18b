/*
 * Keeps the state that layers share in memory and mirrors most of it in the layer's database row.
 * Construction copies the row, then rebuilds the filters from the newest recorded chain;
 * afterwards the saving setters change a field and rewrite the whole row through SaveLayerInfo.
 * Filter edits take another path: they change the owned filter objects and refresh a serialised
 * copy of the chain, without writing to the database here. Move and transform previews live in
 * fields left out of the row. The refresh methods are mostly do-nothing defaults around one status
 * value.
 */
#include "CVirtualLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CDatabase.h"
#include "CDisplayTexture.h"
#include "CImageFilter.h"
#include "SerialFormats.h"

namespace {

const int kThumbSide = 256;

}  // namespace

CVirtualLayer::CVirtualLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database,
                             LAYER_NOTIFY_CALLBACK callback, void* callbackData, int /*historyPosition*/)
    : m_pDatabase(database),
      m_nLayerID(row->layerID),
      m_nLayerType(row->layerType),
      m_dOrder(row->dOrder),
      m_bVisible(row->bVisible),
      m_nAlpha(row->nAlpha),
      m_nLastSavedAlpha(row->nAlpha),
      m_nMethod(row->nMethod),
      m_bActive(row->bActive),
      m_nOffsetX(row->nOffsetX),
      m_nOffsetY(row->nOffsetY),
      m_rcView(view),
      m_rcPendingView(view),
      m_pfnNotify(callback),
      m_pNotifyData(callbackData) {
    m_rcLimited.x = row->nLeft;
    m_rcLimited.y = row->nTop;
    m_rcLimited.width = row->nWidth;
    m_rcLimited.height = row->nHeight;
    m_PreviewTransform = LKAffineTransformMakeIdentity();

    m_pThumbTexture = new CDisplayTexture(kThumbSide, kThumbSide);
    m_pThumbTexture->ClearFBO(0, 0, 0, 0);

    // The chain as the newest filter event of this layer left it.
    if (!m_pDatabase) return;
    myeventinfo event;
    // A result of 0 means an event was found; -1 is taken as no filter event, so the layer quietly
    // starts with an empty chain.
    const int rc = m_pDatabase->GetMaxEventFromClass(&event, LAYER_SET_FILTERS, m_nLayerID, -1);
    if (rc == 0) {
        SetImageFiltersFromSerialString(event.FileName);
        // The recorded text replaces the string re-serialised by the call above, so the last saved
        // chain equals the recorded one even if a filter could not be rebuilt.
        m_strLastSavedFilters = event.FileName;
    } else if (rc != -1) {
        // An unreadable history leaves the layer without filters rather than
        // stopping the document from opening.
        printf("Error: the filters of layer %d cannot be read from the document.\n", m_nLayerID);
    }
}

CVirtualLayer::~CVirtualLayer() {
    delete m_pThumbTexture;
    FreeFilters();
}

// The chain owns its filters, so each is deleted before the vector drops the pointers.
void CVirtualLayer::FreeFilters() {
    for (CImageFilter* filter : m_vectorFilters) delete filter;
    m_vectorFilters.clear();
}

int CVirtualLayer::Notify(int code, int value) {
    return m_pfnNotify ? m_pfnNotify(m_nLayerID, code, value, m_pNotifyData) : 0;
}

// The row is rebuilt from the members on each call, so a setter must store its new value before
// calling this. Without a database the change stays in memory and the setters still return 0.
void CVirtualLayer::SaveLayerInfo() {
    if (!m_pDatabase) return;
    lk_layer_info row;
    row.layerID = m_nLayerID;
    row.layerType = m_nLayerType;
    row.dOrder = m_dOrder;
    row.bVisible = m_bVisible;
    row.nOffsetX = m_nOffsetX;
    row.nOffsetY = m_nOffsetY;
    row.nAlpha = m_nAlpha;
    row.nMethod = m_nMethod;
    row.bActive = m_bActive;
    row.bDelete = 0;
    row.nLeft = m_rcLimited.x;
    row.nTop = m_rcLimited.y;
    row.nWidth = m_rcLimited.width;
    row.nHeight = m_rcLimited.height;
    m_pDatabase->UpdateOrCreateLayer(&row);
}

void CVirtualLayer::SetRecord(bool record) {
    m_bRecord = record;
}

STV_RECT CVirtualLayer::GetViewPos() {
    return m_rcView;
}

// Both views change together in this base version, and the status drops to 0 to ask for a refresh.
// The view is not part of the row, so nothing is saved.
int CVirtualLayer::SetViewPos(STV_RECT view) {
    m_rcPendingView = view;
    m_rcView = view;
    SetNeedRefresh();
    return 0;
}

int CVirtualLayer::GetLayerID() {
    return m_nLayerID;
}

int CVirtualLayer::SetActive(bool active) {
    m_bActive = active ? 1 : 0;
    SaveLayerInfo();
    return 0;
}

bool CVirtualLayer::bActived() {
    return m_bActive != 0;
}

int CVirtualLayer::SetOrderPara(double order) {
    m_dOrder = order;
    SaveLayerInfo();
    return 0;
}

double CVirtualLayer::GetOrderPara() {
    return m_dOrder;
}

int CVirtualLayer::SetVisible(bool visible) {
    m_bVisible = visible ? 1 : 0;
    SaveLayerInfo();
    return 0;
}

bool CVirtualLayer::bVisible() {
    return m_bVisible != 0;
}

// With save false only m_nAlpha changes: after saving 255 and previewing 128, GetAlpha gives 128
// and GetLastSavedAlpha still gives 255.
int CVirtualLayer::SetAlpha(int alpha, bool save) {
    m_nAlpha = alpha;
    if (save) {
        m_nLastSavedAlpha = alpha;
        SaveLayerInfo();
    }
    return 0;
}

int CVirtualLayer::GetAlpha() {
    return m_nAlpha;
}

int CVirtualLayer::GetLastSavedAlpha() {
    return m_nLastSavedAlpha;
}

int CVirtualLayer::SetMethodToCombine(int method) {
    m_nMethod = method;
    SaveLayerInfo();
    return 0;
}

int CVirtualLayer::GetMothodToCombine() {
    return m_nMethod;
}

int CVirtualLayer::MoveOffsetPos(int x, int y) {
    m_nOffsetX = x;
    m_nOffsetY = y;
    m_bPreviewOffset = false;
    SaveLayerInfo();
    return 0;
}

int CVirtualLayer::GetOffsetPos(int& x, int& y) {
    x = m_nOffsetX;
    y = m_nOffsetY;
    return 0;
}

int CVirtualLayer::GetThumbSize(int& w, int& h) {
    w = kThumbSide;
    h = kThumbSide;
    return 0;
}

// The buffer must hold 256 x 256 x 4 = 262144 bytes.
int CVirtualLayer::GetThumbBuffer(unsigned char* buffer) {
    if (!m_pThumbTexture) return -1;
    return m_pThumbTexture->GetPixelData(buffer, nullptr);
}

void CVirtualLayer::SetNeedRefresh() {
    m_nStatus = 0;
}

// CancelRefreshing is virtual, so a derived layer's override runs before the status is touched.
// The old status is kept in m_nPreviousStatus before 1 marks the refresh as started.
int CVirtualLayer::StartRefresh(bool) {
    CancelRefreshing();
    m_nPreviousStatus = m_nStatus;
    m_nStatus = 1;
    return 0;
}

int CVirtualLayer::UpdateInfoToTexture(CDisplayTexture*, bool) {
    return m_nStatus;
}

int CVirtualLayer::DrawingTempSignToTexture(CDisplayTexture*) {
    return 0;
}

int CVirtualLayer::PostCancelRefreshing() {
    return 0;
}

int CVirtualLayer::CancelRefreshing() {
    return 0;
}

int CVirtualLayer::WaitForRefreshed(CDisplayTexture*) {
    return 0;
}

int CVirtualLayer::RefreshInThread() {
    return 0;
}

int CVirtualLayer::GetStatus() {
    return m_nStatus;
}

int CVirtualLayer::GetLayerType() {
    return m_nLayerType;
}

STV_RECT CVirtualLayer::GetLayerLimited() {
    return m_rcLimited;
}

int CVirtualLayer::SetLayerLimited(STV_RECT rect) {
    m_rcLimited = rect;
    SaveLayerInfo();
    return 0;
}

int CVirtualLayer::ApplyTransform(CDisplayTexture*, LKAffineTransform&, int) {
    return 0;
}

// ---- Filter chain ----

int CVirtualLayer::GetImageFiltersCount() {
    return static_cast<int>(m_vectorFilters.size());
}

// The new filter joins the end of the chain only if it is valid; otherwise it is deleted, and the
// chain and its saved string stay as they were.
int CVirtualLayer::AddImageFilter(const std::string& algorithmName) {
    CImageFilter* filter = new CImageFilter(0, algorithmName);
    if (!filter->IsValid()) {
        delete filter;
        return -1;
    }
    m_vectorFilters.push_back(filter);
    m_strLastSavedFilters = GetImgFiltersSerialString();
    return 0;
}

int CVirtualLayer::RemoveImageFilter(int index) {
    if (index < 0 || index >= GetImageFiltersCount()) return -1;
    delete m_vectorFilters[index];
    // Later filters move down by one: after removing index 1 of three, the former index 2 is
    // reached as 1.
    m_vectorFilters.erase(m_vectorFilters.begin() + index);
    m_strLastSavedFilters = GetImgFiltersSerialString();
    return 0;
}

std::string CVirtualLayer::GetFilterName(int index) {
    if (index < 0 || index >= GetImageFiltersCount()) return "";
    return m_vectorFilters[index]->GetFilterName();
}

namespace {

int ParamCount(CImageFilter* filter) {
    _structAlgorithmItem item;
    filter->GetAlgorithm(item);
    return static_cast<int>(item.vectorParam.size());
}

}  // namespace

int CVirtualLayer::SetFilterParam(int index, int param, VARIABLE_VALUE value, bool commit) {
    if (index < 0 || index >= GetImageFiltersCount()) return -1;
    CImageFilter* filter = m_vectorFilters[index];
    if (param < 0 || param >= ParamCount(filter)) return -1;
    filter->SetValue(param, value);
    // Without commit the filter already holds the new value while the saved string keeps the
    // earlier chain, so a caller can still read the state from before a preview.
    if (commit) m_strLastSavedFilters = GetImgFiltersSerialString();
    return 0;
}

VARIABLE_VALUE CVirtualLayer::GetFilterParam(int index, int param) {
    VARIABLE_VALUE value;
    // Out-of-range indexes return this zeroed value, which a caller cannot tell from a parameter
    // that really is zero.
    memset(&value, 0, sizeof(value));
    if (index < 0 || index >= GetImageFiltersCount()) return value;
    CImageFilter* filter = m_vectorFilters[index];
    if (param < 0 || param >= ParamCount(filter)) return value;
    return filter->GetValue(param);
}

CImageFilter* CVirtualLayer::GetFirstImageFilter() {
    return m_vectorFilters.empty() ? nullptr : m_vectorFilters.front();
}

std::string CVirtualLayer::GetImgFiltersSerialString() {
    std::vector<_structAlgorithmItem> items(m_vectorFilters.size());
    for (size_t i = 0; i < m_vectorFilters.size(); ++i) m_vectorFilters[i]->GetAlgorithm(items[i]);
    return SerialStringAlgorithms(items);
}

std::string CVirtualLayer::GetLastSavedImgFiltersSerialString() {
    return m_strLastSavedFilters;
}

int CVirtualLayer::SetImageFiltersFromSerialString(const std::string& chain) {
    std::vector<_structAlgorithmItem> items;
    // Unreadable text leaves the current filters and the saved string untouched, and the result is
    // 0 here too.
    if (DecodeStringToAlgorithms(chain, items) != 0) {
        printf("Error: layer %d: a filter chain in the document cannot be read.\n", m_nLayerID);
        return 0;
    }
    // Filters are matched by algorithm; a chain stored whole (the restore of
    // a layer) may differ by more than one filter, so insert and remove until
    // the algorithms agree, then take the parameter values.
    auto sameAlgorithm = [&](size_t i) {
        return i < m_vectorFilters.size() && i < items.size() &&
               m_vectorFilters[i]->GetType() == items[i].nAlgorithm;
    };
    while (m_vectorFilters.size() < items.size()) {
        // Finds the first position where the lists disagree; it lies inside items because the
        // chain is still shorter. With types 1, 3 held and 1, 2, 3 stored, a stops at 1 and type 2
        // goes in before type 3.
        size_t a = 0;
        while (sameAlgorithm(a)) ++a;
        CImageFilter* filter = new CImageFilter(0, static_cast<ENUM_IMAGE_ALGORITHM>(items[a].nAlgorithm));
        if (!filter->IsValid()) {
            delete filter;
            // The chain did not grow, so without this break the same position would be tried again
            // forever.
            break;
        }
        m_vectorFilters.insert(m_vectorFilters.begin() + a, filter);
    }
    while (m_vectorFilters.size() > items.size()) {
        // The reverse case: types 1, 2, 3 held against 1, 3 stored stop r at 1, and type 2 is
        // removed. If every stored filter matches, r equals items.size() and the first surplus
        // filter goes.
        size_t r = 0;
        while (r < items.size() && sameAlgorithm(r)) ++r;
        delete m_vectorFilters[r];
        m_vectorFilters.erase(m_vectorFilters.begin() + r);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // A failed insert can leave a position without its filter; stored values must not go to a
        // different algorithm.
        if (!sameAlgorithm(i)) continue;
        CImageFilter* filter = m_vectorFilters[i];
        // The smaller count rules, so a stored filter with more parameters than the live one
        // cannot write past its end, and one with fewer leaves the rest unchanged.
        const size_t count = std::min(static_cast<size_t>(ParamCount(filter)), items[i].vectorParam.size());
        for (size_t j = 0; j < count; ++j) filter->SetValue(static_cast<int>(j), items[i].vectorParam[j].Value);
    }
    m_strLastSavedFilters = GetImgFiltersSerialString();
    return 0;
}

// ---- Previews and mask ----

int CVirtualLayer::PreviewMovingOffset(int x, int y) {
    m_bPreviewOffset = true;
    m_fPreviewOffsetX = static_cast<float>(x);
    m_fPreviewOffsetY = static_cast<float>(y);
    return 0;
}

int CVirtualLayer::GetPreviewMovingOffset(int& x, int& y) {
    if (!m_bPreviewOffset) return -1;
    x = static_cast<int>(m_fPreviewOffsetX);
    y = static_cast<int>(m_fPreviewOffsetY);
    return 0;
}

int CVirtualLayer::PreviewMovingTransform(LKAffineTransform& transform) {
    m_bPreviewTransform = true;
    m_PreviewTransform = transform;
    return 0;
}

int CVirtualLayer::GetPreviewMovingTransform(LKAffineTransform& transform) {
    if (!m_bPreviewTransform) return -1;
    transform = m_PreviewTransform;
    return 0;
}

int CVirtualLayer::CancelPreviewTransform() {
    // Only the flag is dropped; the old matrix stays but cannot be read through the getter until a
    // new preview overwrites it.
    m_bPreviewTransform = false;
    return 0;
}

int CVirtualLayer::SetMask(CPaintLayer* mask) {
    m_pMask = mask;
    return 0;
}
