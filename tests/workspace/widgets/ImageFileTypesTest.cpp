// The panels that choose a picture (File > Open, the background's Image...,
// Document > Import Image...) offer the formats Velmora reads and no other
// first (the background's all files besides), and a name given at launch in
// another format is told with that same list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

#include "FramedSubject.h"
#include "ShowImageView.h"
#include "WindowParts.h"

using namespace workspace_test;

namespace {

const QStringList kRead{"png", "jpg", "jpeg", "gif", "bmp", "webp", "tif", "tiff"};
const QStringList kNotRead{"mng", "tga", "icns", "ico", "jp2", "ppm", "xpm", "wbmp"};

TEST(ImageFileTypes, PanelsOfferTheFormatsReadAndALaunchNameIsToldThem) {
    ScriptedPanels scripted;  // every panel is cancelled
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("types subject.png")));
    CorvaneView* view = framed.view;

    QPushButton* imageBackground = pushButtonWithText(view, QStringLiteral("Image..."));
    ASSERT_TRUE(imageBackground);
    struct Panel {
        const char* name;
        std::function<void()> open;
        // The background's reader tells any file for what it is: its panel
        // may show every file too.
        bool allFilesToo;
    };
    const Panel panels[] = {
        {"File > Open", [&] { view->menuAction(QStringLiteral("Open..."))->trigger(); }, false},
        {"the background's Image...", [&] { imageBackground->click(); }, true},
        {"Document > Import Image...", [&] { framed.app.controller.importImage(); }, false},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        scripted.panels->filters.clear();
        panel.open();
        QCoreApplication::processEvents();
        ASSERT_EQ(scripted.panels->filters.size(), panel.allFilesToo ? 2 : 1);
        if (panel.allFilesToo) {
            EXPECT_EQ(scripted.panels->filters.back(), QStringLiteral("All files (*)"));
        }
        const QString offered = scripted.panels->filters.front();
        for (const QString& type : kRead)
            EXPECT_TRUE(offered.contains("*." + type + ' ') || offered.contains("*." + type + ')')) << type.toStdString();
        for (const QString& type : kNotRead) EXPECT_FALSE(offered.contains("*." + type)) << type.toStdString();
    }

    const QString animation = QString::fromStdString(velmora::test::scratchDir()) + "/dance.mng";
    QFile file(animation);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x8aMNG\r\n\x1a\n", 8));
    file.close();
    framed.app.controller.openFileNamedAtLaunch(animation);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (alert = visibleAlert()) != nullptr; }, 10000));
    const QString why = alert->informativeText();
    EXPECT_TRUE(why.contains(QStringLiteral("not a photo Velmora can open"))) << why.toStdString();
    for (const QString& type : kRead) EXPECT_TRUE(why.contains(type)) << type.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("mng"))) << "the formats told include the one refused";
    alert->close();
    QCoreApplication::processEvents();
}

}  // namespace
