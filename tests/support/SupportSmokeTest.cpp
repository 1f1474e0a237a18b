/*
 * Checks the test support itself before other tests lean on it. The first test needs a ScratchHome
 * already built by the process, since it only reads the environment and scratchDir(). The GL tests
 * draw and read back through a bare context, and the last one does the same through a shown
 * widget.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

#include "GLContext.h"
#include "ScratchHome.h"
#include "WidgetFixture.h"

using velmora::test::GLContext;
using velmora::test::rgba;

TEST(ScratchHome, PointsHomeAndCachesAway) {
    const std::string scratch = velmora::test::scratchDir();
    ASSERT_FALSE(scratch.empty());
    EXPECT_EQ(std::string(getenv("HOME")), scratch);
    EXPECT_TRUE(QDir(QString::fromStdString(scratch)).exists());
}

TEST(GLContext, ClearsAFramebufferAndReadsItBack) {
    GLContext gl(64, 32);
    ASSERT_TRUE(gl.valid());
    EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))), "");
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Green 0.5 scales to 127.5, expected here as 128. The two points are opposite corners of the
    // 64 x 32 buffer.
    EXPECT_EQ(gl.pixel(0, 0), rgba(255, 128, 0, 255));
    EXPECT_EQ(gl.pixel(63, 31), rgba(255, 128, 0, 255));
}

TEST(GLContext, OffersTheCompatibilityProfile) {
    GLContext gl;
    ASSERT_TRUE(gl.valid());
    // Fixed-function state exists only in the compatibility profile.
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(WidgetFixture, GLWidgetClearsAndGrabs) {
    // Qt needs its QApplication before the first widget is constructed.
    velmora::test::widgetApplication();
    velmora::test::ClearColorWidget widget(QColor(0, 128, 255));
    widget.resize(120, 80);
    ASSERT_TRUE(velmora::test::showAndWait(widget));
    const QImage image = widget.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    // A lower bound, because exposing and grabbing may each trigger a paint.
    EXPECT_GE(widget.paints(), 1);
    EXPECT_EQ(image.pixelColor(60, 40), QColor(0, 128, 255));
    // The settings store lives in the scratch home, never in the user's.
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                    .startsWith(QString::fromStdString(velmora::test::scratchDir())));
}
