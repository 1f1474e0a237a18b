#pragma once

#include <QImage>

#include "MatteManager.h"

// The four plain callbacks the matting objects are given. Each turns its
// call into a notification posted on the calling thread (the cut-out
// worker): "displayMattImage" with the result as a QImage, "refreshTrimapMask"
// and "refreshExpandTrimapMask" with {"data", "width", "height"} (data is the
// heap block as a pointer-sized integer; the observer takes it over and
// frees it), and "refreshInfoStatus" with the text.
extern "C" {
void displayMattImage(IplImage* result);
void refreshTrimapMask(const char* data, int width, int height);
void refreshExpandTrimapMask(const char* data, int width, int height);
void refreshInfoStatus(const char* text);
}

MattingCallbacks workspaceMattingCallbacks();

// Called by the observer that takes over a mask block, on the posting
// thread; a block nobody takes is freed after the post.
void markMaskTaken();

// A QImage over a copy of the result's premultiplied RGBA pixels.
QImage imageWithCVImage(const IplImage* result);
