/*
 * Manages the life of the canvas document: claims a private working file, empties it or fills it
 * from a source, opens it and closes it again. At start-up init creates a bare context and
 * openDataFile opens the file a moment later; newImage, openImage and playEdit instead call
 * releaseData and then initData, which opens it at once. Both routes end in afterOpen, which sets
 * m_bDocumentOpen and reloads the cached canvas and layer state. A context can therefore exist
 * before its document is open, and saving and problem reports test both.
 */
#include "DrawView.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "DocumentDamageMessage.h"
#include "EngineNotifications.h"
#include "FileImageUtils.h"
#include "FileManagement.h"
#include "MainView.h"
#include "STVD.h"
#include "STVPaint.h"
#include "SameFile.h"
#include "SaveTemporary.h"
#include "WorkingDocumentLock.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// The working document's fixed name, and the second document's.
const double kWorkingDocumentNumber = 1374142160.06411;
const double kSecondDocumentNumber = 1374142160.0;

const int kCanvasSide = 2048;

std::string numberName(double number) {
    // "%f" prints six decimals, giving 1374142160.064110 and 1374142160.000000.
    // prepareWorkingDocument and isWorkingDocument both build names here, so they agree on the
    // spelling.
    char name[64];
    std::snprintf(name, sizeof name, "%f", number);
    return name;
}

bool fileExists(const std::string& path) {
    return !path.empty() && CCFileUtils::sharedFileUtils()->isFileExist(path);
}

// A database removed while SQLite's companions stay could be rolled back or
// replayed onto the next, empty one.
void removeDocumentFiles(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) RemoveFile((path + suffix).c_str());
}

void post(const char* name, CCObject* object = nullptr) {
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, object);
}

}  // namespace

DrawView* DrawView::create() {
    DrawView* view = new DrawView();
    if (view->init()) return view;
    delete view;
    return nullptr;
}

DrawView::DrawView() = default;

DrawView::~DrawView() {
    // Runs before the members are destroyed, so the database is closed while m_lock still holds
    // the claim on its file.
    if (m_pContext) releaseData();
}

bool DrawView::init() {
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    initDataWithoutDataFile(nullptr);
    return true;
}

// ---- document -------------------------------------------------------------

void DrawView::clearDocumentState() {
    m_bNeedSave = false;
    m_saveFilePath.clear();
    m_bDocumentOpen = false;
}

void DrawView::prepareWorkingDocument(const char* source) {
    STV_Init(getPathForResource("brush", "dat").c_str());

    // Claimed once and kept: releaseData leaves the lock and both paths alone, so later documents
    // reuse the same file. After a failed claim m_tempFilePath stays empty, which stops the
    // opening methods, and the next call tries again.
    if (!m_lock) {
        const std::string caches = getCachesPath();
        m_lock = WorkingDocumentLock::acquire(caches, numberName(kWorkingDocumentNumber));
        if (m_lock) {
            m_tempFilePath = m_lock->path();
            m_secondFilePath = caches + "/" + numberName(kSecondDocumentNumber) + m_lock->suffix() + ".lkdb";
        } else {
            CCLog("DrawView: no working document could be claimed in %s", caches.c_str());
        }
    }
    std::printf("%s\n", m_secondFilePath.c_str());
    std::fflush(stdout);
    if (m_tempFilePath.empty()) return;

    // A null source leaves no file, so the document starts empty; another file is copied over the
    // old one. The working file given as its own source must be kept, since removing it would
    // destroy the content about to be opened.
    const bool fromItself = source && m_tempFilePath == source;
    if (!fromItself && fileExists(m_tempFilePath)) removeDocumentFiles(m_tempFilePath);
    if (source && !fromItself) {
        if (CopyFile(source, m_tempFilePath.c_str()) != 0) CCLog("DrawView: could not copy %s", source);
        if (m_secondFilePath == source) removeDocumentFiles(m_secondFilePath);
    }
}

bool DrawView::isWorkingDocument(const char* path) const {
    if (!path || !*path) return false;
    // Where a save to path would write: past links, in a folder compared by
    // device and inode, which another spelling of it (a second mount, a link
    // on the way) does not change. Names in any case: some file systems
    // take "X.LKDB" for "x.lkdb".
    const std::string target = velmora::SaveTemporary::replacedFile(path);
    const std::filesystem::path file(target);
    struct stat folder;
    // A bare file name such as "a.lkdb" has no parent path and is looked up in the current folder.
    // A folder that cannot be examined counts as no match.
    if (target.empty() || stat(file.has_parent_path() ? file.parent_path().c_str() : ".", &folder) != 0) return false;
    std::string name = file.filename().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The caches folder, and ours when it is elsewhere.
    std::vector<std::string> folders{getCachesPath()};
    if (!m_tempFilePath.empty()) folders.push_back(std::filesystem::path(m_tempFilePath).parent_path().string());
    for (const std::string& candidate : folders) {
        struct stat info;
        if (stat(candidate.c_str(), &info) != 0 || !velmora::sameFile(info, folder)) continue;
        for (double number : {kWorkingDocumentNumber, kSecondDocumentNumber})
            if (WorkingDocumentLock::isDocumentName(name, numberName(number))) return true;
    }
    return false;
}

void DrawView::initDataWithoutDataFile(const char* source) {
    m_bCanvasDragging = false;
    clearDocumentState();
    prepareWorkingDocument(source);
    // This context has no document yet; m_bDocumentOpen stays false until openDataFile succeeds.
    m_pContext = STVD_CreateContext();
    // Opened after the first frame, not while the scene is being built.
    schedule(schedule_selector(DrawView::openDataFile), 0.0005f, 0, 0.0005f);
}

void DrawView::openDataFile(float) {
    if (!m_pContext || m_tempFilePath.empty()) return;
    // -1024 is minus half of kCanvasSide and does not follow it when it changes; initData passes
    // the same numbers.
    if (STVD_OpenDatabase(m_pContext, m_tempFilePath.c_str(), &DrawView::NotifyRefreshCallback, -1024, -1024,
                          kCanvasSide, kCanvasSide, kCanvasSide, kCanvasSide) != 0) {
        CCLog("DrawView: the working document %s could not be opened", m_tempFilePath.c_str());
        // Read by workingDocumentProblem; only a later successful open, through afterOpen, clears
        // it.
        m_bOpenFailed = true;
        return;
    }
    afterOpen();
}

void DrawView::afterOpen() {
    m_bDocumentOpen = true;
    m_bOpenFailed = false;
    // The brush is made from this context, so releaseData has to destroy it before closing the
    // context.
    m_pBrush = STVD_CreateBrushFromPackage(m_pContext, "brush_1.bru");
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetPos(m_pContext, &x, &y, &w, &h);
    m_nCanvasWidth = w;
    m_nCanvasHeight = h;
    m_viewRect = CCRect(float(x), float(y), float(w), float(h));
    // Only a starting value: newImage, openImage and playEdit call publishBackgroundName
    // afterwards to read the real one.
    m_backgroundName = "null";
    refreshLayerListState();
    Transform_EnableShowController(false);
}

void DrawView::initData(const char* source) {
    clearDocumentState();
    prepareWorkingDocument(source);
    if (m_tempFilePath.empty()) return;
    // Overwrites m_pContext, so the callers run releaseData first; otherwise the previous context
    // would be lost while still open.
    m_pContext = STVD_OpenDatabaseAndTable2(m_tempFilePath.c_str(), &DrawView::NotifyRefreshCallback, -1024, -1024,
                                            kCanvasSide, kCanvasSide, kCanvasSide, kCanvasSide);
    if (!m_pContext) return;
    // A document handed over is checked; what cannot be read of it is left
    // out, and the user is told.
    if (source) {
        // The check comes before the report, and before afterOpen caches the layer state.
        STVD_CheckDocument(m_pContext, nullptr);
        reportDocumentDamage(m_pContext);
    }
    afterOpen();
}

void DrawView::releaseData() {
    // Pending callbacks go first so that none runs on a closed context. The brush and the plug-in
    // are then taken down while the context they belong to still exists, and STV_Exit, the
    // counterpart of STV_Init in prepareWorkingDocument, comes last.
    unschedule(schedule_selector(DrawView::openDataFile));
    unschedule(schedule_selector(DrawView::startRefreshing));
    if (m_pContext) {
        if (m_pBrush) STVD_DestroyBursh(m_pContext, m_pBrush);
        STVD_StopPlugin(m_pContext, LK_PLUGIN_CORVANE);
        STVD_UnregisterPlugin(m_pContext, LK_PLUGIN_CORVANE);
        STVD_CloseDatabase(m_pContext);
    }
    m_pBrush = nullptr;
    m_pContext = nullptr;
    m_bDocumentOpen = false;
    STV_Exit();
}

int DrawView::NotifyRefreshCallback(int, int) { return 0; }

int DrawView::saveDocumentCopy(const char* path, std::string* why) {
    if (!m_pContext || !m_bDocumentOpen || !path) {
        if (why) *why = "the working document is not open";
        return -1;
    }
    const int result = STVD_SaveDocumentCopy(m_pContext, path);
    // *why is written on failure only, so callers should look at the result first.
    if (result != 0 && why) *why = STVD_GetSaveError(m_pContext);
    return result;
}

std::string DrawView::workingDocumentProblem() const {
    if (m_bOpenFailed) return "the file cannot be opened";
    char why[512] = {};
    if (m_pContext && m_bDocumentOpen && STVD_GetWriteProblem(m_pContext, why, sizeof why)) return why;
    return std::string();
}

bool DrawView::reportNewDocumentDamage() {
    if (!m_pContext || !m_bDocumentOpen || STVD_TakeNewDamage(m_pContext, nullptr) != 1) return false;
    return reportDocumentDamage(m_pContext);
}

void DrawView::saveImage(unsigned char* buffer, int* width, int* height, const char** path) {
    if (m_pContext) STVD_ExportAllToImageBuf(m_pContext, buffer, width, height);
    // The pointer refers to m_tempFilePath's own buffer: the caller must not free it, and it lasts
    // only as long as that string is unchanged. It is set even without a context, when the size
    // outputs are left alone.
    if (path) *path = m_tempFilePath.c_str();
}

void DrawView::getPos(int* x, int* y, int* w, int* h) {
    if (m_pContext) STVD_GetPos(m_pContext, x, y, w, h);
}

void DrawView::refreshLayerListState() {
    if (!m_pContext) return;
    m_nActiveLayer = STVD_Layer_GetActive(m_pContext);
    // The order is asked for only when a layer is active; otherwise it is -1 like the id.
    m_nActiveLayerOrder = m_nActiveLayer < 0 ? -1 : STVD_Layer_GetOrder(m_pContext, m_nActiveLayer);
    m_nLayerCount = STVD_Layer_GetCount(m_pContext);
}

void DrawView::publishBackgroundName() {
    char name[1024] = "null";
    if (m_pContext) STVD_GetBackground(m_pContext, name);
    m_backgroundName = name;
    post(kNotificationSetBackgroundCell, CCString::create(m_backgroundName));
}

void DrawView::onUndo() {
    if (!m_pContext) return;
    STVD_UndoStroke(m_pContext);
    refreshLayerListState();
    char name[1024] = "null";
    STVD_GetBackground(m_pContext, name);
    // An undone step may have changed the background. Comparing with the cached name, say "paper"
    // against "null", notifies observers only on a real change; onRedo does the same.
    if (m_backgroundName != name) publishBackgroundName();
}

void DrawView::onRedo() {
    if (!m_pContext) return;
    STVD_RedoStroke(m_pContext);
    refreshLayerListState();
    char name[1024] = "null";
    STVD_GetBackground(m_pContext, name);
    if (m_backgroundName != name) publishBackgroundName();
}

void DrawView::newImage() {
    releaseData();
    initData(nullptr);
    if (m_pContext) STVD_StartRefreshing(m_pContext);
    publishBackgroundName();
    post(kNotificationSetZoomBar);
}

void DrawView::openImage(const char* path) {
    // Closes the old document before initData replaces its file on disk.
    releaseData();
    initData(path);
    if (m_pContext) STVD_StartRefreshing(m_pContext);
    // Without a parent, or with one of another type, the cast gives null and the tool stays as it
    // is.
    if (auto* root = dynamic_cast<MainView*>(getParent())) root->toolBrush();
    publishBackgroundName();
    post(kNotificationSetZoomBar);
}

void DrawView::playEdit(const char* path, STV_RECT* rect) {
    releaseData();
    initData(path);
    if (rect) {
        // Replaces the view that afterOpen took from the document, and does so before refreshing
        // starts. moveView takes no arguments, so m_viewRect is set ahead of it.
        m_viewRect = CCRect(float(rect->x), float(rect->y), float(rect->width), float(rect->height));
        moveView();
    }
    if (m_pContext) STVD_StartRefreshing(m_pContext);
    if (rect) {
        m_nCanvasWidth = rect->width;
        m_nCanvasHeight = rect->height;
    }
    if (auto* root = dynamic_cast<MainView*>(getParent())) root->toolBrush();
    publishBackgroundName();
    post(kNotificationSetZoomBar);
}

// ---- plug-ins -------------------------------------------------------------

void DrawView::registPlugin(LK_PLUGIN_MODULE* module, void* parentWindow) {
    // The registration is made on the current context, and releaseData closes that context. The
    // module is passed by dereferencing, hence the null test.
    if (m_pContext && module) STVD_RegisterPlugin(m_pContext, *module, parentWindow);
}

void DrawView::runPlugin(LK_PLUGIN_ID id) {
    if (m_pContext) STVD_RunPlugin(m_pContext, id);
}
