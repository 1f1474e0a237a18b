#pragma once
// The launched application with the subject photo opened, as a file named at
// launch is, and framed by the target rectangle; the frame's cut has ended.

#include "CutOutScenario.h"
#include "LaunchedApplication.h"

namespace workspace_test {

struct FramedSubject {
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
    const SubjectPhoto subject{480, 320};
    const QSize size{subject.w, subject.h};
    CorvaneView* view = nullptr;
    ScribbleView* surface = nullptr;
    void* canvas = nullptr;
};

}  // namespace workspace_test
