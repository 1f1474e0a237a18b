#include "AppController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include "AppDelegate.h"
#include "CCDirector.h"
#include "CIEAGLView.h"
#include "MainWindow.h"
#include "NotificationCenter.h"
#include "Paths.h"
#include "WindowGeometry.h"
#include "WindowServices.h"
#include "platform/CCCommon.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCGLContextGuard.h"

using namespace cocos2d;

namespace {

// Made before main runs; every call into the engine goes through it.
AppDelegate s_sharedApplication;
AppController* s_appControllerInstance = nullptr;

const int kGLReadyTimeoutMs = 10000;
// How often the working document's writes, and the check of its file, are
// looked at: a full disk is met by the writer in the background, and damage
// by the check that runs beside the open document.
const int kWriteCheckMs = 500;

const QVariant* payload(const velmora::Notification& n) { return static_cast<const QVariant*>(n.object); }

}  // namespace

AppController::AppController() {
    terminate = [] { QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection); };
}

AppController::~AppController() {
    removeObservers();
    if (m_bLaunched) {
        // The document's textures and the engine go while their context
        // still exists.
        CCGLContextGuard guard(m_glView);
        s_sharedApplication.shutdown();
        CCDirector::sharedDirector()->end();
        CCDirectorCaller::sharedDirectorCaller()->timerFired();
    }
    m_window.reset();
    if (s_appControllerInstance == this) s_appControllerInstance = nullptr;
}

AppController* AppController::runningController() { return s_appControllerInstance; }

AppDelegate& AppController::sharedApplication() { return s_sharedApplication; }

QString AppController::applicationName() { return QStringLiteral("Velmora"); }

QString AppController::applicationVersion() { return QStringLiteral(VELMORA_VERSION); }

bool AppController::applicationDidFinishLaunching() {
    s_appControllerInstance = this;
    if (QCoreApplication::applicationVersion().isEmpty()) QCoreApplication::setApplicationVersion(applicationVersion());
    addObservers();
    m_bCloseWindow = false;

    // The screen's visible frame, capped, then four fifths of it.
    QRect visible;
    if (QScreen* screen = QGuiApplication::primaryScreen()) visible = screen->availableGeometry();
    const MainWindowGeometry g = mainWindowGeometry(visible.x(), visible.y(), visible.width(), visible.height());

    m_window = std::make_unique<MainWindow>();
    m_window->shouldClose = [this] { return windowShouldClose(); };
    m_window->willStartLiveResize = [this] { windowWillStartLiveResize(); };
    m_window->didResize = [this] { windowDidResize(); };
    buildMenuBar();

    // The menu bar belongs to the window's frame, as a title bar would: the
    // content is what is left below it. The engine's frame is the content
    // of the whole capped rectangle, not of the smaller window.
    const int menuHeight = m_window->menuBar()->sizeHint().height();
    const QRect capped(g.capped.x, g.capped.y, g.capped.width, g.capped.height);
    const QRect content(0, 0, capped.width(), std::max(0, capped.height() - menuHeight));
    m_window->setGeometry(g.window.x, g.window.y, g.window.width, g.window.height);

    // Before the first GL context: the driver sets up its disk cache then.
    velmora::turnDriverCacheOffWithoutRoom();
    m_glView = new CIEAGLView(content);
    m_glView->setOpenFileHandler([this](const QString& path) { return openDroppedFile(path); });
    m_window->setCentralWidget(m_glView);
    m_window->setWindowTitle(applicationName());
    // A screen smaller than the minimum keeps the minimum.
    m_maxWindowSize = QSize(std::max(g.maxWidth, g.minWidth), std::max(g.maxHeight, g.minHeight));
    m_window->setMaximumSize(m_maxWindowSize);
    m_window->setMinimumSize(g.minWidth, g.minHeight);
    m_window->show();
    m_window->activateWindow();
    m_glView->setFocus();

    // The engine needs the view's GL context, which exists once the window
    // is on screen.
    QElapsedTimer waited;
    waited.start();
    while (!m_glView->isValid() && waited.elapsed() < kGLReadyTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!m_glView->isValid()) return false;

    // The zoom factor is 1 from the view's creation; setting it again would
    // size the window to the engine's frame, undoing the four fifths.
    m_glView->reshape();
    if (QScreen* screen = m_window->screen()) {
        const QRect area = screen->availableGeometry();
        m_window->move(area.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    }

    CCGLContextGuard guard(m_glView);
    s_sharedApplication.run();
    m_bLaunched = true;
    if (!checkWorkingDocument()) return true;
    auto* writes = new QTimer(m_window.get());
    QObject::connect(writes, &QTimer::timeout, m_window.get(), [this] {
        checkWorkingDocumentWrites();
        s_sharedApplication.reportNewDocumentDamage();
    });
    writes->start(kWriteCheckMs);
    initMenu();
    loadCorvanePlugin();
    runPlugins();
    resolveShortcutConflicts();
    return true;
}

bool AppController::checkWorkingDocument() {
    const QString name = applicationName();
    const QString problem = velmora::cachesDirectoryProblem();
    const QString noRoom = velmora::cachesFallbackProblem();
    const QString working = QString::fromUtf8(s_sharedApplication.getTempFilePath());
    if (!working.isEmpty()) {
        // The problem was settled with the folder the working document went
        // to; without a private folder it went to the caches folder after all.
        if (!noRoom.isEmpty()) {
            // Said at once, and once: the check of the document's writes
            // would only find the same.
            m_bWriteProblemShown = true;
            CCLog("%s has no room for its working document: %s %s", name.toUtf8().constData(),
                  problem.toUtf8().constData(), noRoom.toUtf8().constData());
            openAlert(QMessageBox::Warning, name, QStringLiteral("%1 has no room for its working document").arg(name),
                      QStringLiteral("%1 %2\n\nWhat you do now may be lost when %3 ends. Make room on the disk, or "
                                     "save the document to a disk with room (File > Save As).")
                          .arg(problem, noRoom, name));
        } else if (!problem.isEmpty() && !velmora::temporaryDirectory().isEmpty()) {
            openAlert(QMessageBox::Warning, name, QStringLiteral("%1 cannot use its caches folder").arg(name),
                      QStringLiteral("%1\n\nYour working document is kept in \u201c%2\u201d for this session and "
                                     "removed when %3 quits.")
                          .arg(problem, QFileInfo(working).absolutePath(), name));
        }
        return true;
    }
    // Nothing drawn could be kept, nor saved: stop before the user starts.
    const QString why =
        problem.isEmpty()
            ? QStringLiteral("No working document could be made in \u201c%1\u201d.").arg(velmora::cachesDirectory())
            : problem + QLatin1Char(' ') +
                  (noRoom.isEmpty() ? QStringLiteral("No private folder could be made in its place either.") : noRoom);
    CCLog("%s cannot keep its working document: %s", name.toUtf8().constData(), why.toUtf8().constData());
    QMessageBox box(QMessageBox::Critical, name, QStringLiteral("%1 cannot keep its working document").arg(name),
                    QMessageBox::Ok, m_window.get());
    box.setInformativeText(why);
    box.exec();
    closeMainWindow();
    return false;
}

void AppController::checkWorkingDocumentWrites() {
    const std::string why = s_sharedApplication.workingDocumentProblem();
    if (why.empty()) {
        // Writes that failed work again: a later failure is news. Writes that
        // never failed leave a warning given at start-up standing.
        if (m_bWritesFailing) m_bWriteProblemShown = false;
        m_bWritesFailing = false;
        return;
    }
    m_bWritesFailing = true;
    if (m_bWriteProblemShown) return;
    m_bWriteProblemShown = true;
    const QString name = applicationName();
    const QString working = QString::fromUtf8(s_sharedApplication.getTempFilePath());
    CCLog("%s cannot write its working document %s: %s", name.toUtf8().constData(), working.toUtf8().constData(),
          why.c_str());
    openAlert(QMessageBox::Warning, name, QStringLiteral("%1 cannot write its working document").arg(name),
              QStringLiteral("\u201c%1\u201d: %2.\n\nWhat you do now may be lost when %3 ends. Save the document "
                             "to a disk with room (File > Save As), or make room on this one.")
                  .arg(working, QString::fromStdString(why), name));
}

// ---- window delegate ----------------------------------------------------------

void AppController::windowWillStartLiveResize() {
    velmora::NotificationCenter::defaultCenter().post(QStringLiteral("VelmoraWindowWillStartLive"));
}

void AppController::windowDidResize() {
    // Back from full screen, also when the view left it on its own (Escape).
    if (m_window && m_glView && !m_glView->isFullScreen() && m_maxWindowSize.isValid())
        m_window->setMaximumSize(m_maxWindowSize);
    velmora::NotificationCenter::defaultCenter().post(QStringLiteral("VelmoraWindowResize"));
}

bool AppController::windowShouldClose() {
    if (m_bTerminating) return true;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quit the app?"), QStringLiteral("Quit the app?"),
                    QMessageBox::NoButton, m_window.get());
    box.setInformativeText(QStringLiteral("Are you sure you want to quit the app?"));
    QPushButton* quit = box.addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    if (box.clickedButton() != quit) return false;

    if (m_bSaveInProgress) {
        // The window closes once the save has finished.
        m_bCloseWindow = true;
        return false;
    }
    velmora::NotificationCenter::defaultCenter().post(QStringLiteral("NSAppWillTerminate"));
    m_bTerminating = true;
    if (terminate) terminate();
    return true;
}

void AppController::Quit() {
    if (windowShouldClose()) closeMainWindow();
}

void AppController::closeMainWindow() {
    if (!m_bTerminating) {
        velmora::NotificationCenter::defaultCenter().post(QStringLiteral("NSAppWillTerminate"));
        m_bTerminating = true;
        if (terminate) terminate();
    }
    if (m_window) m_window->close();
}

// ---- window services ----------------------------------------------------------

void AppController::addObservers() {
    velmora::NotificationCenter& center = velmora::NotificationCenter::defaultCenter();
    center.addObserver(this, kAddMouseTrackingArea, nullptr, [this](const velmora::Notification& n) {
        const QVariant* area = payload(n);
        if (!area || !m_glView) return;
        const QVariantMap m = area->toMap();
        m_glView->addTrackingArea(QRectF(m["x"].toDouble(), m["y"].toDouble(), m["width"].toDouble(),
                                         m["height"].toDouble()),
                                  m["key"].toString());
    });
    center.addObserver(this, kRemoveMouseTrackingArea, nullptr, [this](const velmora::Notification& n) {
        const QVariant* area = payload(n);
        if (area && m_glView) m_glView->removeTrackingAreaForKey(area->toMap()["key"].toString());
    });
    center.addObserver(this, kSetWindowTitle, nullptr, [this](const velmora::Notification& n) {
        const QVariant* title = payload(n);
        if (title && m_window) m_window->setWindowTitle(title->toString());
    });
}

void AppController::removeObservers() { velmora::NotificationCenter::defaultCenter().removeObserver(this); }

void AppController::refreshToolTipArea(float x, float y, float width, float height, const std::string& text, int key,
                                       bool enable) {
    if (m_glView) m_glView->refreshTooltipArea(QRectF(x, y, width, height), text, key, enable);
}
