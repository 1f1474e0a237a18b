#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "CImageFilterInfo.h"
#include "LKAffineTransform.h"
#include "LayerInfo.h"
#include "StvRect.h"

class CDatabase;
class CDisplayTexture;
class CImageFilter;
class CPaintLayer;

// How a layer reports refresh progress to its canvas: (layer id, code, value,
// the canvas). Called from the layer's refresh thread too.
typedef int (*LAYER_NOTIFY_CALLBACK)(int layerID, int code, int value, void* data);

// What every layer of a canvas shares: identity and type, stacking order,
// visibility, opacity, offset, active flag and limit rectangle (mirrored in
// the layer's row), the view it shows, a 256 x 256 thumbnail, the refresh
// status, the image-filter chain, the move and transform previews and the
// selection mask painting goes through. Main thread, except the flags a
// refresh thread reads, which are atomics.
class CVirtualLayer {
public:
    CVirtualLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database, LAYER_NOTIFY_CALLBACK callback,
                  void* callbackData, int historyPosition);
    virtual ~CVirtualLayer();
    CVirtualLayer(const CVirtualLayer&) = delete;
    CVirtualLayer& operator=(const CVirtualLayer&) = delete;

    virtual STV_RECT GetBoundRect() = 0;
    virtual void SetRecord(bool record);
    virtual int Clear(CDisplayTexture* target, int strokeID) = 0;
    virtual STV_RECT GetViewPos();
    virtual int SetViewPos(STV_RECT view);
    virtual int GetLayerID();
    virtual int SetActive(bool active);
    virtual bool bActived();
    virtual int SetOrderPara(double order);
    virtual double GetOrderPara();
    virtual int SetVisible(bool visible);
    virtual bool bVisible();
    // Without save the opacity is drawn but the row keeps the saved one.
    virtual int SetAlpha(int alpha, bool save);
    virtual int GetAlpha();
    virtual int GetLastSavedAlpha();
    virtual int SetMethodToCombine(int method);
    virtual int GetMothodToCombine();
    // Sets the offset, saves the row and ends a preview offset.
    virtual int MoveOffsetPos(int x, int y);
    virtual int GetOffsetPos(int& x, int& y);
    virtual int GetThumbSize(int& w, int& h);
    // The thumbnail's 256 x 256 RGBA pixels, rows bottom-up.
    virtual int GetThumbBuffer(unsigned char* buffer);
    virtual void SetNeedRefresh();
    virtual int StartRefresh(bool);
    virtual int UpdateInfoToTexture(CDisplayTexture* target, bool);
    virtual int DrawingTempSignToTexture(CDisplayTexture* target);
    virtual int PostCancelRefreshing();
    virtual int CancelRefreshing();
    virtual int WaitForRefreshed(CDisplayTexture* target);
    virtual int RefreshInThread();
    virtual int GetStatus();
    virtual int GetLayerType();
    virtual STV_RECT GetLayerLimited();
    virtual int SetLayerLimited(STV_RECT rect);
    virtual int ApplyTransform(CDisplayTexture* target, LKAffineTransform& transform, int strokeID);

    // Writes the layer's row: every field, the current opacity, not deleted.
    void SaveLayerInfo();
    bool GetRecord() const { return m_bRecord; }

    // The filter chain. Indexes outside the chain give -1 (or "" and a zeroed
    // value for the getters) and change nothing.
    int GetImageFiltersCount();
    int AddImageFilter(const std::string& algorithmName);
    int RemoveImageFilter(int index);
    std::string GetFilterName(int index);
    // param counts the filter's leading opacity parameter as 0.
    int SetFilterParam(int index, int param, VARIABLE_VALUE value, bool commit);
    VARIABLE_VALUE GetFilterParam(int index, int param);
    // The first filter of the chain, null when it is empty.
    CImageFilter* GetFirstImageFilter();
    std::string GetImgFiltersSerialString();
    std::string GetLastSavedImgFiltersSerialString();
    // Brings the chain in line with a serialised chain that differs by at
    // most one filter or by parameter values (undo, redo, playback). 0.
    int SetImageFiltersFromSerialString(const std::string& chain);

    int PreviewMovingOffset(int x, int y);
    // -1 while no preview offset is shown.
    int GetPreviewMovingOffset(int& x, int& y);
    int PreviewMovingTransform(LKAffineTransform& transform);
    // -1 while no preview transform is shown.
    int GetPreviewMovingTransform(LKAffineTransform& transform);
    int CancelPreviewTransform();
    // The selection mask painting goes through; null for none. Not owned.
    int SetMask(CPaintLayer* mask);
    CPaintLayer* GetMask() const { return m_pMask; }

    CDisplayTexture* GetThumbTexture() const { return m_pThumbTexture; }
    STV_RECT GetPendingViewPos() const { return m_rcPendingView; }

protected:
    int Notify(int code, int value);
    void FreeFilters();

    CDatabase* m_pDatabase;
    const int m_nLayerID;
    const int m_nLayerType;
    double m_dOrder;
    int m_bVisible;
    int m_nAlpha;
    int m_nLastSavedAlpha;
    int m_nMethod;
    std::atomic<int> m_bActive;
    int m_nOffsetX;
    int m_nOffsetY;
    STV_RECT m_rcLimited;
    bool m_bRecord = true;
    CDisplayTexture* m_pThumbTexture = nullptr;
    STV_RECT m_rcView;
    STV_RECT m_rcPendingView;
    LAYER_NOTIFY_CALLBACK m_pfnNotify;
    void* m_pNotifyData;
    std::atomic<int> m_nStatus{4};
    int m_nPreviousStatus = 4;
    std::vector<CImageFilter*> m_vectorFilters;
    std::string m_strLastSavedFilters;
    bool m_bPreviewOffset = false;
    float m_fPreviewOffsetX = 0.0f;
    float m_fPreviewOffsetY = 0.0f;
    bool m_bPreviewTransform = false;
    LKAffineTransform m_PreviewTransform;
    CPaintLayer* m_pMask = nullptr;
};
