#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

class MyCustomButton;
class ScribbleView;

// The target rectangle marker laid over the scribble surface: it draws the
// rectangle the cut works in and carries a square handle at each corner
// (tags 401 left top, 402 left bottom, 403 right top, 404 right bottom).
// Dragging a handle resizes the rectangle from the opposite corner; with the
// move tool on, dragging anywhere moves it whole. Otherwise the marker passes
// the mouse to the surface, so scribbles are drawn through it.
//
// The rectangle is kept in the marker's own bottom-left-origin coordinates,
// like the surface's arithmetic; mouse points are window points with a
// bottom-left origin.
class RectangleMarkerView : public QWidget {
public:
    explicit RectangleMarkerView(QWidget* parent = nullptr);
    ~RectangleMarkerView() override;

    void setScribbleView(ScribbleView* view) { m_scribbleView = view; }
    // Stores the rectangle and lays out the handles shortly after.
    void setRectangleRect(const QRectF& rect);
    QRectF getRectangleRect() const { return m_rectangleRect; }
    void setViewsFrame();
    void updateButtonViewsFrame();

    void setCanMove(bool canMove) { m_bCanMove = canMove; }
    bool isCanMove() const { return m_bCanMove; }
    int getResponserViewTag() const { return m_nResponserViewTag; }
    MyCustomButton* handle(int tag) const;

    // "customBtnMouseDown": the handle held (-1 none).
    void customBtnMouseDown(int tag);
    // "moveCustomButton": a handle dragged by (dx, dy) from its press point.
    void changeRectangleRect(float dx, float dy, int tag);

    // Moving the whole rectangle (move tool on); window points, y up.
    void mouseDownAt(QPointF windowPoint);
    void mouseDraggedAt(QPointF windowPoint);
    void mouseUpAt();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initView();
    bool forwardToSurface(QMouseEvent* event);

    ScribbleView* m_scribbleView = nullptr;
    MyCustomButton* m_btnLeftTop = nullptr;
    MyCustomButton* m_btnLeftBottom = nullptr;
    MyCustomButton* m_btnRightTop = nullptr;
    MyCustomButton* m_btnRightBottom = nullptr;
    QRectF m_rectangleRect;
    QRectF m_prevRectangleRect;
    QPointF m_prevPoint;
    int m_nResponserViewTag = -1;
    bool m_bCanMove = false;
};
