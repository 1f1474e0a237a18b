#include "CorvaneView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>

#include <memory>

#include "MainThread.h"
#include "NotificationCenter.h"
#include "PhotoImport.h"
#include "RectangleMarkerView.h"
#include "ResultFloatSlider.h"
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "WorkspaceNotifications.h"

using namespace workspace_notifications;

namespace {

constexpr int kStatusLineHeight = 30;
constexpr int kRadiusTag = 50;

}  // namespace

CorvaneView::CorvaneView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);

    m_scribbleView = new ScribbleView(this);
    m_showImageView = new ShowImageView(this);
    m_rectangleMarkerView = new RectangleMarkerView(this);
    m_scribbleView->setShowImageView(m_showImageView);
    m_scribbleView->setRectangleMarkerView(m_rectangleMarkerView);
    m_showImageView->setScribbleView(m_scribbleView);
    m_rectangleMarkerView->setScribbleView(m_scribbleView);

    m_statusLine = new QWidget(this);
    m_statusLine->setAutoFillBackground(true);
    QPalette palette = m_statusLine->palette();
    palette.setColor(QPalette::Window, QColor(0xdd, 0xdd, 0xdd));
    m_statusLine->setPalette(palette);
    auto* layout = new QHBoxLayout(m_statusLine);
    layout->setContentsMargins(8, 2, 8, 2);
    m_statusProgress = new QProgressBar(m_statusLine);
    m_statusProgress->setRange(0, 0);
    m_statusProgress->setMaximumWidth(60);
    m_statusProgress->hide();
    m_infoLabel = new QLabel(m_statusLine);
    m_infoLabel->hide();
    m_radiusSlider = new ResultFloatSlider(m_statusLine);
    m_radiusSlider->setProperty("tag", kRadiusTag);
    m_radiusSlider->setOrientation(Qt::Horizontal);
    m_radiusSlider->setMinValue(0.5f);
    m_radiusSlider->setMaxValue(4.0f);
    m_radiusSlider->setFloatValue(2.3f);
    m_radiusSlider->setMaximumWidth(160);
    QObject::connect(m_radiusSlider, &QSlider::valueChanged, this,
                     [this] { m_scribbleView->changeBrushRadius(m_radiusSlider->floatValue()); });
    layout->addWidget(m_statusProgress);
    layout->addWidget(m_infoLabel, 1);
    layout->addWidget(new QLabel(QStringLiteral("Brush size"), m_statusLine));
    layout->addWidget(m_radiusSlider);

    auto& center = velmora::NotificationCenter::defaultCenter();
    center.addObserver(this, kOpenImage, nullptr, [this](const velmora::Notification& n) {
        const QStringList names = n.userInfo.value("fileNames").toStringList();
        if (!names.isEmpty()) openImage(names.first());
    });
    center.addObserver(this, kRefreshInfoStatus, nullptr, [this](const velmora::Notification& n) {
        refreshInfoStatus(n.userInfo.value(kNotificationObjectKey).toString());
    });
    layoutViews();
}

CorvaneView::~CorvaneView() {
    velmora::NotificationCenter::defaultCenter().removeObserver(this);
    // The surface's worker may still post; it is joined before the labels go.
    delete m_scribbleView;
    m_scribbleView = nullptr;
}

void CorvaneView::setLKContext(void* context) {
    m_LKContext = context;
    m_scribbleView->setLKContext(context);
    onForegroundBrush();
}

void CorvaneView::setPluginID(int id) {
    m_pluginID = id;
    m_scribbleView->setPluginID(id);
}

void CorvaneView::layoutViews() {
    const int h = std::max(0, height() - kStatusLineHeight);
    const int half = width() / 2;
    m_scribbleView->setGeometry(0, 0, half, h);
    m_rectangleMarkerView->setGeometry(0, 0, half, h);
    m_showImageView->setGeometry(half, 0, width() - half, h);
    m_statusLine->setGeometry(0, h, width(), kStatusLineHeight);
}

void CorvaneView::resizeEvent(QResizeEvent*) { layoutViews(); }

void CorvaneView::viewDidResize(QSizeF oldSize, QSizeF newSize) {
    setGeometry(0, 0, static_cast<int>(newSize.width()), static_cast<int>(newSize.height()));
    m_scribbleView->resizeScribbleView(
        QSizeF((newSize.width() - oldSize.width()) / 2, newSize.height() - oldSize.height()));
}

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
}

QString CorvaneView::infoText() const { return m_infoLabel->isVisible() ? m_infoLabel->text() : QString(); }

bool CorvaneView::hasPhoto() const { return m_scribbleView->getCanvasScale() > 0; }

void CorvaneView::openImage(const QString& path) {
    if (!QFileInfo(path).isFile()) return;
    dealRefreshInfoStatus(QStringLiteral("Image is being imported."));
    std::weak_ptr<int> alive = m_alive;
    velmora::runOnMainThreadAfter(100, [this, alive, path] {
        if (!alive.expired()) dealOpenImage(path);
    });
}

int CorvaneView::dealOpenImage(const QString& path) {
    const int result = m_scribbleView->importImage(path);
    dealRefreshInfoStatus(QString());
    if (result != 0) {
        // The current photo and its marks stay as they were.
        m_lastAlertText = photoImportErrorText(result);
        auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Attention"), m_lastAlertText,
                                      QMessageBox::Ok, this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->open();
        return result;
    }
    m_lastAlertText.clear();
    std::weak_ptr<int> alive = m_alive;
    velmora::runOnMainThreadAfter(500, [this, alive] {
        if (alive.expired()) return;
        onRectangle();
        onForegroundBrush();
    });
    return 0;
}

void CorvaneView::onRectangle() {
    velmora::NotificationCenter::defaultCenter().post(kStopCutOutThread, this);
    if (m_scribbleView->getVelmoraMode() == 1) return;
    m_rectangleMarkerView->show();
    m_scribbleView->setVelmoraMode(1);
    m_scribbleView->setMatteAlgorithm(0);
    m_scribbleView->clearScribble();
}

void CorvaneView::onForegroundBrush() {
    if (!hasPhoto() || m_scribbleView->getPaintStatus() == 2) return;
    m_scribbleView->setPaintStatus(2);
    m_scribbleView->changeColor(0x00FF00);
    m_scribbleView->changeBrush("pen_1.bru");
}

void CorvaneView::onBackgroundBrush() {
    if (!hasPhoto() || m_scribbleView->getPaintStatus() == 3) return;
    m_scribbleView->setPaintStatus(3);
    m_scribbleView->changeColor(0x0000FF);
    m_scribbleView->changeBrush("pen_1.bru");
}

void CorvaneView::onEraser() {
    if (!hasPhoto() || m_scribbleView->getPaintStatus() == 4) return;
    m_scribbleView->setPaintStatus(4);
    m_scribbleView->changeBrush("eraser_1.bru");
}
