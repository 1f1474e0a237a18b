/*
 * Gives each notification name one spelling shared by poster and observer: a mistyped constant
 * fails to compile, while a mistyped string would simply reach nobody. CCNotificationCenter
 * compares the text, not the address, and calls the matching observers inside postNotification, so
 * handlers finish before the poster's next line runs. An observer stays registered until it is
 * removed under the same name, as ColorPanel does in its destructor for the swatch notification.
 */
#pragma once

// Names of the engine notifications through which the shell, the canvas view
// and the editor's palette, bars and panels command each other. Posted and
// handled on the main thread only.

// Menu commands.
inline constexpr char kNotificationUndo[] = "notificationUndo";
// Each constant is its text with a capital N and a k in front; keeping to this lets a search for
// one find the other.
inline constexpr char kNotificationRedo[] = "notificationRedo";

// Input from the GL view.
inline constexpr char kNotificationTabletPressure[] = "notificationTabletPressure";
// A right-button drag is split over three names, so a handler that follows it from start to end
// registers for all three.
inline constexpr char kNotificationRightMouseDown[] = "notificationRightMouseDown";
inline constexpr char kNotificationRightMouseMove[] = "notificationRightMouseMove";
inline constexpr char kNotificationRightMouseUp[] = "notificationRightMouseUp";
inline constexpr char kNotificationScrollWheel[] = "notificationScrollWheel";

// Canvas view and panels.
inline constexpr char kNotificationPopUpPanelDisappear[] = "notificationPopUpPanelDisappear";
inline constexpr char kNotificationZoomValue[] = "notificationZoomValue";
inline constexpr char kNotificationSetZoomBar[] = "notificationSetZoomBar";
inline constexpr char kNotificationSetTransformBar[] = "notificationSetTransformBar";
inline constexpr char kNotificationSetBackgroundCell[] = "notificationSetBackgroundCell";
inline constexpr char kNotificationTableViewReloadCell[] = "notificationTableViewReloadCell";
inline constexpr char kNotificationTableViewAddLayer[] = "notificationTableViewAddLayer";
// This text is also the beginning of notificationTableViewReloadCell, but names match only as a
// whole, so neither sets off the other.
inline constexpr char kNotificationTableViewReload[] = "notificationTableViewReload";
inline constexpr char kNotificationLayerPosSetLayerAlpha[] = "notificationLayerPosSetLayerAlpha";
inline constexpr char kNotificationSetImageFilterBar[] = "notificationSetImageFilterBar";
inline constexpr char kNotificationSetImageFilterBarColorBtn[] = "notificationSetImageFilterBarColorBtn";
inline constexpr char kNotificationSetTextBarEditbox[] = "notificationSetTextBarEditbox";
inline constexpr char kNotificationSetTextBarGeneralDrawingFormat[] = "notificationSetTextBarGeneralDrawingFormat";
inline constexpr char kNotificationSetEdgePanelAdvanceDrawingFormat[] = "notificationSetEdgePanelAdvanceDrawingFormat";
inline constexpr char kNotificationSetPointBezierPathPanel[] = "notificationSetPointBezierPathPanel";
inline constexpr char kNotificationSetTextBarFont[] = "notificationSetTextBarFont";
inline constexpr char kNotificationTextFontChanged[] = "notificationTextFontChanged";
inline constexpr char kNotificationTextFontColorChanged[] = "notificationTextFontColorChanged";
inline constexpr char kNotificationTextEdgeColorChanged[] = "notificationTextEdgeColorChanged";
// ColorPanel posts this without an object; a handler has to ask the panel for the colour.
inline constexpr char kNotificationColorPickerValueChanged[] = "notificationColorPickerValueChanged";
// Carries the touched swatch as its object, which ColorPanel looks up among its own, as several
// panels may be listening.
inline constexpr char kNotificationColorItemActive[] = "notificationColorItemActive";
inline constexpr char kNotificationBackgroundPanelOpen[] = "notificationBackgroundPanelOpen";
inline constexpr char kNotificationBackgroundPanelDone[] = "notificationBackgroundPanelDone";
inline constexpr char kNotificationActiveAddBrushPanel[] = "notificationActiveAddBrushPanel";

// Property bars appearing.
inline constexpr char kNotificationBarBrushAppear[] = "notificationBarBrushAppear";
// Bars and tool states do not pair one to one: there are eight names here and ten below, and
// notificationBarPlayAppear has no state of that name.
inline constexpr char kNotificationBarEraserAppear[] = "notificationBarEraserAppear";
inline constexpr char kNotificationBarTextAppear[] = "notificationBarTextAppear";
inline constexpr char kNotificationBarImageAppear[] = "notificationBarImageAppear";
inline constexpr char kNotificationBarZoomAppear[] = "notificationBarZoomAppear";
inline constexpr char kNotificationBarLayerPosAppear[] = "notificationBarLayerPosAppear";
inline constexpr char kNotificationBarTransformAppear[] = "notificationBarTransformAppear";
inline constexpr char kNotificationBarPlayAppear[] = "notificationBarPlayAppear";

// Tool states chosen on the palette.
inline constexpr char kNotificationStateSelection[] = "notificationStateSelection";
// The state is in the name itself, so code that follows the current tool needs an observer for
// each of these.
inline constexpr char kNotificationStateLayerPos[] = "notificationStateLayerPos";
inline constexpr char kNotificationStateTransformLayer[] = "notificationStateTransformLayer";
inline constexpr char kNotificationStateDraw[] = "notificationStateDraw";
inline constexpr char kNotificationStateEraser[] = "notificationStateEraser";
inline constexpr char kNotificationStateText[] = "notificationStateText";
inline constexpr char kNotificationStateCanvasZoom[] = "notificationStateCanvasZoom";
inline constexpr char kNotificationStateLayerZoom[] = "notificationStateLayerZoom";
inline constexpr char kNotificationStatePickColor[] = "notificationStatePickColor";
inline constexpr char kNotificationStateImage[] = "notificationStateImage";

// Playback.
inline constexpr char kNotificationPlay[] = "notificationPlay";
// Observing notificationPlay does not bring in the longer names that start with it; each is
// registered separately.
inline constexpr char kNotificationPlayEdit[] = "notificationPlayEdit";
inline constexpr char kNotificationPlayExit[] = "notificationPlayExit";
inline constexpr char kNotificationPlayAgain[] = "notificationPlayAgain";
inline constexpr char kNotificationPlayOrPause[] = "notificationPlayOrPause";
inline constexpr char kNotificationPlaySpeedValue[] = "notificationPlaySpeedValue";
inline constexpr char kNotificationPlayProgressValue[] = "notificationPlayProgressValue";

// Panels opened from the bars.
inline constexpr char kNotificationOpenImageFiltersPanel[] = "notificationOpenImageFiltersPanel";
// Here Text stands before Open, so a search for notificationOpen misses this name and the next.
inline constexpr char kNotificationTextOpenPointBezierPathPanel[] = "notificationTextOpenPointBezierPathPanel";
// A name added to this header needs a text no other constant has, or posting one would also call
// the other's observers.
inline constexpr char kNotificationTextOpenAdvancedFeaturesPanel[] = "notificationTextOpenAdvancedFeaturesPanel";
