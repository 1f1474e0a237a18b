// Building the workspace view: the tool bar, the surface and result views,
// the help panels shown until a photo is opened, the status line and the
// notifications the view observes.
#include "CorvaneView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>

#include "ClickThroughViews.h"
#include "DragDropImageView.h"
#include "ElidedLabel.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "RectangleMarkerView.h"
#include "ResultExport.h"
#include "ResultFloatSlider.h"
#include "ScribbleView.h"
#include "Settings.h"
#include "ShowImageView.h"
#include "VXToolBarBaseView.h"
#include "WorkspaceNotifications.h"
#include "WorkspaceResources.h"

using namespace workspace_notifications;

namespace {

constexpr int kStatusLineHeight = 30;
constexpr int kRadiusTag = 50;

// Draws the status line's background once: square top corners, rounded
// (radius 4) bottom corners, light grey.
QPixmap statusBackground(int w, int h) {
    QImage image(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Built in y-up coordinates as the line is specified, then flipped.
    p.translate(0, h);
    p.scale(1, -1);
    QPainterPath path;
    path.moveTo(0, 4);
    path.lineTo(0, h);
    path.lineTo(w, h);
    path.lineTo(w, 4);
    path.arcTo(QRectF(w - 8, 0, 8, 8), 0, 90);
    path.lineTo(4, 0);
    path.arcTo(QRectF(0, 0, 8, 8), 90, 90);
    path.closeSubpath();
    p.fillPath(path, QColor::fromRgbF(0.8667f, 0.8667f, 0.8667f, 1.0f));
    return QPixmap::fromImage(image);
}

}  // namespace

CorvaneView::CorvaneView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    initData();
    initView();
}

CorvaneView::~CorvaneView() {
    velmora::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_scribbleView) m_scribbleView->setHistoryObserver(nullptr);
    m_alive.reset();
    for (QAction* action : m_menuActions) delete action;
    for (const QPointer<QMenu>& menu : m_menus) delete menu.data();
    releaseSaveProcessWindow();
    // The surface's folder goes with it, the photo's copies included: a
    // "Photo" background still being read from them ends first.
    if (m_showImageView)
        m_showImageView->endBackgroundReads();
    // The surface's worker may still post; it is joined before the labels go.
    delete m_scribbleView;
    m_scribbleView = nullptr;
}

void CorvaneView::initData() {
    m_accessoryView = nullptr;
    m_LKContext = nullptr;
    m_fScale = 1;
    m_pluginID = 0;
    m_pParentWindow = nullptr;
    m_sSampleFilePath.clear();
}

void CorvaneView::later(int delayMs, std::function<void()> fn) {
    std::weak_ptr<int> alive = m_alive;
    velmora::runOnMainThreadAfter(delayMs, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void CorvaneView::initView() {
    // The surface lies under the marker; the photo's drop view and the help
    // panel lie over the surface until a photo is open.
    m_scribbleView = new ScribbleView(this);
    m_rectangleMarkerView = new RectangleMarkerView(this);
    m_rectangleMarkerView->hide();
    // The GL view draws the canvas under the whole window; the result view
    // lies on a page of its own so nothing of the photo shows through it.
    m_resultPage = new MyViewIgnoreEvents(this);
    m_resultPage->setAttribute(Qt::WA_StyledBackground);
    m_resultPage->setStyleSheet(QStringLiteral("background: white;"));
    m_showImageView = new ShowImageView(this);
    // Its background and filter controls get a row of their own below it.
    m_showImageView->placeControlsIn(this);
    m_scribbleView->setShowImageView(m_showImageView);
    m_scribbleView->setRectangleMarkerView(m_rectangleMarkerView);
    m_scribbleView->setHistoryObserver([this] { updateCommandStates(); });
    m_showImageView->setScribbleView(m_scribbleView);
    m_rectangleMarkerView->setScribbleView(m_scribbleView);

    // The hints lie on the canvas's white: dark text, the drop picture above
    // the text, not over it.
    auto helpPanel = [this](const QString& text) {
        auto* panel = new MyViewIgnoreEvents(this);
        auto* layout = new QVBoxLayout(panel);
        auto* label = new MyLabelIgnoreEvents(text, panel);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: #3c3f43; font-size: 15px;"));
        layout->addStretch(1);
        layout->addWidget(label);
        layout->addStretch(1);
        return panel;
    };
    m_helpLeftView = helpPanel(QStringLiteral(
        "Open a photo to start: drop it here, press Ctrl+O, paste it with Ctrl+V or pick a sample.\n\n"
        "Then frame the object with the rectangle and mark it green, the rest red."));
    m_helpRightView = helpPanel(QStringLiteral("The cut-out appears here, over the background you choose."));
    m_imageViewLeftBg = new MyImageViewIgnoreEvents(m_helpLeftView);
    m_imageViewLeftBg->setImage(myLibraryImageNamed(QStringLiteral("mat-drop.png")));
    static_cast<QVBoxLayout*>(m_helpLeftView->layout())->insertWidget(1, m_imageViewLeftBg);

    // Drops are routed by this view to the drop view under the pointer, so
    // the drop views never take a click from the surface or the result view.
    m_dragDropView = new DragDropImageView(this);
    m_dragDropBgView = new DragDropBackgroundImageView(this);
    for (QWidget* drop : {static_cast<QWidget*>(m_dragDropView), static_cast<QWidget*>(m_dragDropBgView)})
        drop->setAttribute(Qt::WA_TransparentForMouseEvents);

    buildToolBar();
    buildStatusLine();
    buildAccessoryView();

    // 1. Empty texts, title and version.
    m_zoomLabel->clear();
    m_infoLabel->clear();
    m_statusInfoLabel->setFullText(QString());
    setTitleLine(workspaceBundleName());
    m_versionLabel->setText(QStringLiteral("v%1").arg(workspaceBundleVersion()));
    m_statusProgress->hide();
    m_sliderZoom->hide();
    m_zoomLabel->hide();
    m_imageViewCheckKnnMating->hide();
    m_btnCheckKnnMating->hide();
    m_moveRectangleBtn->hide();

    auto& center = velmora::NotificationCenter::defaultCenter();
    center.addObserver(this, kOpenImage, nullptr, [this](const velmora::Notification& n) {
        openImage(n.userInfo.value(QStringLiteral("fileNames")).toStringList());
    });
    center.addObserver(this, kSetZoom, nullptr, [this](const velmora::Notification&) { setZoomLabel(); });
    center.addObserver(this, kRefreshInfoStatus, nullptr, [this](const velmora::Notification& n) {
        refreshInfoStatus(n.userInfo.value(kNotificationObjectKey).toString());
    });
    center.addObserver(this, kSaveOriginalImage, nullptr, [this](const velmora::Notification& n) {
        if (n.object == m_scribbleView) saveOriginalImage(n.userInfo.value(QStringLiteral("error")).toString());
    });
    center.addObserver(this, kSaveOriginalImageProgress, nullptr, [this](const velmora::Notification& n) {
        if (n.object == this)
            saveOriginalImageProgress(SavePhase(n.userInfo.value(QStringLiteral("phase")).toInt()),
                                      n.userInfo.value(QStringLiteral("done")).toInt(),
                                      n.userInfo.value(QStringLiteral("total")).toInt());
    });
    center.addObserver(this, kOpenSampelProject, nullptr, [this](const velmora::Notification& n) {
        openSmaples(n.userInfo.value(kNotificationObjectKey).toString());
    });
    // The sample window a second after start-up, unless the user turned it off.
    if (!velmora::settingBool(QStringLiteral("hideSampleWindow"))) later(1000, [this] { onSamples(); });

    updateCommandStates();
    layoutViews();
}

void CorvaneView::buildStatusLine() {
    m_statusLine = new QWidget(this);
    m_statusBgImageView = new MyImageViewIgnoreEvents(m_statusLine);
    m_statusBgImageView->setScaledContents(true);
    auto* layout = new QHBoxLayout(m_statusLine);
    layout->setContentsMargins(8, 2, 8, 2);
    m_statusProgress = new QProgressBar(m_statusLine);
    m_statusProgress->setRange(0, 0);
    m_statusProgress->setMaximumWidth(60);
    m_statusProgress->setTextVisible(false);
    m_infoLabel = new QLabel(m_statusLine);
    m_statusInfoLabel = new ElidedLabel(m_statusLine);
    m_statusInfoLabel->setStyleSheet(QStringLiteral("color: #333;"));
    m_imageViewCheckKnnMating = new MyImageViewIgnoreEvents(m_statusLine);
    m_imageViewCheckKnnMating->setImage(myLibraryImageNamed(QStringLiteral("mat-knn.png")));
    m_btnCheckKnnMating = new QCheckBox(QStringLiteral("KNN matting"), m_statusLine);
    QObject::connect(m_btnCheckKnnMating, &QCheckBox::clicked, this, [this] { onMatteAlgorithm(); });
    m_radiusSlider = new ResultFloatSlider(m_statusLine);
    m_radiusSlider->setProperty("tag", kRadiusTag);
    m_radiusSlider->setMinValue(0.5f);
    m_radiusSlider->setMaxValue(4.0f);
    m_radiusSlider->setFloatValue(2.3f);
    m_radiusSlider->setMaximumWidth(160);
    m_radiusSlider->setToolTip(QStringLiteral("Brush size ([ and ])"));
    QObject::connect(m_radiusSlider, &QSlider::valueChanged, this, [this] { onRadius(); });
    m_versionLabel = new QLabel(m_statusLine);
    m_versionLabel->setStyleSheet(QStringLiteral("color: #555;"));
    layout->addWidget(m_statusProgress);
    layout->addWidget(m_infoLabel);
    layout->addWidget(m_statusInfoLabel, 1);
    layout->addWidget(m_imageViewCheckKnnMating);
    layout->addWidget(m_btnCheckKnnMating);
    layout->addWidget(new QLabel(QStringLiteral("Brush size"), m_statusLine));
    layout->addWidget(m_radiusSlider);
    layout->addWidget(m_versionLabel);
}

void CorvaneView::buildAccessoryView() {
    // The save panel's format chooser: the file dialog proposes the type, the
    // pop-up decides it when the chosen name has no known extension.
    m_accessoryView = new QWidget(this);
    m_accessoryView->setFixedSize(423, 58);
    auto* label = new QLabel(QStringLiteral("Format:"), m_accessoryView);
    label->setGeometry(90, 58 - 20 - 19, 68, 19);
    m_formatPopUp = new QComboBox(m_accessoryView);
    m_formatPopUp->setProperty("tag", 100);
    m_formatPopUp->addItems({"PNG", "JPEG", "BMP", "TIFF", "GIF"});
    m_formatPopUp->setGeometry(167, 58 - 18 - 21, 173, 21);
    QObject::connect(m_formatPopUp, &QComboBox::activated, this, [this] { changeFileFormat(); });
    m_accessoryView->hide();
}

void CorvaneView::layoutViews() {
    const int w = width();
    const int top = layoutToolBar(w);
    // The surface and the result view are the same size, so a point of one
    // is the same point of the other; the result's controls lie below both.
    const int strip = ShowImageView::kControlStripHeight;
    const int h = std::max(0, height() - kStatusLineHeight - strip - top);
    const int half = w / 2;
    for (QWidget* left : {static_cast<QWidget*>(m_scribbleView), static_cast<QWidget*>(m_rectangleMarkerView),
                          static_cast<QWidget*>(m_helpLeftView), static_cast<QWidget*>(m_dragDropView)})
        left->setGeometry(0, top, half, h);
    for (QWidget* right : {static_cast<QWidget*>(m_resultPage), static_cast<QWidget*>(m_showImageView),
                           static_cast<QWidget*>(m_helpRightView), static_cast<QWidget*>(m_dragDropBgView)})
        right->setGeometry(half, top, w - half, h);
    if (m_showImageView->controlStrip()->parentWidget() == this)
        m_showImageView->controlStrip()->setGeometry(0, top + h, w, strip);
    m_statusLine->setGeometry(0, top + h + strip, w, kStatusLineHeight);
    m_statusBgImageView->setGeometry(0, 0, w, kStatusLineHeight);
    m_statusBgImageView->setPixmap(statusBackground(w, kStatusLineHeight));
    m_statusBgImageView->lower();
    m_resultPage->stackUnder(m_showImageView);
    m_helpLeftView->raise();
    m_helpRightView->raise();
}

int CorvaneView::layoutToolBar(int w) {
    constexpr int kMargin = 10, kGap = 8, kPadding = 6, kRowGap = 4;
    QSize sizes[kToolGroups];
    int rowHeight = 0, all = 0;
    for (int i = 0; i < kToolGroups; ++i) {
        m_toolGroups[i]->ensurePolished();
        sizes[i] = m_toolGroups[i]->sizeHint();
        rowHeight = std::max(rowHeight, sizes[i].height());
        all += sizes[i].width() + kGap;
    }
    m_labelWindowTitle->ensurePolished();
    const QFontMetrics metrics(m_labelWindowTitle->font());
    const int titleWidth = metrics.horizontalAdvance(m_sTitleLine) + 4;
    const bool oneRow = kMargin + all + titleWidth + kMargin <= w;
    int x = kMargin;  // where the first row's tools end
    for (int i = 0; i < kToolGroups; ++i) {
        if (!oneRow && i == kToolGroups - 1) {
            m_toolGroups[i]->setGeometry(kMargin, kPadding + rowHeight + kRowGap, sizes[i].width(), rowHeight);
            continue;
        }
        m_toolGroups[i]->setGeometry(x, kPadding, sizes[i].width(), rowHeight);
        x += sizes[i].width() + kGap;
    }
    // The title takes the rest of the first row; a name too long for it is
    // shortened in the middle and shown whole as the tip.
    const int room = std::max(0, w - kMargin - x);
    const QString shown = metrics.elidedText(m_sTitleLine, Qt::ElideMiddle, room);
    m_labelWindowTitle->setText(shown);
    m_labelWindowTitle->setToolTip(shown == m_sTitleLine ? QString() : m_sTitleLine);
    const int shownWidth = std::min(room, metrics.horizontalAdvance(shown) + 4);
    m_labelWindowTitle->setGeometry(w - kMargin - shownWidth, kPadding, shownWidth, rowHeight);
    const int height = kPadding + rowHeight + (oneRow ? 0 : kRowGap + rowHeight) + kPadding;
    m_toolBar->setGeometry(0, 0, w, height);
    return height;
}

void CorvaneView::setTitleLine(const QString& title) {
    m_sTitleLine = title;
    layoutViews();
}

void CorvaneView::resizeEvent(QResizeEvent*) { layoutViews(); }

void CorvaneView::setLKContext(void* context) {
    m_LKContext = context;
    m_scribbleView->setLKContext(context);
    onForegroundBrush(nullptr);
}

void CorvaneView::setPluginID(int id) {
    m_pluginID = id;
    m_scribbleView->setPluginID(id);
}

void CorvaneView::setParentWindow(void* window) {
    m_pParentWindow = window;
    if (auto* host = static_cast<QWidget*>(window)) m_toolBar->setMainWindow(host);
    insertMenus();
}

void CorvaneView::addTrackingArea() { setMouseTracking(true); }

void CorvaneView::updateTrackingArea() { addTrackingArea(); }

void CorvaneView::viewDidResize(QSizeF oldSize, QSizeF newSize) {
    setGeometry(0, 0, static_cast<int>(newSize.width()), static_cast<int>(newSize.height()));
    updateTrackingArea();
    m_scribbleView->resizeScribbleView(
        QSizeF((newSize.width() - oldSize.width()) / 2, newSize.height() - oldSize.height()));
}

// --- Status ----------------------------------------------------------------------

void CorvaneView::refreshInfoStatus(const QString& text) {
    // From the worker too: handed over without waiting.
    std::weak_ptr<int> alive = m_alive;
    velmora::runOnMainThread([this, alive, text] {
        if (!alive.expired()) dealRefreshInfoStatus(text);
    });
}

void CorvaneView::dealRefreshInfoStatus(const QString& text) {
    m_infoLabel->setText(text);
    const bool busy = !text.isEmpty();
    m_statusProgress->setVisible(busy);
    m_infoLabel->setVisible(busy);
    updateCommandStates();
}

QString CorvaneView::infoText() const { return m_infoLabel->isVisible() ? m_infoLabel->text() : QString(); }

QString CorvaneView::modeHint() const { return m_statusInfoLabel->fullText(); }

void CorvaneView::setZoomLabel() {
    const float s = m_scribbleView->getCanvasScale();
    m_zoomLabel->setText(QStringLiteral("%1%").arg(static_cast<int>(100 * s)));
    setZoomRange();
}

// --- Lookups ---------------------------------------------------------------------

QWidget* CorvaneView::viewWithTag(int tag) const {
    // The tool bar first: the marker's right-top handle shares 403 with the
    // eraser's icon.
    if (m_toolBar) {
        for (QWidget* w : m_toolBar->findChildren<QWidget*>()) {
            if (w->property("tag").isValid() && w->property("tag").toInt() == tag) return w;
        }
    }
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->property("tag").isValid() && w->property("tag").toInt() == tag) return w;
    }
    return nullptr;
}

DragDropImageView* CorvaneView::dragDropView() const { return m_dragDropView; }

DragDropBackgroundImageView* CorvaneView::dragDropBgView() const {
    return static_cast<DragDropBackgroundImageView*>(m_dragDropBgView);
}

QString CorvaneView::titleText() const { return m_sTitleLine; }

bool CorvaneView::hasPhoto() const { return m_scribbleView->getCanvasScale() > 0; }

bool CorvaneView::hasPhotoPath() const { return !m_scribbleView->getImageFilePath().isEmpty(); }

bool CorvaneView::helpShown() const { return m_helpLeftView->isVisible(); }

bool CorvaneView::modalWindowOpen() const {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != window();
}

QMessageBox* CorvaneView::showAlert(const QString& title, const QString& text) {
    m_lastAlertText = text;
    auto* alert = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
    return alert;
}
