// The canvas view's text layers: text, font, drawing format and the text
// controls that show them.

#include "DrawView.h"

#include <cstdio>
#include <vector>

#include "CCDirector.h"
#include "EngineNotifications.h"
#include "LayerInfo.h"
#include "MainView.h"
#include "STVD.h"
#include "support/CCPointExtension.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCString.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// Screen points and canvas units are related through this side: the view's width w on the canvas
// spans 2048 points, so one point is w / 2048 canvas units.
const float kDisplaySide = 2048.0f;

void post(const char* name, CCObject* object = nullptr) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

void setInteger(CCDictionary* d, const char* key, int value) { d->setObject(CCInteger::create(value), std::string(key)); }
void setFloat(CCDictionary* d, const char* key, float value) { d->setObject(CCFloat::create(value), std::string(key)); }

// Index 0 is the lowest byte: byte(0x00336699, 1) is 0x66, or 102.
int byte(unsigned colour, int index) { return int((colour >> (8 * index)) & 0xFF); }

CCSize visibleSize() { return CCDirector::sharedDirector()->getVisibleSize(); }

}  // namespace

// Works in two ways. Without a caret on the canvas it replaces the text of the active layer,
// giving -1 with no layer and -2 when it is not a text layer. With a caret it makes a new text
// layer there, and an empty text then makes none and returns 0.
int DrawView::setLayerText(CCString* text) {
    if (!m_pContext || !m_bDocumentOpen || !text) return -1;
    MainView* root = rootLayer();
    CCSprite* caret = root ? root->textCaret() : nullptr;
    if (!caret) {
        const int active = activeLayer();
        if (active < 0) return -1;
        if (layerType(active) != TEXT_LAYER) return -2;
        const int result = STVD_LayerText_SetText(m_pContext, active, text->getCString());
        if (result >= 0) STVD_StartRefreshingActiveLayer(m_pContext);
        return result;
    }
    if (text->length() == 0) return 0;

    // A new text layer whose path starts at the caret.
    const CCPoint p = ccpSub(caret->getPosition(), getPosition());
    root->removeFocusOnCanvas();
    if (addLayer2() != 0) return -1;
    // addLayer2() returns no id, so the new layer is reached as the active one.
    const int layer = activeLayer();
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    const CCSize visible = visibleSize();
    // The distance from the screen's centre is scaled to canvas units and added to the view's
    // centre. With x 0, w 1024 and 1024 visible, p.x 612 is 100 points right of the centre and
    // gives 512 + 100 * 1024 / 2048 = 562.
    const int X = int(int(x + w / 2) + (p.x - visible.width / 2) * w / kDisplaySide);
    // The same for the height, but cocos2d counts y upwards and the canvas downwards, hence
    // visible.height - p.y.
    const int Y = int(int(y + h / 2) + ((visible.height - p.y) - visible.height / 2) * h / kDisplaySide);
    DRAWING_TEXT_FORMAT format = STVD_LayerText_GetDrawingTextFormat(m_pContext, layer);
    // All four path points move by the same amount, so the first lands on (X, Y) and the path
    // keeps its shape: with X 562, x values of 100 and 200 become 562 and 662.
    const float dx = float(X) - format.BPx0, dy = float(Y) - format.BPy0;
    for (float* px : {&format.BPx0, &format.BPx1, &format.BPx2, &format.BPx3}) *px += dx;
    for (float* py : {&format.BPy0, &format.BPy1, &format.BPy2, &format.BPy3}) *py += dy;
    STVD_LayerText_SetDrawingTextFormat(m_pContext, layer, &format, true);
    const int result = STVD_LayerText_SetText(m_pContext, layer, text->getCString());
    STVD_StartRefreshingActiveLayer(m_pContext);
    getAndSetTextUIInfo(layer);
    return result < 0 ? result : 0;
}

void DrawView::setLayerTextFont(CCObject* font) {
    auto* info = dynamic_cast<CCDictionary*>(font);
    const int active = activeLayer();
    // With no active layer the type is not TEXT_LAYER either, so this test covers that case too.
    if (!info || layerType(active) != TEXT_LAYER) return;
    auto* name = dynamic_cast<CCString*>(info->objectForKey(std::string("fontName")));
    // The font panel gives the size as a float, older posters as an integer.
    CCObject* sizeObject = info->objectForKey(std::string("fontSize"));
    int size = 0;
    // Adding a half rounds to the nearest whole size: 23.6 gives 24 and 23.4 gives 23.
    if (auto* f = dynamic_cast<CCFloat*>(sizeObject)) size = int(f->getValue() + 0.5f);
    else if (auto* i = dynamic_cast<CCInteger*>(sizeObject)) size = i->getValue();
    if (!name || size <= 0) return;
    if (STVD_LayerText_SetFont(m_pContext, active, name->getCString(), size, 0) >= 0)
        STVD_StartRefreshingActiveLayer(m_pContext);
}

int DrawView::setLayerTextDrawingFormat(DRAWING_TEXT_FORMAT* format, bool record) {
    const int active = activeLayer();
    if (active < 0 || !format) return -1;
    if (layerType(active) != TEXT_LAYER) return -2;
    const int result = STVD_LayerText_SetDrawingTextFormat(m_pContext, active, format, record);
    if (result >= 0) STVD_StartRefreshingActiveLayer(m_pContext);
    return result;
}

// Drops the result code of the other overload: for a missing or non-text layer the caller gets a
// format of zeros.
DRAWING_TEXT_FORMAT DrawView::getLayerTextDrawingFormat(int id) {
    DRAWING_TEXT_FORMAT format{};
    getLayerTextDrawingFormat(id, &format);
    return format;
}

// An id of -1 means the active layer. The format is written only on success; -1 reports a missing
// layer or a null pointer and -2 a layer of another type.
int DrawView::getLayerTextDrawingFormat(int id, DRAWING_TEXT_FORMAT* format) {
    if (id == -1) id = activeLayer();
    const int type = layerType(id);
    if (type < 0 || !format) return -1;
    if (type != TEXT_LAYER) return -2;
    *format = STVD_LayerText_GetDrawingTextFormat(m_pContext, id);
    return 0;
}

int DrawView::setLayerTextShowBezier(bool show) {
    const int active = activeLayer();
    if (active < 0) return -1;
    if (layerType(active) != TEXT_LAYER) return -2;
    const int result = STVD_LayerText_SetShowBezier(m_pContext, active, show);
    if (result >= 0) STVD_StartRefreshingActiveLayer(m_pContext);
    return result;
}

// Puts the text bar into its starting state: no text, black font and edge, spacing 1. The keys are
// the ones getAndSetTextUIInfo() posts, so a change to one has to be made in both.
void DrawView::setTextBarInitialDrawingFormat() {
    post(kNotificationSetTextBarEditbox, CCString::create(""));
    CCDictionary* format = CCDictionary::create();
    for (const char* key : {"fontBlue", "fontGreen", "fontRed", "edgeRed", "edgeGreen", "edgeBlue", "aglinment"})
        setInteger(format, key, 0);
    setFloat(format, "spacing", 1.0f);
    setInteger(format, "textStyleIndex", 0);
    post(kNotificationSetTextBarGeneralDrawingFormat, format);
}

// Sends a text layer's settings to the controls in separate notifications: the text, the general
// format, the edge panel's values and lastly the path points.
void DrawView::getAndSetTextUIInfo(int id) {
    // Only a text layer has text controls to fill.
    if (layerType(id) != TEXT_LAYER) return;
    // The first call, without a buffer, only asks for the length. The buffer is one byte longer
    // and zeroed, so a text of 5 bytes gets 6 and stays terminated; a length of zero or an error
    // posts an empty text.
    const int length = STVD_LayerText_GetText(m_pContext, id, nullptr, 0);
    std::vector<char> text(size_t(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) STVD_LayerText_GetText(m_pContext, id, text.data(), length);
    post(kNotificationSetTextBarEditbox, CCString::create(text.data()));

    const DRAWING_TEXT_FORMAT f = STVD_LayerText_GetDrawingTextFormat(m_pContext, id);
    CCDictionary* general = CCDictionary::create();
    setInteger(general, "fontRed", byte(f.FontColor, 0));
    setInteger(general, "fontGreen", byte(f.FontColor, 1));
    setInteger(general, "fontBlue", byte(f.FontColor, 2));
    setInteger(general, "edgeRed", byte(f.EdgeColor, 0));
    setInteger(general, "edgeGreen", byte(f.EdgeColor, 1));
    setInteger(general, "edgeBlue", byte(f.EdgeColor, 2));
    setInteger(general, "aglinment", f.Align);
    setFloat(general, "spacing", f.Spacing);
    setInteger(general, "textStyleIndex", f.TextStyleIndex);
    post(kNotificationSetTextBarGeneralDrawingFormat, general);

    CCDictionary* advanced = CCDictionary::create();
    setFloat(advanced, "edgeScale", f.EScale);
    setFloat(advanced, "edgeLineWidth", f.EWidth);
    advanced->setObject(CCBool::create(f.bEdge != 0), std::string("edgeEnabled"));
    advanced->setObject(CCBool::create(f.bEFilled != 0), std::string("edgeFilled"));
    setInteger(advanced, "textMode", f.TxtMode);
    setFloat(advanced, "lineSpacing", f.LineS);
    setInteger(advanced, "lineWidth", f.LineW);
    post(kNotificationSetEdgePanelAdvanceDrawingFormat, advanced);

    getAndSetTextBPathUI(id);
}

// Turns the four path points from canvas units into screen points, the reverse of the mapping in
// setLayerText().
void DrawView::getAndSetTextBPathUI(int id) {
    if (layerType(id) != TEXT_LAYER) return;
    const DRAWING_TEXT_FORMAT f = STVD_LayerText_GetDrawingTextFormat(m_pContext, id);
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    // Both sizes are divisors below, so a view without an area posts nothing.
    if (w <= 0 || h <= 0) return;
    const CCSize visible = visibleSize();
    const int cx = int(x + w / 2), cy = int(y + h / 2);
    const float px[4] = {f.BPx0, f.BPx1, f.BPx2, f.BPx3};
    const float py[4] = {f.BPy0, f.BPy1, f.BPy2, f.BPy3};
    CCDictionary* path = CCDictionary::create();
    for (int k = 0; k < 4; ++k) {
        char key[32];
        std::snprintf(key, sizeof key, "pointBezierPath_%d_x", k);
        // With cx 512, w 1024 and 1024 visible, a canvas x of 562 gives 50 * 2048 / 1024 + 512 =
        // 612.
        setFloat(path, key, float(int((px[k] - cx) * kDisplaySide / w + visible.width / 2)));
        std::snprintf(key, sizeof key, "pointBezierPath_%d_y", k);
        // Here y is not flipped, so the panel gets it measured from the top of the screen: with
        // 768 visible, cy 512 and h 1024, a canvas y of 462 gives 284.
        setFloat(path, key, float(int((py[k] - cy) * kDisplaySide / h + visible.height / 2)));
    }
    post(kNotificationSetPointBezierPathPanel, path);
}
