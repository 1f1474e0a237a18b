/*
 * Turns plain function calls from the canvas and panels into notifications, so that callers need
 * not know who handles them. Tooltip areas are the exception and go straight to the running
 * controller.
 */
#include "WindowServices.h"

#include <QVariant>
#include <QVariantMap>

#include "AppController.h"
#include "NotificationCenter.h"

namespace {

// Without a payload observers get a null object. An empty string is still a valid QVariant, so a
// null title arrives as an empty one.
void post(const char* name, const QVariant& payload = QVariant()) {
    velmora::NotificationCenter::defaultCenter().post(QString::fromLatin1(name),
                                                      payload.isValid() ? &payload : nullptr);
}

// Accepts null, which becomes an empty string.
QString text(const char* s) { return QString::fromUtf8(s ? s : ""); }

}  // namespace

void addMouseTrackingArea(const char* key, float x, float y, float width, float height) {
    QVariantMap area{{"key", text(key)}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
    post(kAddMouseTrackingArea, area);
}

void removeMouseTrackingArea(const char* key) {
    post(kRemoveMouseTrackingArea, QVariantMap{{"key", text(key)}});
}

void setWindowTitle(const char* title) { post(kSetWindowTitle, text(title)); }

void closePanel(int panel) {
    switch (panel) {
    case 0: post(kCloseToolPanel); break;
    case 1: post(kCloseColorPanel); break;
    case 2: post(kCloseLayerPanel); break;
    default: break;
    }
}

void setLumikotState(const char* state) { post(kSetLumikotState, text(state)); }

void importBackgroundImage() { post(kImportBackgroundImage); }

void clearLayer() { post(kClearLayer); }

void alertApplyTransform() { post(kAlertApplyTransform); }

void refreshToolTipArea(int key, int enable, float x, float y, float width, float height, std::string tip) {
    // Does nothing while no controller is running. The controller takes the rectangle first and
    // the key near the end, unlike this function.
    if (AppController* controller = AppController::runningController())
        controller->refreshToolTipArea(x, y, width, height, tip, key, enable != 0);
}
