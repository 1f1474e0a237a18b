#include "ShowImageView.h"

#include "CIFilterCatalog.h"
#include "CIImage.h"
#include "CIImageMemory.h"
#include "CIRender.h"
#include "PhotoImport.h"
#include "ResultFloatSlider.h"
#include "ScribbleSurfaceLink.h"

#include "DialogProvider.h"
#include "NotificationCenter.h"
#include "ResourceRoot.h"
#include "platform/linux/CCImageFormatReader.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <memory>
#include <utility>

namespace {

// Notifications this view posts and observes. A text that travels as a
// notification's object is carried in userInfo under "object".
const QString kSetBackgroundImage = QStringLiteral("setBackgroundImage");
const QString kRefreshInfoStatus = QStringLiteral("refreshInfoStatus");
const QString kChangeTrimap = QStringLiteral("changeTrimap");
const QString kObjectKey = QStringLiteral("object");

constexpr int kCutAlgorithmButtonTag = 500;

void postStatus(const QString& text) {
    velmora::NotificationCenter::defaultCenter().post(kRefreshInfoStatus, nullptr, {{kObjectKey, text}});
}

// A picture of the application's resources; null when missing.
QImage bundleImage(const QString& name) {
    return QImage(QString::fromStdString(velmora::resourcePath(name.toStdString())));
}

bool onMainThread(const QObject* object) { return QThread::currentThread() == object->thread(); }

QPushButton* makeButton(QWidget* parent, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Holds controls and keeps the clicks that fall between them: those are not
// marks on the result and must not reach the scribble surface.
class ControlPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

}  // namespace

ShowImageView::ShowImageView(QWidget* parent) : QWidget(parent) {
    initData();
    initView();
}

ShowImageView::~ShowImageView() {
    velmora::NotificationCenter::defaultCenter().removeObserver(this);
    DestroyImageFilter(m_imageFilterHandle);
    DestroyImageFilter(m_imageFilterHandleForeground);
}

void ShowImageView::initData() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_backgroundColor = QColor();
    m_showImage = QImage();
    m_ciimageForeground = m_filterciImageForeground = nullptr;
    m_cgFilterImageForeground = QImage();
    m_ciimage = m_filterCiimage = nullptr;
    m_cgFilterImage = QImage();
    m_nCurrentBackgroundFilterIndex = m_nCurrentForegroundFilterIndex = -1;
    m_scribbleView = nullptr;
    m_imageSize = QSizeF();
    m_imageRect = QRectF();
    m_imageFilterHandle = m_imageFilterHandleForeground = nullptr;
    m_bRefreshing = false;
    m_nCutAlgorithm = 0;
    m_nBackgroundMode = BackgroundInitial;
    m_arrForegroundFiltersInfo.clear();
    m_arrBackgroundFiltersInfo.clear();
}

void ShowImageView::initView() {
    setAttribute(Qt::WA_TranslucentBackground);

    // Cut-algorithm selector (first mode only).
    m_viewCutAlgorithm = new ControlPanel(this);
    auto* selector = new QHBoxLayout(m_viewCutAlgorithm);
    selector->setContentsMargins(4, 4, 4, 4);
    for (int tag : {501, 502}) {
        QPushButton* button = makeButton(m_viewCutAlgorithm, tag == 501 ? tr("GrabCut") : tr("OneCut"));
        button->setObjectName(QStringLiteral("cutAlgorithm%1").arg(tag));
        button->setProperty("tag", tag);
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, tag] { onCutAlgorithmSwitch(tag); });
        selector->addWidget(button);
    }
    m_viewCutAlgorithm->adjustSize();
    setCutUIImage();

    // Control strip: backgrounds, then the background and cut-out filters.
    m_controlStrip = new ControlPanel(this);
    m_controlStrip->setObjectName(QStringLiteral("resultControls"));
    m_controlStrip->setAutoFillBackground(true);
    QPalette palette = m_controlStrip->palette();
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x30));
    palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    m_controlStrip->setPalette(palette);
    auto* rows = new QVBoxLayout(m_controlStrip);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);

    auto* backgroundRow = new QHBoxLayout;
    struct Action { const char* name; const char* text; void (ShowImageView::*slot)(); };
    const Action actions[] = {
        {"transparentBackground", "Transparent", &ShowImageView::onTransparentBackground},
        {"colorBackground", "Colour...", &ShowImageView::onColorBackground},
        {"originalBackground", "Photo", &ShowImageView::onImageBackground},
        {"imageBackground", "Image...", &ShowImageView::onDragedBackgroundPhoto},
    };
    for (const Action& a : actions) {
        QPushButton* button = makeButton(m_controlStrip, tr(a.text));
        button->setObjectName(QString::fromLatin1(a.name));
        connect(button, &QPushButton::clicked, this, a.slot);
        backgroundRow->addWidget(button);
    }
    m_filterPopBtn = new QComboBox(m_controlStrip);
    m_filterParaPopBtn = new QComboBox(m_controlStrip);
    m_sliderFilter = new ResultFloatSlider(m_controlStrip);
    backgroundRow->addWidget(new QLabel(tr("Background:"), m_controlStrip));
    backgroundRow->addWidget(m_filterPopBtn);
    backgroundRow->addWidget(m_filterParaPopBtn);
    backgroundRow->addWidget(m_sliderFilter, 1);
    rows->addLayout(backgroundRow);

    auto* foregroundRow = new QHBoxLayout;
    m_filterPopBtnForeground = new QComboBox(m_controlStrip);
    m_filterParaPopBtnForeground = new QComboBox(m_controlStrip);
    m_sliderFilterForeground = new ResultFloatSlider(m_controlStrip);
    foregroundRow->addWidget(new QLabel(tr("Cut-out:"), m_controlStrip));
    foregroundRow->addWidget(m_filterPopBtnForeground);
    foregroundRow->addWidget(m_filterParaPopBtnForeground);
    foregroundRow->addWidget(m_sliderFilterForeground, 1);
    rows->addLayout(foregroundRow);

    m_filterPopBtn->setObjectName(QStringLiteral("filterPopBtn"));
    m_filterParaPopBtn->setObjectName(QStringLiteral("filterParaPopBtn"));
    m_sliderFilter->setObjectName(QStringLiteral("sliderFilter"));
    m_filterPopBtnForeground->setObjectName(QStringLiteral("filterPopBtnForeground"));
    m_filterParaPopBtnForeground->setObjectName(QStringLiteral("filterParaPopBtnForeground"));
    m_sliderFilterForeground->setObjectName(QStringLiteral("sliderFilterForeground"));
    // The parameter popups are refilled with each filter's names, which are
    // longer than the ones they first show.
    m_filterParaPopBtn->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_filterParaPopBtnForeground->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // Popups: "Null", then the catalogue by display name.
    for (QComboBox* popup : {m_filterPopBtn, m_filterPopBtnForeground}) {
        popup->addItem(tr("Null"));
        for (int i = 0; i < GetFiltersCount(); ++i)
            popup->addItem(QString::fromUtf8(GetFilterName(i)));
    }
    m_filterPopBtn->setCurrentIndex(1);
    m_filterPopBtn->setEnabled(false);
    for (int j = 0; j < GetFilterParaCount(0); ++j)
        m_filterParaPopBtn->addItem(QString::fromUtf8(GetFilterParamName(0, j)));
    m_filterParaPopBtn->setCurrentIndex(0);
    m_filterParaPopBtn->setEnabled(false);
    m_sliderFilter->setMinValue(GetFilterParamMin(0, 0));
    m_sliderFilter->setMaxValue(GetFilterParamMax(0, 0));
    m_sliderFilter->setFloatValue(GetFilterParamDefault(0, 0));
    m_sliderFilter->setEnabled(false);
    m_filterPopBtnForeground->setCurrentIndex(0);
    m_filterPopBtnForeground->setEnabled(false);
    m_filterParaPopBtnForeground->setEnabled(false);
    m_sliderFilterForeground->setEnabled(false);

    // User changes only; a slider applies when released, or at once for a
    // step made without dragging (keys, page clicks).
    connect(m_filterPopBtn, &QComboBox::activated, this, [this] { onFilter(); });
    connect(m_filterParaPopBtn, &QComboBox::activated, this, [this] { onFilterPara(); });
    connect(m_filterPopBtnForeground, &QComboBox::activated, this, [this] { onForegroundFilter(); });
    connect(m_filterParaPopBtnForeground, &QComboBox::activated, this, [this] { onForegroundFilterPara(); });
    for (ResultFloatSlider* slider : {m_sliderFilter, m_sliderFilterForeground}) {
        const bool background = slider == m_sliderFilter;
        auto apply = [this, background] { background ? onFilterSlider() : onForegroundFilterSlider(); };
        connect(slider, &QSlider::sliderReleased, this, apply);
        connect(slider, &QSlider::actionTriggered, this, [this, slider, apply](int action) {
            if (action != QAbstractSlider::SliderMove && !slider->isSliderDown())
                QTimer::singleShot(0, this, apply);  // after the step has moved the value
        });
    }

    velmora::NotificationCenter::defaultCenter().addObserver(
        this, kSetBackgroundImage, nullptr,
        [this](const velmora::Notification& n) { setBackgroundImage(n); });
    layoutControls();
}

void ShowImageView::layoutControls() {
    if (m_controlStrip->parentWidget() == this)
        m_controlStrip->setGeometry(0, std::max(0, height() - kControlStripHeight), width(), kControlStripHeight);
    m_viewCutAlgorithm->move(std::max(0, width() - m_viewCutAlgorithm->width()), 0);
}

void ShowImageView::placeControlsIn(QWidget* host) {
    if (!host || host == this)
        return;
    m_controlStrip->setParent(host);
    m_controlStrip->show();
}

int ShowImageView::controlsOverlap() const {
    return m_controlStrip->parentWidget() == this ? std::min(height(), int(kControlStripHeight)) : 0;
}

void ShowImageView::resizeEvent(QResizeEvent*) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_viewSize = QSizeF(size());
    }
    layoutControls();
}

// --- Set-up ------------------------------------------------------------------

void ShowImageView::setScribbleView(ScribbleSurfaceLink* scribbleView) { m_scribbleView = scribbleView; }

void ShowImageView::setImageSize(QSizeF size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_imageSize = size;
}

void ShowImageView::addTrackingArea() {
    if (!m_viewCutAlgorithm) {
        m_trackingAreaRect = QRectF();
        return;
    }
    const QRect f = m_viewCutAlgorithm->geometry();
    m_trackingAreaRect = QRectF(f.x(), height() - f.y() - f.height(), f.width(), f.height());
}

QPushButton* ShowImageView::cutAlgorithmButton(int tag) const {
    return m_viewCutAlgorithm->findChild<QPushButton*>(QStringLiteral("cutAlgorithm%1").arg(tag));
}

// --- Display -------------------------------------------------------------------

void ShowImageView::setImage(const QImage& image) {
    // Everything heavy happens on the caller's thread; the drawing side then
    // gets the complete new set at once.
    QImage shown;
    std::shared_ptr<const CIImage> input;
    if (!image.isNull()) {
        shown = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        input = CIImageFromQImage(shown);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_showImage = shown;
        m_ciimageForeground = input;
        m_filterciImageForeground = input;
        // The old filtered picture belongs to the old foreground.
        m_cgFilterImageForeground = QImage();
        m_bForegroundFilterShown = false;
    }
    QMetaObject::invokeMethod(this, [this] { refreshFilterUI(); }, Qt::QueuedConnection);
}

void ShowImageView::setNeedsDisplay() {
    if (onMainThread(this))
        update();
    else
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

void ShowImageView::refresh() {
    if (m_bRefreshing)
        return;
    m_bRefreshing = true;
    update();
}

void ShowImageView::changeImageRect(const QRectF& rect) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_imageRect = rect;
    }
    QTimer::singleShot(200, this, [this] { refresh(); });
}

void ShowImageView::changebgImageOffset(QSizeF delta) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scaleBgImageRect.translate(delta.width(), delta.height());
}

QRectF ShowImageView::toQt(const QRectF& rect) const {
    return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height());
}

void ShowImageView::paintEvent(QPaintEvent*) {
    QImage foreground, background;
    QRectF imageRect, backgroundRect;
    QColor color;
    int mode = BackgroundInitial;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_showImage.isNull())
            return;  // nothing at all without a foreground
        // While a chosen background is read, the one before stays: its
        // pixels are the ones still held.
        mode = m_bBackgroundReadPending ? m_nSettledBackgroundMode : m_nBackgroundMode.load();
        foreground = m_bForegroundFilterShown && !m_cgFilterImageForeground.isNull() ? m_cgFilterImageForeground
                                                                                      : m_showImage;
        background = m_cgFilterImage;
        imageRect = m_imageRect;
        backgroundRect = m_scaleBgImageRect;
        color = m_backgroundColor;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (mode == BackgroundOriginal || mode == BackgroundImageFile) {
        if (!background.isNull())
            painter.drawImage(toQt(backgroundRect), background);
    } else if (mode == BackgroundColor) {
        painter.fillRect(toQt(imageRect), color);
    } else {
        // Grey squares of 10 anchored to the view: (x / 10 + y / 10) odd,
        // clipped at the rectangle's right and top edges.
        const QColor grey = QColor::fromRgbF(0.859f, 0.859f, 0.859f, 1.0f);
        const double top = imageRect.y() + imageRect.height(), right = imageRect.x() + imageRect.width();
        for (int y = int(imageRect.y()); y < top; y += 10) {
            for (int x = int(imageRect.x()); x < right; x += 10) {
                if (((y / 10) + (x / 10)) % 2 == 0)
                    continue;
                const int w = x + 10 > right ? int(right - x) : 10;
                const int h = y + 10 > top ? int(top - y) : 10;
                painter.fillRect(toQt(QRectF(x, y, w, h)), grey);
            }
        }
    }
    painter.drawImage(toQt(imageRect), foreground);
    m_bRefreshing = false;
}

// --- Cut-algorithm selector ----------------------------------------------------

void ShowImageView::onCutAlgorithmSwitch(int senderTag) {
    if (!m_scribbleView || !(m_scribbleView->getCanvasScale() > 0))
        return;
    m_nCutAlgorithm = senderTag - kCutAlgorithmButtonTag;
    setCutUIImage();
    velmora::NotificationCenter::defaultCenter().post(kChangeTrimap);
}

void ShowImageView::setImageCutAlgorithm(int algorithm) {
    m_nCutAlgorithm = algorithm;
    setCutUIImage();
}

void ShowImageView::setCutUIImage() {
    const int algorithm = m_nCutAlgorithm;
    struct Look { int tag; const char* normal; const char* active; int algorithm; };
    for (const Look& l : {Look{501, "mat-v1.png", "mat-v1-a.png", 1}, Look{502, "mat-v2.png", "mat-v2-a.png", 2}}) {
        QPushButton* button = cutAlgorithmButton(l.tag);
        if (!button)
            continue;
        const bool selected = algorithm == l.algorithm;
        const QImage picture = bundleImage(QString::fromLatin1(selected ? l.active : l.normal));
        if (!picture.isNull()) {
            // The picture carries the label: text beside it would not fit.
            if (!button->text().isEmpty()) {
                button->setToolTip(button->text());
                button->setText(QString());
            }
            button->setIcon(QIcon(QPixmap::fromImage(picture)));
            button->setIconSize(picture.size());
        }
        button->setChecked(selected);
    }
    if (m_viewCutAlgorithm) {
        m_viewCutAlgorithm->adjustSize();
        m_viewCutAlgorithm->move(std::max(0, width() - m_viewCutAlgorithm->width()), 0);
    }
}

void ShowImageView::hideCutAlgorithm(bool hide) {
    if (m_viewCutAlgorithm)
        m_viewCutAlgorithm->setVisible(!hide);
}

// --- Backgrounds ---------------------------------------------------------------

void ShowImageView::setBackgroundControlsEnabled(bool enabled) {
    m_filterPopBtn->setEnabled(enabled);
    m_filterParaPopBtn->setEnabled(enabled);
    m_sliderFilter->setEnabled(enabled);
}

void ShowImageView::onTransparentBackground() {
    const int mode = m_nBackgroundMode;
    if (mode == BackgroundTransparent)
        return;
    if (mode == BackgroundOriginal || mode == BackgroundImageFile)
        setBackgroundControlsEnabled(false);
    dropBackgroundRead(BackgroundTransparent);
    update();
}

void ShowImageView::onColorBackground() {
    if (!m_colorDialog) {
        m_colorDialog = new QColorDialog(this);
        m_colorDialog->setOption(QColorDialog::ShowAlphaChannel, true);
        m_colorDialog->setOption(QColorDialog::NoButtons, true);
        connect(m_colorDialog, &QColorDialog::currentColorChanged, this,
                [this](const QColor& color) { changeColor(color); });
    }
    m_colorDialog->show();
    m_colorDialog->raise();
}

void ShowImageView::changeColor(const QColor& color) {
    setBackgroundColor(color.toRgb());
    const int mode = m_nBackgroundMode;
    if (mode == BackgroundOriginal || mode == BackgroundImageFile)
        setBackgroundControlsEnabled(false);
    dropBackgroundRead(BackgroundColor);
    update();
}

void ShowImageView::onImageBackground() {
    if (m_nBackgroundMode == BackgroundOriginal)
        return;
    if (!m_scribbleView || m_scribbleView->getImageFilePath().isEmpty())
        return;
    const QString original = m_scribbleView->imageFileOriginalPath();
    askBackgroundRead(BackgroundOriginal, original.isEmpty() ? m_scribbleView->getImageFilePath() : original, 50,
                      m_scribbleView->photoFiles());
}

void ShowImageView::onDragedBackgroundPhoto() {
    // Any file may be chosen: what it is, the reader tells.
    const QString path = velmora::DialogProvider::current().openFile(
        this, tr("Choose a Background Image"), {cocos2d::ccImageNameFilter(), cocos2d::ccAllFilesNameFilter()});
    if (!path.isEmpty())
        setBackgroundImageFile(path);
}

void ShowImageView::setBackgroundImage(const velmora::Notification& notification) {
    const QStringList files = notification.userInfo.value(QStringLiteral("fileNames")).toStringList();
    if (!files.isEmpty())
        setBackgroundImageFile(files.first());
}

bool ShowImageView::checkDragedImage() {
    if (m_scribbleView && m_scribbleView->getCanvasScale() > 0)
        return true;
    showAlert(QString(), QStringLiteral("Drag-and-drop your image into Velmora."));
    return false;
}

void ShowImageView::setBackgroundImageFile(const QString& path) {
    if (!checkDragedImage())
        return;
    // Nothing is looked at here, not even the name: the reader reads the
    // file by its content, on a slow disk or at a hundred megapixels as
    // readily, and what it could not read (a missing file, a folder, another
    // format) is told when its answer comes.
    askBackgroundRead(BackgroundImageFile, path, 100);
}

void ShowImageView::askBackgroundRead(int mode, const QString& path, int delayMs, std::shared_ptr<const void> files) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bBackgroundReadPending) {
            m_nSettledBackgroundMode = m_nBackgroundMode;
            m_sSettledBackgroundPath = m_sBackgroundPath;
        }
        // Until it is read, what a save would take is the background before:
        // Save and Copy wait (isReadingBackground).
        m_bBackgroundReadPending = true;
        m_nBackgroundMode = mode;
        m_sBackgroundPath = path;
    }
    postStatus(QStringLiteral("Background Image is being imported."));
    const unsigned request = ++m_nBackgroundRequest;
    // A chosen image is the user's file: it is read through a copy of our
    // own. The photo's files are the import's own copies already.
    const bool copyFirst = mode == BackgroundImageFile;
    QTimer::singleShot(delayMs, this, [this, path, request, files, copyFirst] {
        if (request == m_nBackgroundRequest)
            dealOpenBgImage(path, files, copyFirst);
    });
}

bool ShowImageView::isReadingBackground() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bBackgroundReadPending;
}

void ShowImageView::dropBackgroundRead(int mode) {
    ++m_nBackgroundRequest;
    m_backgroundReader.stop();
    bool wasPending = false;
    std::shared_ptr<const void> shownFiles;  // let go of outside the lock: a copy's folder goes with them
    {
        // The new mode with the end of the wait: a save never sees the one
        // without the other.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nBackgroundMode = mode;
        wasPending = std::exchange(m_bBackgroundReadPending, false);
        m_sBackgroundFile.clear();
        shownFiles = std::move(m_backgroundFiles);
    }
    if (wasPending)
        postStatus(QString());  // nothing is being imported any more
}

void ShowImageView::dealOpenBgImage(const QString& path, std::shared_ptr<const void> files, bool copyFirst) {
    // A full-size photo takes seconds to read: it is read and reduced off the
    // main thread while the status says so, and a newer background replaces
    // a read still running without waiting for it.
    const unsigned request = m_nBackgroundRequest;
    auto done = [this, request](const BackgroundImageReader::Result& read) {
        QMetaObject::invokeMethod(
            this, [this, request, read] { showBackgroundFile(read, request != m_nBackgroundRequest); },
            Qt::QueuedConnection);
    };
    if (copyFirst)
        m_backgroundReader.readCopy(path, done);
    else
        m_backgroundReader.read(path, std::move(files), done);
}

void ShowImageView::endBackgroundReads() {
    ++m_nBackgroundRequest;  // an answer already on its way is not shown
    m_backgroundReader.end();
}

void ShowImageView::showBackgroundFile(const BackgroundImageReader::Result& read, bool replaced) {
    if (replaced)
        return;  // a newer background is on its way, or another was chosen
    const std::shared_ptr<const CIImage>& source = read.source;
    const QSize fileSize = read.fileSize;
    const int asked = m_nBackgroundMode;
    // A chosen file cut short would be saved with the decoder's grey for its
    // missing part: it is refused. The photo's own file was told at import.
    const bool incomplete = asked == BackgroundImageFile && read.incomplete;
    if (!source || fileSize.isEmpty() || incomplete) {
        // The background before comes back whole, and a chosen file that
        // could not be read says so.
        QString chosen;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            chosen = m_sBackgroundPath;
            m_nBackgroundMode = m_nSettledBackgroundMode;
            m_sBackgroundPath = m_sSettledBackgroundPath;
            m_bBackgroundReadPending = false;
        }
        postStatus(QString());  // nothing is being imported any more
        update();
        if (incomplete)
            showAlert(QStringLiteral("Attention"),
                      incompletePictureText(QFileInfo(chosen).fileName()) +
                          QStringLiteral(" It is not used: the background stays as it was."));
        else if (asked == BackgroundImageFile)
            showAlert(QStringLiteral("Attention"),
                      photoImportErrorText(read.error == kPhotoOk ? kPhotoUnreadable : read.error, read.why));
        return;
    }
    // Fit the file into the view, keeping its aspect, and centre it.
    int w = fileSize.width(), h = fileSize.height();
    const double fw = width(), fh = height();
    if (double(float(w) / float(h)) > fw / fh) {
        h = int(h * fw / w);
        w = int(fw);
    } else {
        w = int(w * fh / h);
        h = int(fh);
    }
    const QRectF destination(fw * 0.5 - (w / 2), fh * 0.5 - (h / 2), w, h);
    m_nBackgroundFileWidth = fileSize.width();
    setImageBackground(source, QRectF(0, 0, source->width(), source->height()), destination);
    std::shared_ptr<const void> before = read.files;
    {
        // Shown whole (pixels, places, filter records, the file they came
        // from): saves may take it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sBackgroundFile = read.file;
        m_backgroundFiles.swap(before);
        m_bBackgroundReadPending = false;
    }
    before.reset();  // the background before lets go of its files outside the lock
    postStatus(QString());
}

void ShowImageView::showAlert(const QString& title, const QString& text) {
    // A sheet's title is its message text; the window title stays empty.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), title, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("resultAlert"));
    box->setInformativeText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// --- Input forwarding ------------------------------------------------------------

void ShowImageView::forwardMouseEvent(QMouseEvent* event) {
    QWidget* surface = m_scribbleView ? m_scribbleView->surfaceWidget() : nullptr;
    if (!surface)
        return;
    // The same point, bottom-left based, read as a point of the surface.
    const QPointF local = event->position();
    const QPointF there(local.x(), surface->height() - (height() - local.y()));
    QMouseEvent forwarded(event->type(), there, surface->mapToGlobal(there), event->button(), event->buttons(),
                          event->modifiers());
    forwarded.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(surface, &forwarded);
}

void ShowImageView::mousePressEvent(QMouseEvent* event) { forwardMouseEvent(event); }
void ShowImageView::mouseMoveEvent(QMouseEvent* event) { forwardMouseEvent(event); }
void ShowImageView::mouseReleaseEvent(QMouseEvent* event) { forwardMouseEvent(event); }

void ShowImageView::wheelEvent(QWheelEvent* event) {
    QWidget* surface = m_scribbleView ? m_scribbleView->surfaceWidget() : nullptr;
    if (!surface)
        return;
    std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(surface, copy.get());
}

// --- State -------------------------------------------------------------------------

bool ShowImageView::hasForeground() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_showImage.isNull();
}

QImage ShowImageView::showImage() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_showImage;
}

QImage ShowImageView::filteredForeground() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cgFilterImageForeground;
}

QImage ShowImageView::filteredBackground() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cgFilterImage;
}

QColor ShowImageView::backgroundColor() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_backgroundColor;
}

void ShowImageView::setBackgroundColor(const QColor& color) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_backgroundColor = color;
}

QString ShowImageView::backgroundPath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sBackgroundPath;
}

QString ShowImageView::backgroundFile() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sBackgroundFile;
}

QSizeF ShowImageView::imageSize() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageSize;
}

QRectF ShowImageView::imageRect() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageRect;
}

QRectF ShowImageView::bgImageRect() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bgImageRect;
}

QRectF ShowImageView::scaleBgImageRect() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scaleBgImageRect;
}

FilterRecords ShowImageView::backgroundFiltersInfo() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_arrBackgroundFiltersInfo;
}

FilterRecords ShowImageView::foregroundFiltersInfo() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_arrForegroundFiltersInfo;
}
