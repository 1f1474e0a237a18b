#pragma once

#include <QSizeF>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class RectangleMarkerView;
class ResultFloatSlider;
class ScribbleView;
class ShowImageView;

// The workspace's main view: the scribble surface with the target-rectangle
// marker over it, the result view beside it, the brush-radius slider (tag
// 50) and the status line. Opening a photo ("openImage") imports it and
// starts the first mode. The tool bar, menus, cursors, keys and the save and
// sample commands build on this view.
class CorvaneView : public QWidget {
public:
    explicit CorvaneView(QWidget* parent = nullptr);
    ~CorvaneView() override;

    void setLKContext(void* context);
    void setPluginID(int id);
    void setParentWindow(void* window) { m_pParentWindow = window; }
    void addTrackingArea() {}
    void viewDidResize(QSizeF oldSize, QSizeF newSize);

    // Status line: the text goes to the main thread without waiting.
    void refreshInfoStatus(const QString& text);
    void dealRefreshInfoStatus(const QString& text);
    QString infoText() const;

    // Import of a photo; shows the reason when it cannot be opened.
    int dealOpenImage(const QString& path);
    // Tools (need an open photo).
    void onForegroundBrush();
    void onBackgroundBrush();
    void onEraser();
    void onRectangle();

    ScribbleView* scribbleView() const { return m_scribbleView; }
    ShowImageView* showImageView() const { return m_showImageView; }
    RectangleMarkerView* rectangleMarkerView() const { return m_rectangleMarkerView; }
    ResultFloatSlider* radiusSlider() const { return m_radiusSlider; }
    QString lastAlertText() const { return m_lastAlertText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();
    void openImage(const QString& path);
    bool hasPhoto() const;

    ScribbleView* m_scribbleView = nullptr;
    ShowImageView* m_showImageView = nullptr;
    RectangleMarkerView* m_rectangleMarkerView = nullptr;
    ResultFloatSlider* m_radiusSlider = nullptr;
    QLabel* m_infoLabel = nullptr;
    QProgressBar* m_statusProgress = nullptr;
    QWidget* m_statusLine = nullptr;
    void* m_pParentWindow = nullptr;
    void* m_LKContext = nullptr;
    int m_pluginID = 0;
    QString m_lastAlertText;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
