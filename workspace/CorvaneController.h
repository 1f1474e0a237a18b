#pragma once

#include <QByteArray>

#include "LumikotPluginBase.h"

class CorvaneView;
class OverLayerWindow;
class QWidget;

// The workspace plug-in instance. Run shows the workspace view in a
// transparent layer over the host window's GL view (made once and kept);
// stop takes it away again. The host window is a QWidget: its content view is
// its central widget when it is a QMainWindow, else the window itself.
class CorvaneController : public LumikotPluginBase {
public:
    CorvaneController();
    ~CorvaneController() override;

    void run() override;
    void stop() override;
    void undo(const void* eventRecord) override;
    void redo(const void* eventRecord) override;
    void play(const void* eventRecord) override;

    int getPluginID() const { return m_pluginID; }
    const char* getPluginVersion() const { return m_sPluginVersion.constData(); }
    const char* getPluginName() const { return "Corvane"; }

    void setHiddenHelpWindow(bool hide);
    bool hideHelpWindow() const { return m_bHideHelpWindow; }
    void windowResized(const void* sender);

    CorvaneView* corvaneView() const { return m_corvaneView; }
    OverLayerWindow* overLayerWindow() const { return m_overLayerWindow; }
    QWidget* hostContentView() const;

private:
    void initData();
    void loadViews();
    void addView();
    void unloadView();

    int m_pluginID = 3;
    QByteArray m_sPluginVersion = "1.0";
    OverLayerWindow* m_overLayerWindow = nullptr;
    CorvaneView* m_corvaneView = nullptr;
    bool m_bHideHelpWindow = false;
};
