#pragma once
// The launched application with the subject photo opened, as a file named at
// launch is, and framed by the target rectangle; the frame's cut has ended.

#include "CutOutScenario.h"
#include "LaunchedApplication.h"

namespace workspace_test {

struct FramedSubject {
    explicit FramedSubject(QSize photo = {480, 320}) : subject{photo.width(), photo.height()}, size(photo) {}

    void launch(const QString& photoName) {
        ASSERT_NO_FATAL_FAILURE(app.launch());
        view = app.view;
        surface = view->scribbleView();
        canvas = app.draw->context();
        ASSERT_NO_FATAL_FAILURE(openAndFrameSubject(
            view, log, [&](const QString& photo) { return app.controller.applicationOpenFile(photo); }, subject,
            photoName));
    }

    LaunchedApplication app;
    NotificationLog log;
    const SubjectPhoto subject;
    const QSize size;
    CorvaneView* view = nullptr;
    ScribbleView* surface = nullptr;
    void* canvas = nullptr;
};

}  // namespace workspace_test
