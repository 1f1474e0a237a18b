#pragma once
#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>

// The application's main window. It asks before closing and reports its
// resizes; the controller supplies both answers. Keys typed into it make it
// the active window when no window is, so that its menus' shortcuts match.
class MainWindow : public QMainWindow {
public:
    MainWindow();

    std::function<bool()> shouldClose;
    std::function<void()> willStartLiveResize;
    std::function<void()> didResize;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // A resize after this long a pause starts a new live resize.
    static constexpr int kLiveResizeGapMs = 500;
    QElapsedTimer m_lastResize;
};
