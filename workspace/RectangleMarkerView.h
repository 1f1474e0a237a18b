#pragma once

#include <QRectF>
#include <QWidget>

class ScribbleView;

// The target rectangle marker laid over the scribble surface: it draws the
// rectangle the cut works in. The rectangle is kept in the marker's own
// bottom-left-origin coordinates, like the surface's arithmetic. Until the
// marker takes the mouse itself it lets every event through to the surface.
class RectangleMarkerView : public QWidget {
public:
    explicit RectangleMarkerView(QWidget* parent = nullptr);

    void setScribbleView(ScribbleView* view) { m_scribbleView = view; }
    // Stores the rectangle and redraws shortly after (main thread).
    void setRectangleRect(const QRectF& rect);
    QRectF getRectangleRect() const { return m_rectangleRect; }
    void setViewsFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScribbleView* m_scribbleView = nullptr;
    QRectF m_rectangleRect;
};
