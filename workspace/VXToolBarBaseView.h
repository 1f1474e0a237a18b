#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

// The workspace's tool bar along the top of the window. Dragging it moves
// the main window by the mouse's total displacement since the press (so the
// window never drifts from the pointer) and tells the workspace with
// "VelmoraWindowResize".
class VXToolBarBaseView : public QWidget {
public:
    explicit VXToolBarBaseView(QWidget* parent = nullptr);

    // Screen points of the mouse.
    void mouseDownAt(QPoint screenPoint);
    void mouseDraggedAt(QPoint screenPoint);
    void mouseUpAt();
    bool isDragging() const { return m_bMouseDown; }

    // The window the bar moves; the bar's own window when none is set.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* mainWindow() const;

    bool m_bMouseDown = false;
    QRect m_windowOriginalRect;
    QPoint m_pointOrigin;
    QWidget* m_mainWindow = nullptr;
};
