#pragma once

#include <QPointF>
#include <QPushButton>

// A corner handle of the target rectangle marker. A press stops the running
// cut and tells the marker which handle is held ("customBtnMouseDown" with
// the tag); a drag reports its offset from the press point
// ("moveCustomButton"); a release (or "mouseRangeOut") ends the drag and
// asks for a new cut ("changeTrimap"); "mouseRangeOut" ends only the drag of
// the handle held.
class MyCustomButton : public QPushButton {
public:
    explicit MyCustomButton(int tag, QWidget* parent = nullptr);
    ~MyCustomButton() override;

    int tag() const { return m_tag; }
    // Window points with a bottom-left origin.
    void mouseDownAt(QPointF windowPoint);
    void mouseDraggedAt(QPointF windowPoint);
    void mouseUpAt();
    void postChangeTrimp();
    bool isDragging() const { return !m_prePoint.isNull(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_tag;
    QPointF m_prePoint;
};

// A mouse event's window point with a bottom-left origin.
QPointF cocoaWindowPoint(const QWidget* widget, const QPointF& localPoint);
