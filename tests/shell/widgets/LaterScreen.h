#pragma once
// Screenshots for the test artefacts, taken once the canvas had a few more
// frames to show its refreshed cells and the panels just added.

#include <QImage>

#include "CCDirector.h"
#include "CIEAGLView.h"
#include "ShellFixture.h"

namespace velmora::test {

inline QImage screenAfterFrames(CIEAGLView* view, unsigned frames = 10) {
    const unsigned start = cocos2d::CCDirector::sharedDirector()->getTotalFrames();
    waitFor([start, frames] { return cocos2d::CCDirector::sharedDirector()->getTotalFrames() >= start + frames; });
    return view->grabFramebuffer();
}

}  // namespace velmora::test
