#pragma once
#include <QMimeData>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <string>

#include "platform/linux/EAGLView.h"

// The main window's content: the engine's GL view plus the shell's input
// bridge. Left mouse becomes engine touches (with the pen's pressure posted
// first while a pen is near), the right mouse and the wheel become engine
// notifications, keys go to the workspace view over the canvas, a single
// dropped file is offered to the application. It also keeps keyed tooltip
// rectangles and tracking areas.
//
// Rectangles and the wheel position are in the view's own coordinates with
// the origin at the bottom left, as their callers compute them.
class CIEAGLView : public cocos2d::EAGLView {
public:
    // In this state the view always shows the arrow cursor.
    static constexpr int kArrowCursorState = 10;

    explicit CIEAGLView(const QRect& frame, QWidget* parent = nullptr);
    ~CIEAGLView() override;

    // Answers a single dropped file: what application:openFile: answers.
    using OpenFileHandler = std::function<bool(const QString& path)>;
    void setOpenFileHandler(OpenFileHandler handler) { m_openFile = std::move(handler); }

    // Whether a drag of these data may be dropped here (as a copy).
    bool draggingEntered(const QMimeData* data) const;
    // A drop: a single file is offered to the application, whose answer
    // this is; anything else is accepted and ignored.
    bool performDragOperation(const QMimeData* data);

    // Adds (enable) or removes the tooltip of the key. A disabled call only
    // removes.
    void refreshTooltipArea(const QRectF& rect, const std::string& text, int key, bool enable);
    // The text of the tooltip whose tag is given; empty when none.
    QString stringForToolTip(int tag) const;
    // The tag of the key's tooltip; 0 when the key has none.
    int toolTipTag(int key) const;

    void addTrackingArea(const QRectF& rect, const QString& key);
    void removeTrackingAreaForKey(const QString& key);
    bool hasTrackingArea(const QString& key) const { return m_trackingAreas.count(key) != 0; }
    // The rectangle of the tracking area the pointer is in; empty when none.
    QRectF mouseEnterRect() const { return m_mouseEnterRect; }

    void setGLViewState(int state) { m_glViewState = state; }
    int glViewState() const { return m_glViewState; }
    // The cursor of the current state: nothing to change in this program.
    void setCursorByState() {}

    bool isEnteringProximity() const { return m_isEnteringProximity; }

    // A Qt position in this widget in the view's own coordinates (y up).
    QPointF viewPoint(const QPointF& widgetPosition) const;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void tabletEvent(QTabletEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct Tooltip {
        QRectF rect;
        std::string text;
        int tag;
    };

    void postTabletPressure();
    void postRightMouse(const char* name, const QPointF& position);
    void trackPointer(const QPointF& viewPosition);
    void mouseEntered(const QRectF& area);
    void mouseExited();
    void cursorUpdate(const QPointF& viewPosition);
    QWidget* workspaceKeyTarget() const;

    bool m_isEnteringProximity = false;
    float m_lastPressure = 0.0f;
    int m_nEventNumber = 0;
    bool m_bForwardingKey = false;
    std::map<QString, QRectF> m_trackingAreas;
    QRectF m_mouseEnterRect;
    std::map<int, Tooltip> m_mapTooltip;
    int m_nLastTooltipTag = 0;
    int m_glViewState = 0;
    OpenFileHandler m_openFile;
};
