#pragma once

#include <QCursor>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

#include "UserFileReader.h"

class DragDropBackgroundImageView;
class DragDropImageView;
class ElidedLabel;
class MyImageViewIgnoreEvents;
class MyViewIgnoreEvents;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QToolButton;
class RectangleMarkerView;
class ResultFloatSlider;
class ScribbleView;
class ShowImageView;
class VXToolBarBaseView;
enum class SaveOutcome;
enum class SavePhase;

// The workspace's main view, laid over the GL view: the tool bar along the
// top, the scribble surface with the target-rectangle marker on the left,
// the result view on the right and the status line along the bottom. It
// wires them together and carries the tools (CorvaneViewTools.cpp), the
// cursor and keys (CorvaneViewInput.cpp), the commands that bring a photo in
// (CorvaneViewOpen.cpp), save and copy (CorvaneViewSave.cpp) and the menus
// it adds to the host window (CorvaneViewMenus.cpp).
//
// Views are found by tag as the tool bar and the surface expect: 50 the
// brush radius, 200 rectangle tool, 201-203 foreground, background and eraser
// brushes, 204 transparency tool, 300/304 their marks, 301-303 the brush
// labels, 403 the eraser icon, 100 the save format pop-up.
class CorvaneView : public QWidget {
public:
    explicit CorvaneView(QWidget* parent = nullptr);
    ~CorvaneView() override;

    // --- Links (set by the controller) --------------------------------------
    void setLKContext(void* context);
    void setPluginID(int id);
    // The host window; the workspace's menus go into its menu bar.
    void setParentWindow(void* window);
    void setOptions(void*) {}
    void addTrackingArea();
    void updateTrackingArea();
    void viewDidResize(QSizeF oldSize, QSizeF newSize);

    // --- Status line ----------------------------------------------------------
    // From any thread: the text goes to the main thread without waiting.
    void refreshInfoStatus(const QString& text);
    void dealRefreshInfoStatus(const QString& text);
    QString infoText() const;
    QString modeHint() const;
    void setZoomLabel();

    // --- Tools (CorvaneViewTools.cpp); each needs an open photo --------------
    void onRectangle(QAbstractButton* sender = nullptr);
    void onTransparent(QAbstractButton* sender = nullptr);
    void onForegroundBrush(QAbstractButton* sender = nullptr);
    void onBackgroundBrush(QAbstractButton* sender = nullptr);
    void onEraser(QAbstractButton* sender = nullptr);
    void changeBrushStatus(QAbstractButton* button);
    void resumeButtonImage();
    void resumeCutModeButtonImage(QAbstractButton* sender);
    void onClear();
    void onRadius();
    void increaseRadius(bool larger);
    void onUndo();
    void onRedo();
    void onMatteAlgorithm();
    void onPan();
    void onMoveRectangle();
    void resumeMoveStatus();
    void onZoomIn();
    void onZoomOut();
    void onZoomSlider();
    void onFitToView();
    void onNormalView();
    // Enables what the current mode allows (buttons and menu items).
    void updateCommandStates();

    // --- Cursor and keys (CorvaneViewInput.cpp) -----------------------------
    // The cursor for a point of the window's content (Qt coordinates).
    QCursor cursorAt(QPoint windowPoint, bool* changed = nullptr) const;
    void cursorUpdate();
    // Circle of diameter d in colour (alpha 0.5), black ring, hot spot d/2.
    static QCursor cursorSet(double diameter, const QColor& fill);
    // The brush cursor's diameter for slider value v at zoom s.
    static double brushCursorDiameter(double v, double s, bool eraser);
    void keyDown(const QString& characters);

    // --- Open, paste, samples, help (CorvaneViewOpen.cpp) -------------------
    void onOpen();
    void openImage(const QStringList& fileNames);
    // pasted: the folder of newImportCopies that holds a pasted picture at
    // path; read: the file as the reader read it, else the file is read here.
    int dealOpenImage(const QString& path, std::shared_ptr<const QTemporaryDir> pasted = nullptr,
                      const UserFileReader::Result* read = nullptr);
    void onPaste();
    void onSamples();
    void openSmaples(const QString& samplePath);
    void sampleAlertDidEnd(int choice);  // 0 Save, 1 Cancel, 2 Don't Save
    void dealOpenSamples(const QString& path);
    void onTutorial();
    bool setMainWindowTitle(const QString& path);

    // --- Save and copy (CorvaneViewSave.cpp) --------------------------------
    void onSave();
    void dealSaveImage(const QString& path);
    // On the worker: writes the full-size file, or reports why none came.
    void saveOriginalImage(const QString& failure = QString());
    void saveOriginalImageProgress(SavePhase phase, int done, int total);
    void delayDissmissWindowAndAlterRate(SaveOutcome outcome, const QString& error);
    QString getFileFormat() const;
    void changeFileFormat();
    void showSaveProgressWindow();
    void dismissSaveProgressWindow();
    void updateSaveProgressTips(const QString& text);
    void updateSaveProgressWindow(double percent);
    // The step of the save under way, with how much of it is done.
    void updateSaveProgressStep(const QString& step, int percent);
    void cancelAllTaskButtonClicked();
    void releaseSaveProcessWindow();
    void onCopyToClipboard();
    void alertRate();

    // --- State, for the workspace and for tests -----------------------------
    ScribbleView* scribbleView() const { return m_scribbleView; }
    ShowImageView* showImageView() const { return m_showImageView; }
    RectangleMarkerView* rectangleMarkerView() const { return m_rectangleMarkerView; }
    ResultFloatSlider* radiusSlider() const { return m_radiusSlider; }
    ResultFloatSlider* zoomSlider() const { return m_sliderZoom; }
    QLabel* zoomLabel() const { return m_zoomLabel; }
    VXToolBarBaseView* toolBar() const { return m_toolBar; }
    DragDropImageView* dragDropView() const;
    DragDropBackgroundImageView* dragDropBgView() const;
    QCheckBox* knnCheckBox() const { return m_btnCheckKnnMating; }
    QComboBox* formatPopUp() const { return m_formatPopUp; }
    QDialog* saveProgressWindow() const { return m_wndProgress; }
    QString saveProgressText() const;
    QString saveProgressStep() const;
    int saveProgressValue() const;  // -1 while the indicator is not determinate
    QWidget* viewWithTag(int tag) const;
    QAction* menuAction(const QString& title) const;
    QString titleText() const;
    QString lastAlertText() const { return m_lastAlertText; }
    QString waitingSample() const { return m_sSampleFilePath; }
    QString saveFilePath() const { return m_sSaveFilePath; }
    bool isPanOn() const;
    bool helpShown() const;
    float lastZoomAsked() const { return m_fScale; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void initData();
    void initView();
    void buildToolBar();
    void buildStatusLine();
    void buildAccessoryView();
    void insertMenus();
    void layoutViews();
    // Places the tool groups and the title line in one row when the width
    // holds them all, else the last group in a second row; the tool bar's
    // height.
    int layoutToolBar(int width);
    void setTitleLine(const QString& title);
    bool hasPhoto() const;
    bool hasPhotoPath() const;
    bool modalWindowOpen() const;
    void startImport(const QString& path, std::shared_ptr<const QTemporaryDir> pasted = nullptr);
    // Runs an import after delayMs; until then a save is refused, as the
    // photo it would save is about to be replaced.
    void laterImport(int delayMs, std::function<void()> import);
    void showImportControls();
    void setZoomRange();
    void setButtonImage(int tag, const QString& image);
    // A window-modal alert over the workspace; returns at once.
    QMessageBox* showAlert(const QString& title, const QString& text);
    // Says to wait, and answers true, while a cut runs or a photo is being
    // imported.
    bool refuseWhileBusy();
    void openWaitingSampleLater(int delayMs);
    // Runs fn on the main thread after delayMs unless the view is gone.
    void later(int delayMs, std::function<void()> fn);

    // Views.
    VXToolBarBaseView* m_toolBar = nullptr;
    static constexpr int kToolGroups = 3;
    QWidget* m_toolGroups[kToolGroups] = {nullptr, nullptr, nullptr};
    QLabel* m_labelWindowTitle = nullptr;
    QString m_sTitleLine;
    MyViewIgnoreEvents* m_helpLeftView = nullptr;
    MyViewIgnoreEvents* m_helpRightView = nullptr;
    MyImageViewIgnoreEvents* m_imageViewLeftBg = nullptr;
    ResultFloatSlider* m_sliderZoom = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    ElidedLabel* m_statusInfoLabel = nullptr;
    QProgressBar* m_statusProgress = nullptr;
    MyImageViewIgnoreEvents* m_statusBgImageView = nullptr;
    MyImageViewIgnoreEvents* m_imageViewCheckKnnMating = nullptr;
    QCheckBox* m_btnCheckKnnMating = nullptr;
    QToolButton* m_fitBtn = nullptr;
    QToolButton* m_normalBtn = nullptr;
    QToolButton* m_moveRectangleBtn = nullptr;
    QToolButton* m_panBtn = nullptr;
    QWidget* m_accessoryView = nullptr;
    QComboBox* m_formatPopUp = nullptr;
    DragDropImageView* m_dragDropView = nullptr;
    DragDropImageView* m_dragDropBgView = nullptr;
    ScribbleView* m_scribbleView = nullptr;
    ShowImageView* m_showImageView = nullptr;
    QWidget* m_resultPage = nullptr;
    RectangleMarkerView* m_rectangleMarkerView = nullptr;
    ResultFloatSlider* m_radiusSlider = nullptr;
    QWidget* m_statusLine = nullptr;
    QPointer<QWidget> m_menuHost;
    QList<QAction*> m_menuActions;
    QList<QPointer<QMenu>> m_menus;

    // State.
    void* m_pParentWindow = nullptr;
    int m_pluginID = 0;
    void* m_LKContext = nullptr;
    float m_fScale = 1;
    // The [ and ] keys: the value their steps count from, the steps taken
    // and the value they left (another change of the slider starts anew).
    float m_fRadiusBase = 0;
    int m_nRadiusSteps = 0;
    float m_fRadiusKeyed = -1;
    QString m_sSaveFilePath;
    QDialog* m_wndProgress = nullptr;
    QLabel* m_wndProgressTitle = nullptr;
    QLabel* m_wndProgressStep = nullptr;
    std::atomic<int> m_nShownSavePercent{-1};  // worker: the percentage last handed to the sheet
    QProgressBar* m_treeProgressIndicator = nullptr;
    QString m_sSampleFilePath;
    // Imports started and not yet run: the photo on show is about to go.
    int m_nImportsPending = 0;
    // The photo's file is read off the main thread; a name that is not a
    // picture's is looked at there too.
    UserFileReader m_photoReader;
    UserFileReader m_droppedFileReader;
    QString m_lastAlertText;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
