#pragma once
// The stored history of the launched application's canvas agrees with what
// the window shows: a saved copy played event by event, seeked to its end,
// back to the start and on again, and reopened, shows the scribble layer as
// it is live.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CutOutScenario.h"
#include "STVDPlayBack.h"

namespace workspace_test {

inline void expectStoredHistoryShowsTheLayer(void* canvas, ScribbleView* surface, QSize size, const std::string& name) {
    const std::vector<unsigned char> layer = scribbleLayerPixels(canvas, surface, size);
    const std::string copy = velmora::test::scratchDir() + "/" + name + ".lkdb";
    cocos2d::CCGLContextGuard guard;
    ASSERT_EQ(STVD_SaveDocumentCopy(canvas, copy.c_str()), 0);
    int cw = 0, ch = 0;
    STVD_GetCanvasSize(canvas, &cw, &ch);
    const auto differing = [&](STVD_CONTEXT doc) {
        const std::vector<unsigned char> shown = scribbleLayerPixels(doc, surface, size);
        int count = 0;
        for (size_t i = 0; i < shown.size(); ++i) count += shown[i] != layer[i];
        return count;
    };
    for (const bool play : {true, false}) {
        STVD_CONTEXT player = STVD_PB_OpenDatabaseAndTable2((copy + (play ? ".played" : ".seeked")).c_str(),
                                                            copy.c_str(), nullptr, 0, 0, cw, ch);
        ASSERT_NE(player, nullptr);
        const int last = STVD_PB_GetMaxEventIndex(player);
        if (play) {
            while (STVD_PB_PlayBackNextEvent(player, true) != -1) {
            }
        } else {
            STVD_PB_PlayBackSeekTo(player, last);
        }
        EXPECT_EQ(differing(player), 0) << (play ? "played event by event" : "seeked to the end");
        STVD_PB_PlayBackSeekTo(player, 0);
        STVD_PB_PlayBackSeekTo(player, last);
        EXPECT_EQ(differing(player), 0) << "seeked back to the start and on to the end";
        STVD_PB_Close_Database(player);
    }
    STVD_CONTEXT reopened = STVD_OpenDatabaseAndTable2(copy.c_str(), nullptr, 0, 0, cw, ch, cw, ch);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(differing(reopened), 0) << "reopened";
    STVD_CloseDatabase(reopened);
}

}  // namespace workspace_test
