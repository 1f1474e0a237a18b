#pragma once
// The launched application with a framed subject, driven as a person does:
// tools and modes by their buttons, strokes by the mouse, keys on the
// window; settle() waits for the cut or matting the last change asked for.

#include <QTest>
#include <QWindow>

#include <vector>

#include "FramedSubject.h"

namespace workspace_test {

using Path = std::vector<QPointF>;
using Pixels = std::vector<unsigned char>;

// On the disc; from the disc up-right into the ground; beside the subject;
// along the tab (photo pixels, top-left origin, of a 480 x 320 photo).
inline const Path kOnTheDisc{{140, 150}, {165, 172}, {192, 160}, {205, 130}};
inline const Path kIntoTheGround{{130, 110}, {150, 100}, {175, 90}, {195, 85}};
inline const Path kBeside{{225, 75}, {255, 65}, {290, 58}, {318, 50}};
inline const Path kAlongTheTab{{232, 150}, {255, 160}, {280, 152}, {298, 162}};

// A person at the window of the launched application.
struct Session {
    FramedSubject& framed;
    QWindow* window;

    CorvaneView* view() const { return framed.view; }
    ScribbleView* surface() const { return framed.surface; }
    QPoint at(QPointF photo) const { return windowPointOfPhotoPixel(framed.surface, photo.x(), photo.y()); }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(window, k, modifiers);
        QCoreApplication::processEvents();
    }
    // Until the cut or the matting that the last change asked for has ended.
    void settle() const {
        pumpUntil([&] { return surface()->isEndThreadStatus(); }, 120000);
        surface()->waitUntilWorkerDrained();
        QCoreApplication::processEvents();
        pumpUntil([&] { return surface()->isEndThreadStatus(); }, 120000);
        surface()->waitUntilWorkerDrained();
        QCoreApplication::processEvents();
    }
    void scribble(int tool, const Path& path) const {
        clickInWindow(view()->viewWithTag(tool));
        dragPhotoPath(surface(), path);
        settle();
    }
    void mode(int tag) const {
        clickInWindow(view()->viewWithTag(tag));
        settle();
    }
    // The marks of the current mode over the photo, rows bottom first.
    Pixels marks() const {
        const int layer = surface()->getVelmoraMode() == 2 ? surface()->trimapLayerID() : surface()->scribbleLayerID();
        cocos2d::CCGLContextGuard guard;
        int x = 0, y = 0, w = 0, h = 0;
        STVD_GetBoundRect(framed.canvas, surface()->imageLayerID(), &x, &y, &w, &h);
        Pixels pixels(static_cast<size_t>(w) * h * 4, 0);
        STVD_PaintLayer_CopyToContinuousMemory(framed.canvas, layer, STV_RECT{x, y, w, h}, pixels.data());
        return pixels;
    }
};

// Pixels with any alpha.
inline int marked(const Pixels& pixels) {
    int n = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) n += pixels[i] != 0;
    return n;
}

}  // namespace workspace_test
