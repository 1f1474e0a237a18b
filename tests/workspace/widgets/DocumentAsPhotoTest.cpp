// A canvas document, as Save As writes it, handed to the photo opener is told
// for what it is, whichever way it comes (the open panel, a drop, a name at
// launch), and the photo and its marks stay as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

#include <functional>

#include "DragDropImageView.h"
#include "FramedSubject.h"
#include "WindowParts.h"

using namespace workspace_test;

namespace {

// The application writes the document itself, then one loop hands that same path to three entry
// points and holds each to the same checks. All routes share one session, so each starts from what
// the one before left behind.
TEST(DocumentAsPhoto, IsToldForADocumentAndLeavesThePhoto) {
    ScriptedPanels scripted;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("document subject.png")));
    LaunchedApplication& app = framed.app;
    CorvaneView* view = framed.view;
    ScribbleView* surface = framed.surface;
    const QString photo = surface->getImageFilePath();

    const QString document = QString::fromStdString(velmora::test::scratchDir()) + "/work.lkdb";
    // Queued before the command runs, so that the panel finds its answer when it opens.
    scripted.panels->answers.push_back(document);
    app.controller.saveAsButtonPressed();
    // Without a file on disk, the routes would be tried on a missing path instead of a document.
    ASSERT_TRUE(QFileInfo(document).isFile());

    DragDropImageView* dropView = photoDropView(view);
    ASSERT_TRUE(dropView);

    struct Route {
        const char* name;
        std::function<void()> hand;
    };
    const Route routes[] = {
        {"File > Open",
         [&] {
             scripted.panels->answers.push_back(document);
             view->menuAction(QStringLiteral("Open..."))->trigger();
         }},
        {"a drop",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(document)});
             dropView->performDragOperation(&data, nullptr);
         }},
        {"a name at launch", [&] { app.controller.openFileNamedAtLaunch(document); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        QMessageBox* alert = nullptr;
        // An alert left from the previous route would satisfy the wait below at once and be
        // credited to this one.
        ASSERT_FALSE(visibleAlert());
        route.hand();
        // The alert may appear only after the route has returned; the condition also keeps its
        // pointer for the checks.
        ASSERT_TRUE(pumpUntil([&] { return (alert = visibleAlert()) != nullptr; }, 20000));
        // Joined so that the wording counts in whichever of the two texts it stands.
        const QString said = alert->text() + QLatin1Char(' ') + alert->informativeText();
        EXPECT_TRUE(said.contains(QStringLiteral("canvas document"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("damaged"))) << said.toStdString();
        alert->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(surface->getImageFilePath(), photo);
        EXPECT_EQ(surface->getVelmoraMode(), 1);
    }
}

}  // namespace
