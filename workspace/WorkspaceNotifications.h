#pragma once

// Names of the notifications the workspace posts and observes on the
// platform notification centre (delivered on the posting thread). A value
// that travels as the notification's object (a text, a number, an image)
// is carried in userInfo under kNotificationObjectKey; the Notification's
// own object field names the sender.
namespace workspace_notifications {

constexpr const char* kNotificationObjectKey = "object";

constexpr const char* kOpenImage = "openImage";
constexpr const char* kVelmoraWindowResize = "VelmoraWindowResize";
constexpr const char* kVelmoraWindowWillStartLive = "VelmoraWindowWillStartLive";
constexpr const char* kAppWillTerminate = "NSAppWillTerminate";
constexpr const char* kHideHelpWindow = "hideHelpWindow";
constexpr const char* kDisplayMattImage = "displayMattImage";
constexpr const char* kRefreshTrimapMask = "refreshTrimapMask";
constexpr const char* kRefreshExpandTrimapMask = "refreshExpandTrimapMask";
constexpr const char* kRefreshInfoStatus = "refreshInfoStatus";
constexpr const char* kSaveOriginalImage = "saveOriginalImage";
// A step of the full-size save is done; posted on the worker, userInfo
// {"phase": SavePhase as int, "done": int, "total": int}.
constexpr const char* kSaveOriginalImageProgress = "saveOriginalImageProgress";
constexpr const char* kSetZoom = "setZoom";
constexpr const char* kChangeTrimap = "changeTrimap";
constexpr const char* kStopCutOutThread = "stopCutOutThread";
constexpr const char* kChangeGrabcutViewFrame = "changeGrabcutViewFrame";
constexpr const char* kOpenSampelProject = "OpenSampelProject";
constexpr const char* kSetBackgroundImage = "setBackgroundImage";
constexpr const char* kMouseRangeOut = "mouseRangeOut";
constexpr const char* kCustomBtnMouseDown = "customBtnMouseDown";
constexpr const char* kMoveCustomButton = "moveCustomButton";

}  // namespace workspace_notifications
