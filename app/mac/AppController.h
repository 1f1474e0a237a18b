#pragma once
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "UserFileReader.h"

class AppDelegate;
class CIEAGLView;
class MainWindow;
class QAction;
#include <QMessageBox>

// The application's controller: builds the main window with the GL view,
// starts the engine and the workspace plug-in, carries out the menu
// commands and offers the window services. One per process, main thread.
class AppController {
public:
    AppController();
    // Stops the engine and closes the document while the GL context exists.
    ~AppController();

    // The controller whose launch ran; null before and after.
    static AppController* runningController();
    // The engine's application object: one per process.
    static AppDelegate& sharedApplication();

    // The launch sequence. False when the window never got a GL context.
    bool applicationDidFinishLaunching();

    MainWindow* window() const { return m_window.get(); }
    CIEAGLView* glView() const { return m_glView; }

    // ---- menu commands -------------------------------------------------------
    void initMenu();
    void loadCorvanePlugin();
    void runPlugins();
    void undo();
    void redo();
    void saveButtonPressed();
    void saveAsButtonPressed();
    void importImage();
    // Import Image... with the file read: told why not, or a new layer.
    void importImageRead(const QString& path, const UserFileReader::Result& read);
    void canvasZoomUp();
    void canvasZoomDown();
    void canvasZoomLeft();
    void canvasZoomRight();
    void toggleFullScreen();
    void exitFullScreen();
    void Quit();
    // Quit as confirmed, without the question (a termination signal).
    void quitWithoutAsking() { closeMainWindow(); }
    // The built-in tutorial window.
    void helpMenu();
    // A photo handed over by the system or dropped on the GL view: true when
    // it is an image by its extension; "openImage" follows a second later.
    bool applicationOpenFile(const QString& path);
    // A file named on the command line: opened as one handed over, or the
    // user is told which file could not be opened and why (what it is, read
    // off the main thread).
    void openFileNamedAtLaunch(const QString& path);
    // A file dropped on the GL view: applicationOpenFile, and a pipe, a
    // device or a socket is told for what it is.
    bool openDroppedFile(const QString& path);
    void rateApp();

    // The quit confirmation; true when the application is to end.
    bool windowShouldClose();
    void windowWillStartLiveResize();
    void windowDidResize();

    // Alerts that end with a return code: 1 default, 0 alternate, -1 other.
    enum AlertKind { kAlertNewImage, kAlertCloseWindow, kAlertClearLayer, kAlertRate };
    void alertDidEnd(AlertKind alert, int returnCode);
    QMessageBox* rateAlert() const { return m_pAlertRate; }

    // Window services.
    void refreshToolTipArea(float x, float y, float width, float height, const std::string& text, int key,
                            bool enable);

    // A plug-in's menu item of the same title in the same menu hides the
    // shell's while it exists; shell items give up a shortcut that a
    // plug-in's item uses too (Qt fires neither of two actions sharing one).
    void resolveShortcutConflicts();

    // What ends the application once quitting is confirmed; tests replace it.
    std::function<void()> terminate;
    // The last failed save's message, for the alert; empty after a success.
    const QString& lastSaveError() const { return m_lastSaveError; }
    bool isSaveInProgress() const { return m_bSaveInProgress; }
    bool isClosePending() const { return m_bCloseWindow; }

    // The window title for a document: its file name up to the first point.
    static QString titleForDocument(const QString& path);
    static QString applicationName();
    static QString applicationVersion();

private:
    void buildMenuBar();
    void addObservers();
    void removeObservers();
    bool saveTo(const QString& path);
    void saveAs(const QString& suggestedName);
    // Whether the document may go to path: never onto a working document;
    // onto an existing file once the user agreed, unless the save panel
    // asked about this very name.
    bool maySaveTo(const QString& path, bool panelAsked);
    // Tells the user when the working document is not in the caches folder,
    // and stops when there is none; false then.
    bool checkWorkingDocument();
    // A window-modal alert over the main window; returns at once, the box
    // goes when closed.
    QMessageBox* openAlert(QMessageBox::Icon icon, const QString& title, const QString& text,
                           const QString& informative);
    void showAbout();
    QAction* sameItemOfAPlugin(QAction* own) const;
    void finishPendingClose(bool saved);
    void showSaveFailure(const QString& path, const QString& why);
    // Tells the user, once each time it begins, that the working document
    // does not take the changes made, and why.
    void checkWorkingDocumentWrites();
    void closeMainWindow();

    void setFullScreen(bool fullScreen);

    std::unique_ptr<MainWindow> m_window;
    QSize m_maxWindowSize;
    CIEAGLView* m_glView = nullptr;
    bool m_bCloseWindow = false;
    bool m_bSaveInProgress = false;
    bool m_bTerminating = false;
    // The user's files are read off the main thread: Import Image...'s, and
    // what a name given at launch or dropped is.
    UserFileReader m_importReader;
    UserFileReader m_namedFileReader;
    bool m_bLaunched = false;
    QString m_pSaveFormat;
    QString m_lastSaveError;
    bool m_bWriteProblemShown = false;
    bool m_bWritesFailing = false;  // the last check found failed writes

    QAction* m_aboutMenu = nullptr;
    QAction* m_hideMenu = nullptr;
    QAction* m_quitMenu = nullptr;
    QAction* m_helpMenu = nullptr;
    QList<QAction*> m_shellActions;
    QPointer<QMessageBox> m_pAlertRate;
};
