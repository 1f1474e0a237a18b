#pragma once
#include "BackgroundImageReader.h"
#include "ResultFilterRecord.h"
#include "ResultSaveOutcome.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>

class CIImage;
class QColorDialog;
class QComboBox;
class QPushButton;
class QToolButton;
class ResultFloatSlider;
class ScribbleSurfaceLink;
struct ResultExportState;
struct SaveProgress;
namespace velmora { struct Notification; }

// The workspace's result view: the current cut-out (the latest matting result,
// or the photo right after an import) over a transparent, coloured,
// original-photo or chosen-image background, with a filter chain for each
// side, the cut-algorithm selector of the first mode, and the composition
// that is saved or copied.
//
// Coordinates: rectangles the view is given or keeps (image rectangle,
// background rectangles) are in its bottom-left-origin coordinates (y up),
// like the scribble surface's; they are turned into Qt's only when painting.
//
// Threads: everything runs on the main thread except setImage,
// setNeedsDisplay, getImageCutAlgorithm, cancelDrawFiltersInThread and
// saveOriginalImage, which the cut-out worker calls. The worker never waits
// on the main thread here: images are swapped under a short lock and the
// control refresh and redisplay are queued.
class ShowImageView : public QWidget {
public:
    // Background modes.
    enum { BackgroundInitial = 0, BackgroundTransparent = 1, BackgroundColor = 2,
           BackgroundOriginal = 3, BackgroundImageFile = 4 };
    // Height of the control strip along the bottom of the view.
    static constexpr int kControlStripHeight = 68;

    explicit ShowImageView(QWidget* parent = nullptr);
    ~ShowImageView() override;

    // --- Set-up -----------------------------------------------------------
    void setScribbleView(ScribbleSurfaceLink* scribbleView); // not owned
    void setImageSize(QSizeF size); // working pixel size of the photo
    // The cut-algorithm selector's rectangle, in the view's coordinates
    // (y up); empty when there is no selector. The workspace view's cursor
    // logic treats it as the view's own tracking area.
    void addTrackingArea();
    QRectF trackingAreaRect() const { return m_trackingAreaRect; }
    // The background and filter controls lie along the bottom of the view,
    // over the picture, until placeControlsIn hands them to host, which then
    // lays them out beside the view; the whole view is picture from then on.
    void placeControlsIn(QWidget* host);
    QWidget* controlStrip() const { return m_controlStrip; }
    // How much of the view's bottom the controls cover.
    int controlsOverlap() const;

    // --- Display ------------------------------------------------------------
    // Replaces the foreground (a null image clears it); restarts the
    // foreground chain and queues refreshFilterUI on the main thread. Any
    // thread; the conversions happen on the caller's thread and the view
    // swaps in the complete new set under a short lock.
    void setImage(const QImage& image);
    // Marks the view for display; any thread.
    void setNeedsDisplay();
    void refresh();
    void changeImageRect(const QRectF& rect);
    void changebgImageOffset(QSizeF delta);

    // --- Cut-algorithm selector (buttons 501 GrabCut, 502 OneCut) ----------
    void onCutAlgorithmSwitch(int senderTag);
    void setImageCutAlgorithm(int algorithm);
    int getImageCutAlgorithm() const { return m_nCutAlgorithm.load(); } // any thread
    void setCutUIImage();
    void hideCutAlgorithm(bool hide);

    // --- Backgrounds --------------------------------------------------------
    void onTransparentBackground();
    void onColorBackground();                 // opens the colour dialog
    void changeColor(const QColor& color);    // a colour was picked
    void onImageBackground();                 // the original photo
    void onDragedBackgroundPhoto();           // pick an image file
    void setBackgroundImageFile(const QString& path);
    // Reads the background file off the main thread, then shows it; files
    // is held until the read is done, and while the file is shown. A file
    // of the user's (copyFirst) is read through a private copy, made as it
    // is read, which is what the view then shows and its saves read: a
    // program that rewrites or removes the file afterwards changes neither.
    void dealOpenBgImage(const QString& path, std::shared_ptr<const void> files, bool copyFirst);
    // Stops the background reads and waits for them to end, so the files
    // they hold can go (the workspace's close).
    void endBackgroundReads();
    // A background chosen is not shown yet: the view still shows the one
    // before, and Save and Copy wait. Any thread.
    bool isReadingBackground() const;
    bool checkDragedImage();
    void setBackgroundMode(int mode) { m_nBackgroundMode = mode; }
    int getBackgroundMode() const { return m_nBackgroundMode.load(); }

    // --- Filters ------------------------------------------------------------
    void onFilter();
    void onFilterPara();
    void onFilterSlider();
    void onForegroundFilter();
    void onForegroundFilterPara();
    void onForegroundFilterSlider();
    void refreshFilterUI();
    void setImageBackground(std::shared_ptr<const CIImage> image, const QRectF& rectFrom,
                            const QRectF& rectTo);
    // Stop flag of the full-size filter work; any thread.
    void cancelDrawFiltersInThread(bool stop) { m_bTreadStopFlag.store(stop); }
    bool drawFiltersCancelled() const { return m_bTreadStopFlag.load(); }

    // --- Export -------------------------------------------------------------
    // Working-size composition written to path (format by extension). Main thread.
    SaveOutcome saveImage(const QString& path, QString* error = nullptr);
    // Working-size composition on the clipboard; false without a cut-out.
    bool copyToClipboard();
    // Full-size composition of a reduced photo, written to path. Runs on the
    // cut-out worker; a set stop flag ends it with Cancelled and no file.
    // progress, when given, hears of every step done.
    SaveOutcome saveOriginalImage(const QString& path, QString* error = nullptr, SaveProgress* progress = nullptr);
    // The working-size composition itself (null without a cut-out).
    QImage composeImage() const;

    // --- State, for the workspace and for tests -----------------------------
    bool hasForeground() const;
    QImage showImage() const;            // the foreground as given
    QImage filteredForeground() const;   // rendered foreground chain (may be null)
    QImage filteredBackground() const;   // rendered background chain (may be null)
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);
    QString backgroundPath() const;   // the file chosen
    QString backgroundFile() const;   // the file the background shown was read from
    QSizeF imageSize() const;
    QRectF imageRect() const;
    QRectF bgImageRect() const;
    QRectF scaleBgImageRect() const;
    FilterRecords backgroundFiltersInfo() const;
    FilterRecords foregroundFiltersInfo() const;
    int currentBackgroundFilterIndex() const { return m_nCurrentBackgroundFilterIndex; }
    int currentForegroundFilterIndex() const { return m_nCurrentForegroundFilterIndex; }
    bool isRefreshing() const { return m_bRefreshing; }

    QComboBox* filterPopBtn() const { return m_filterPopBtn; }
    QComboBox* filterParaPopBtn() const { return m_filterParaPopBtn; }
    ResultFloatSlider* sliderFilter() const { return m_sliderFilter; }
    QComboBox* filterPopBtnForeground() const { return m_filterPopBtnForeground; }
    QComboBox* filterParaPopBtnForeground() const { return m_filterParaPopBtnForeground; }
    ResultFloatSlider* sliderFilterForeground() const { return m_sliderFilterForeground; }
    QWidget* viewCutAlgorithm() const { return m_viewCutAlgorithm; }
    QPushButton* cutAlgorithmButton(int tag) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void initData();
    void initView();
    void layoutControls();
    void setBackgroundImage(const velmora::Notification& notification);
    // Sets the mode and, after delayMs, reads path as the background.
    void askBackgroundRead(int mode, const QString& path, int delayMs, std::shared_ptr<const void> files = nullptr);
    // Another background (mode) was chosen: the mode changes, and a read
    // asked for, if any, is not shown.
    void dropBackgroundRead(int mode);
    // On the main thread, once a background file is read (source null when
    // it could not be): fitted into the view unless replaced meanwhile; one
    // that could not be read brings the background before back.
    void showBackgroundFile(const BackgroundImageReader::Result& read, bool replaced);
    void showAlert(const QString& title, const QString& text);
    void forwardMouseEvent(QMouseEvent* event);
    QRectF toQt(const QRectF& rect) const;

    // Filters (ShowImageViewFilters.cpp).
    // False, told on the status line, when the stage could not be made (no
    // memory for it): the picture and the recorded chain stay as they were.
    bool dealFilterImage();
    bool dealFilterForegroundImage();
    // The chain's end rendered for the screen; false, told, when memory for
    // the picture could not be had (the picture shown stays).
    bool renderBackground();
    bool renderForeground();
    // end made the chain's end and shown; false, told, with the chain's end
    // as it was, when it cannot be shown.
    bool showBackgroundStage(const std::shared_ptr<const CIImage>& end);
    // The same for a stage made of the foreground of; Replaced, with nothing
    // changed, when the worker has handed over another foreground since.
    enum class StageShown { Shown, Replaced, NotShown };
    StageShown showForegroundStage(const std::shared_ptr<const CIImage>& end,
                                   const std::shared_ptr<const CIImage>& of);
    void updateBackgroundFilterUI(int filterIndex, int paraIndex);
    void updateForegroundFilterUI(int filterIndex, int paraIndex);
    void updateBackgroundFiltersInfo(int filterIndex);
    void updateForegroundFiltersInfo(int filterIndex);
    float backgroundScaleRatio() const;
    float foregroundScaleRatio() const;
    bool backgroundIsReduced() const;
    bool foregroundIsReduced() const;
    void setBackgroundControlsEnabled(bool enabled);

    // Export (ShowImageViewExport.cpp): what a composition reads, in one piece.
    ResultExportState exportState() const;

    ScribbleSurfaceLink* m_scribbleView = nullptr;

    // Guards what the worker reads or replaces: the foreground images, the
    // records, the background state used by the full-size save.
    mutable std::mutex m_mutex;
    QColor m_backgroundColor;
    QImage m_showImage;                               // the foreground, premultiplied
    std::shared_ptr<const CIImage> m_ciimageForeground;       // input of the foreground chain
    std::shared_ptr<const CIImage> m_filterciImageForeground; // foreground chain output so far
    QImage m_cgFilterImageForeground;                 // that output rendered at m_imageSize
    std::shared_ptr<const CIImage> m_ciimage;         // the background as loaded (reduced)
    std::shared_ptr<const CIImage> m_filterCiimage;   // background chain output so far
    QImage m_cgFilterImage;                           // rendered at m_scaleBgImageRect's size
    int m_nCurrentBackgroundFilterIndex = -1;
    int m_nCurrentForegroundFilterIndex = -1;
    QSizeF m_imageSize;
    QRectF m_imageRect;
    bool m_bRefreshing = false;
    QRectF m_bgImageRect;
    QRectF m_scaleBgImageRect;
    std::atomic<int> m_nCutAlgorithm{0};
    std::atomic<int> m_nBackgroundMode{BackgroundInitial};
    void* m_imageFilterHandle = nullptr;
    void* m_imageFilterHandleForeground = nullptr;
    int m_nBackgroundStageMargin = 0;  // edge pixels the background stage's input is extended by
    FilterRecords m_arrForegroundFiltersInfo;
    FilterRecords m_arrBackgroundFiltersInfo;
    std::atomic<bool> m_bTreadStopFlag{false};
    QWidget* m_viewCutAlgorithm = nullptr;
    QComboBox* m_filterPopBtn = nullptr;
    QComboBox* m_filterParaPopBtn = nullptr;
    ResultFloatSlider* m_sliderFilter = nullptr;
    QComboBox* m_filterPopBtnForeground = nullptr;
    QComboBox* m_filterParaPopBtnForeground = nullptr;
    ResultFloatSlider* m_sliderFilterForeground = nullptr;
    QString m_sBackgroundPath;
    // The file the background shown was read from (for a chosen image its
    // private copy), and what keeps it; the saves read it. Under m_mutex.
    QString m_sBackgroundFile;
    std::shared_ptr<const void> m_backgroundFiles;

    QWidget* m_controlStrip = nullptr;
    QColorDialog* m_colorDialog = nullptr;
    QRectF m_trackingAreaRect;
    bool m_bForegroundFilterShown = false; // foreground popup item other than "Null"
    int m_nBackgroundFileWidth = 0;        // pixel width of the background file
    QSizeF m_viewSize;                     // the view's size, for the worker's save
    unsigned m_nBackgroundRequest = 0;      // numbers the background reads asked for
    bool m_bBackgroundReadPending = false;  // one asked for is not shown yet; under m_mutex
    // The background shown before the read pending: drawn while it lasts,
    // and brought back when the file cannot be read. Under m_mutex.
    int m_nSettledBackgroundMode = BackgroundInitial;
    QString m_sSettledBackgroundPath;
    // Last: its threads end before the rest of the view goes.
    BackgroundImageReader m_backgroundReader;
};
