#pragma once
#include <string>

// Window services for the canvas view and the editor's panels. Each posts a
// notification on the platform notification centre whose object is a
// pointer to a QVariant holding the payload (a QVariantMap for the
// dictionaries, a QString otherwise); it lives for the synchronous post only.

inline constexpr char kAddMouseTrackingArea[] = "addMouseTrackingArea";
inline constexpr char kRemoveMouseTrackingArea[] = "removeMouseTrackingArea";
inline constexpr char kSetWindowTitle[] = "setWindowTitle";
inline constexpr char kCloseToolPanel[] = "closeToolPanel";
inline constexpr char kCloseColorPanel[] = "closeColorPanel";
inline constexpr char kCloseLayerPanel[] = "closeLayerPanel";
inline constexpr char kSetLumikotState[] = "setLumikotState";
inline constexpr char kImportBackgroundImage[] = "importBackgroundImage";
inline constexpr char kClearLayer[] = "clearLayer";
inline constexpr char kAlertApplyTransform[] = "alertApplyTransform";

// {"key", "x", "y", "width", "height"}
void addMouseTrackingArea(const char* key, float x, float y, float width, float height);
// {"key"}
void removeMouseTrackingArea(const char* key);
void setWindowTitle(const char* title);
// 0 tool palette, 1 colour panel, 2 layer panel; other values post nothing.
void closePanel(int panel);
void setLumikotState(const char* state);
void importBackgroundImage();
void clearLayer();
void alertApplyTransform();
// Adds (enable) or removes the tooltip rectangle of the key on the GL view,
// through the running controller.
void refreshToolTipArea(int key, int enable, float x, float y, float width, float height, std::string text);
