#pragma once
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QOpenGLWidget>

namespace velmora::test {

// The one QApplication of a widget test process, made on first use with the
// surface format the application uses (GL 2.1 compatibility, depth 24).
// Widget tests run under Xvfb (scripts/test.sh wraps ctest in xvfb-run).
QApplication& widgetApplication();

// The QApplication of a test that only needs Qt's fonts and painting, not
// windows: on the offscreen platform, so it never waits on the X display.
// A process uses one or the other.
QApplication& guiApplication();

// Shows a widget, waits until it is exposed and its events are processed.
bool showAndWait(QWidget& widget, int timeoutMs = 5000);

// A GL widget that clears itself to one colour: proves that a window, a
// Mesa context and read-back work.
class ClearColorWidget : public QOpenGLWidget {
public:
    explicit ClearColorWidget(QColor color) : m_color(color) {}
    int paints() const { return m_paints; }

protected:
    void paintGL() override;

private:
    QColor m_color;
    int m_paints = 0;
};

}  // namespace velmora::test
