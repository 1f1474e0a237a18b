#pragma once

#include <QWidget>

// The transparent layer over the host's GL view in which the workspace's
// views live (a child widget stacked over the GL view, standing in for a
// borderless child window). It never takes the keyboard focus, and the mouse
// and wheel events that its views leave go on to the GL view underneath,
// its next responder.
class OverLayerWindow : public QWidget {
public:
    explicit OverLayerWindow(QWidget* nextResponder);

    QWidget* nextResponder() const { return m_nextResponder; }
    // Sends a copy of event to the GL view, as button when given, at pos (in
    // this widget's coordinates).
    void forwardMouseEvent(QMouseEvent* event, Qt::MouseButton button, QPointF pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* m_nextResponder;
};
