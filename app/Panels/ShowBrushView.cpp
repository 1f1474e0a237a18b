/*
 * Previews a brush by drawing a wavy stroke, step by step, on a small canvas of its own. The first
 * setContentSize opens that canvas in a private folder, so it has to come before showBrush, which
 * otherwise does nothing. showBrush loads the brush, clears the layer and begins a stroke; the
 * drawTest timer extends it until the preview width is covered, and draw shows the middle of the
 * canvas. m_nProgress and m_bStroking carry the stroke between these calls.
 */
#include "ShowBrushView.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "BrushNameList.h"
#include "CCDirector.h"
#include "STVD.h"
#include "STVPaint.h"
#include "CCScheduler.h"
#include "platform/CCCommon.h"

using namespace cocos2d;

namespace {

// View rectangle and size of the preview canvas: the canvas origin is the
// middle of the view.
const int kViewX = -512;
const int kViewY = -512;
const int kViewSide = 1024;
const float kStepSeconds = 0.05f;
// With a step every 0.05 seconds, the stroke advances about 400 points a second.
const int kStepPoints = 20;

double secondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int notifyNothing(int, int)
{
    return 0;
}

// An owner-only folder of its own, never a fixed name in the shared /tmp.
std::string makePrivateFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-preview-XXXXXX";
    // mkdtemp writes the final name over the X's in the string's own buffer, so pattern then holds
    // the real path. On failure the empty result makes initData give up.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

ShowBrushView::ShowBrushView()
    : m_pContext(nullptr)
    , m_pBrush(nullptr)
    , m_nProgress(0)
    , m_nScale(2)
    , m_bStroking(false)
{
    setTouchEnabled(false);
}

ShowBrushView::~ShowBrushView()
{
    unschedule(schedule_selector(ShowBrushView::drawTest));
    releaseData();
    removeAllChildren();
}

void ShowBrushView::setContentSize(const CCSize& size)
{
    CCNode::setContentSize(size);
    initData(size.width, size.height);
}

void ShowBrushView::initData(float, float)
{
    // A second layout keeps the canvas it has.
    if (m_pContext)
    {
        return;
    }
    // A package that is already open stays open.
    STV_Init(BrushNameList::resourceFile("brush.dat").c_str());
    m_strFolder = makePrivateFolder();
    if (m_strFolder.empty())
    {
        CCLog("Brush preview: no private temporary folder can be made; the preview stays empty");
        return;
    }
    char path[4096];
    std::snprintf(path, sizeof path, "%s/%f.lkdb", m_strFolder.c_str(), secondsSince1970());
    m_pContext = STVD_OpenDatabaseAndTable2(path, notifyNothing, kViewX, kViewY, kViewSide, kViewSide, kViewSide,
                                            kViewSide);
    if (m_pContext)
    {
        // This brush stands ready until showBrush replaces it.
        m_pBrush = STVD_CreateBrushFromPackage(m_pContext, "brush_1.bru");
    }
    m_nScale = 2;
}

void ShowBrushView::releaseData()
{
    if (m_pContext)
    {
        // The order matters: the brush is destroyed while its context is open, and the database is
        // closed before the folder holding its file is deleted.
        if (m_pBrush)
        {
            STVD_DestroyBursh(m_pContext, m_pBrush);
        }
        STVD_CloseDatabase(m_pContext);
    }
    m_pBrush = nullptr;
    m_pContext = nullptr;
    m_bStroking = false;
    if (!m_strFolder.empty())
    {
        // With an error code remove_all reports failures without throwing, which matters because
        // the destructor calls this.
        std::error_code ignored;
        std::filesystem::remove_all(m_strFolder, ignored);
        m_strFolder.clear();
    }
}

// Turns progress into a canvas point on a sine wave, one full wave per 600 points, centred in the
// view. For a 1024 x 768 window, content 200 x 100, scale 2 and the initial view, progress 0 gives
// (-200, 0) and 400 gives x = 200. The height is 100 * 2 / 4 = 50, so progress 150 gives y = -50.
CCPoint ShowBrushView::strokePoint(int progress)
{
    int vx = kViewX, vy = kViewY, vw = kViewSide, vh = kViewSide;
    if (m_pContext)
    {
        STVD_GetPos(m_pContext, &vx, &vy, &vw, &vh);
    }
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const CCSize content = getContentSize();
    const float s = (float)m_nScale;
    const int cx = (int)(vx + vw / 2.0f);
    const int cy = (int)(vy + vh / 2.0f);
    const float X = progress + (visible.width - s * content.width) / 2;
    const float Y = visible.height -
                    (visible.height / 2 + std::sin(2 * progress * 3.14159265358979f / 600) * content.height * s / 4);
    const int x = (int)(cx + (X - visible.width / 2) * vw / 1024);
    const int y = (int)(cy + (Y - visible.height / 2) * vh / 1024);
    return CCPoint((float)x, (float)y);
}

// The flag makes repeated calls harmless: a stroke is ended once, whether showBrush or drawTest
// gets here first.
void ShowBrushView::endStroke()
{
    if (m_bStroking && m_pContext)
    {
        STVD_EndOneStroke(m_pContext);
    }
    m_bStroking = false;
}

void ShowBrushView::showBrush(const char* name)
{
    // The timer stops first so that no step runs for the old brush.
    unschedule(schedule_selector(ShowBrushView::drawTest));
    if (!m_pContext)
    {
        return;
    }
    // The stroke in progress is finished before its layer is cleared.
    endStroke();
    if (m_pBrush)
    {
        STVD_DestroyBursh(m_pContext, m_pBrush);
        m_pBrush = nullptr;
    }
    // A null or invalid name leaves no brush. The layer is still cleared, and the first drawTest
    // tick ends the empty stroke and stops the timer.
    const std::string entry = name && BrushNameList::isValidName(name) ? std::string(name) + ".bru" : std::string();
    if (!entry.empty())
    {
        m_pBrush = STVD_CreateBrushFromPackage(m_pContext, entry.c_str());
    }

    const int layer = STVD_Layer_GetActive(m_pContext);
    STVD_Layer_Clear(m_pContext, layer);
    if (entry.find("Blur_") != std::string::npos)
    {
        // Something for the blur to smear: green left of the origin, blue
        // right of it.
        STVD_SetCellsColor(m_pContext, layer, -4, -1, 0x00FF00FF, 4, 2);
        STVD_SetCellsColor(m_pContext, layer, 0, -1, 0x0000FFFF, 4, 2);
    }

    m_nProgress = 0;
    STVD_BeginOneStroke(m_pContext);
    m_bStroking = true;
    if (m_pBrush)
    {
        // m_nProgress is not advanced here, so the first timer step starts from this same point.
        const CCPoint p = strokePoint(m_nProgress);
        STVD_StrokeTo(m_pContext, m_pBrush, 0, (int)p.x, (int)p.y, 0.5f, 5.1f);
    }
    schedule(schedule_selector(ShowBrushView::drawTest), kStepSeconds, kCCRepeatForever, kStepSeconds);
}

void ShowBrushView::drawTest(float)
{
    // The limit is in scaled points: content 200 wide at scale 2 draws progress 0 to 400 in 21
    // steps, and the tick at 420 ends the stroke.
    if (!m_pContext || !m_pBrush || m_nProgress > m_nScale * getContentSize().width)
    {
        endStroke();
        unschedule(schedule_selector(ShowBrushView::drawTest));
        return;
    }
    const CCPoint p = strokePoint(m_nProgress);
    STVD_StrokeTo(m_pContext, m_pBrush, 0, (int)p.x, (int)p.y, 0.5f, kStepSeconds);
    m_nProgress += kStepPoints;
}

void ShowBrushView::draw()
{
    CCNode::draw();
    if (!m_pContext)
    {
        return;
    }
    const CCSize visible = CCDirector::sharedDirector()->getVisibleSize();
    const CCSize content = getContentSize();
    const float s = (float)m_nScale;
    // Takes an area m_nScale times the content size from the middle of the canvas and draws it at
    // content size. For content 200 x 100 that is (312, 412) to (712, 612), shown at half size,
    // which is why strokePoint spreads the wave over the scaled width.
    lkpoint a = {(kViewSide - s * content.width) / 2, (kViewSide - s * content.height) / 2};
    lkpoint b = {a.x + s * content.width, a.y + s * content.height};
    lkpoint c = {0, visible.height - content.height};
    lkpoint d = {content.width, visible.height};
    STVD_CanvasDisplayPrepare(m_pContext);
    STVD_CanvasDisplay2(m_pContext, a, b, c, d);
}
