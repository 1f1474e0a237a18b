#include "ShowImageView.h"

#include "CIImage.h"
#include "ResultFloatSlider.h"
#include "ScribbleSurfaceLink.h"

#include <QComboBox>
#include <QPushButton>

struct ShowImageView::Snapshot {};

ShowImageView::ShowImageView(QWidget* parent) : QWidget(parent) {
    initData();
    initView();
}

ShowImageView::~ShowImageView() = default;

void ShowImageView::initData() {}
void ShowImageView::initView() {}
void ShowImageView::layoutControls() {}
void ShowImageView::setScribbleView(ScribbleSurfaceLink* scribbleView) { m_scribbleView = scribbleView; }
void ShowImageView::setImageSize(QSizeF size) { m_imageSize = size; }
void ShowImageView::addTrackingArea() {}
void ShowImageView::setImage(const QImage&) {}
void ShowImageView::setNeedsDisplay() {}
void ShowImageView::refresh() {}
void ShowImageView::changeImageRect(const QRectF& rect) { m_imageRect = rect; }
void ShowImageView::changebgImageOffset(QSizeF) {}
void ShowImageView::onCutAlgorithmSwitch(int) {}
void ShowImageView::setImageCutAlgorithm(int algorithm) { m_nCutAlgorithm = algorithm; }
void ShowImageView::setCutUIImage() {}
void ShowImageView::hideCutAlgorithm(bool) {}
void ShowImageView::onTransparentBackground() {}
void ShowImageView::onColorBackground() {}
void ShowImageView::changeColor(const QColor&) {}
void ShowImageView::onImageBackground() {}
void ShowImageView::onDragedBackgroundPhoto() {}
void ShowImageView::setBackgroundImageFile(const QString&) {}
void ShowImageView::dealOpenBgImage(const QString&) {}
bool ShowImageView::checkDragedImage() { return false; }
void ShowImageView::onFilter() {}
void ShowImageView::onFilterPara() {}
void ShowImageView::onFilterSlider() {}
void ShowImageView::onForegroundFilter() {}
void ShowImageView::onForegroundFilterPara() {}
void ShowImageView::onForegroundFilterSlider() {}
void ShowImageView::refreshFilterUI() {}
void ShowImageView::setImageBackground(std::shared_ptr<const CIImage>, const QRectF&, const QRectF&) {}
SaveOutcome ShowImageView::saveImage(const QString&, QString*) { return SaveOutcome::NothingToSave; }
bool ShowImageView::copyToClipboard() { return false; }
SaveOutcome ShowImageView::saveOriginalImage(const QString&, QString*) { return SaveOutcome::NothingToSave; }
QImage ShowImageView::composeImage() const { return {}; }
bool ShowImageView::hasForeground() const { return false; }
QImage ShowImageView::showImage() const { return {}; }
QImage ShowImageView::filteredForeground() const { return {}; }
QImage ShowImageView::filteredBackground() const { return {}; }
QColor ShowImageView::backgroundColor() const { return m_backgroundColor; }
void ShowImageView::setBackgroundColor(const QColor& color) { m_backgroundColor = color; }
QString ShowImageView::backgroundPath() const { return m_sBackgroundPath; }
QSizeF ShowImageView::imageSize() const { return m_imageSize; }
QRectF ShowImageView::imageRect() const { return m_imageRect; }
QRectF ShowImageView::bgImageRect() const { return m_bgImageRect; }
QRectF ShowImageView::scaleBgImageRect() const { return m_scaleBgImageRect; }
FilterRecords ShowImageView::backgroundFiltersInfo() const { return m_arrBackgroundFiltersInfo; }
FilterRecords ShowImageView::foregroundFiltersInfo() const { return m_arrForegroundFiltersInfo; }
QPushButton* ShowImageView::cutAlgorithmButton(int) const { return nullptr; }
void ShowImageView::paintEvent(QPaintEvent*) {}
void ShowImageView::resizeEvent(QResizeEvent*) {}
void ShowImageView::mousePressEvent(QMouseEvent*) {}
void ShowImageView::mouseMoveEvent(QMouseEvent*) {}
void ShowImageView::mouseReleaseEvent(QMouseEvent*) {}
void ShowImageView::wheelEvent(QWheelEvent*) {}
void ShowImageView::setBackgroundImage(const velmora::Notification&) {}
void ShowImageView::showAlert(const QString&, const QString&) {}
void ShowImageView::forwardMouseEvent(QMouseEvent*) {}
QRectF ShowImageView::toQt(const QRectF& rect) const { return rect; }
