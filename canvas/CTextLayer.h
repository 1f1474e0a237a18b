#pragma once

#include <string>

#include "CVirtualLayer.h"
#include "DrawingTextFormat.h"

class CRenderFont;

// A layer that shows a UTF-8 text along a cubic Bezier path or as wrapped
// lines, in one font, with colours, an optional edge and a text style. It
// has no cells: its picture is drawn anew from text, font and format at each
// refresh. Its state lives in the history as font (60), text (61) and format
// (62) events; a layer made for a history position reads the latest of each.
// Main thread only; no refresh thread.
class CTextLayer : public CVirtualLayer {
public:
    CTextLayer(const lk_layer_info* row, STV_RECT view, CDatabase* database, LAYER_NOTIFY_CALLBACK callback,
               void* callbackData, int historyPosition);
    ~CTextLayer() override;

    // Fills format with the defaults of a new text layer. 0.
    static int InitTextFormat(DRAWING_TEXT_FORMAT* format);

    // Loads the font (a file or a family name) at size; falls back to the
    // default font at the same size and encoding. 0; -1 when neither loads,
    // and the layer keeps the font it had.
    int SetFont(const std::string& path, int size, int encoding);
    // The font as asked for, its size and encoding; "", 0, 0 without a font.
    int GetFont(std::string& path, int& size, int& encoding);
    // The text is kept as valid UTF-8 of at most kMaxLayerTextBytes bytes.
    int SetText(const std::string& text);
    std::string GetText() const { return m_strText; }
    // Without commit the format is a preview: drawn, not the saved one.
    int SetDrawingTextFormat(const DRAWING_TEXT_FORMAT* format, bool commit);
    DRAWING_TEXT_FORMAT* GetDrawngTextFormat() { return &m_Format; }
    DRAWING_TEXT_FORMAT* GetLastSavedDrawngTextFormat() { return &m_LastSavedFormat; }
    int SetShowBezier(bool show);
    bool GetShowBezier() const { return m_bShowBezier; }
    CRenderFont* GetRenderFont() const { return m_pFont; }

    // The limit rectangle (moved by the offset) when one is set, else the
    // area the last drawing covered.
    STV_RECT GetBoundRect() override;
    // Empties the text; nothing else.
    int Clear(CDisplayTexture* target, int strokeID) override;
    // Draws the text into target (unless hidden) and gives target the
    // layer's first filter and opacity. -1 when the picture is up to date,
    // else 5.
    int UpdateInfoToTexture(CDisplayTexture* target, bool) override;
    int WaitForRefreshed(CDisplayTexture* target) override;

private:
    void LoadFont(const std::string& path, int size, int encoding);

    DRAWING_TEXT_FORMAT m_Format;
    DRAWING_TEXT_FORMAT m_LastSavedFormat;
    std::string m_strText;
    CRenderFont* m_pFont = nullptr;
    STV_RECT m_rcBound;
    bool m_bShowBezier = false;
};
