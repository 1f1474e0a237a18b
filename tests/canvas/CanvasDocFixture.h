#pragma once
// A GL context, the brush package and a fresh document path for tests of the
// canvas document; notifications are collected from any thread; layers of a
// kind not made here are stood in for by a small fake.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CDatabase.h"
#include "CVirtualLayer.h"
#include "CanvasGLFixture.h"
#include "STVPaint.h"
#include "StoreTestSupport.h"

namespace canvastest {

// Every (code, value) the canvas reported, in order, from any thread.
class NotifyLog {
public:
    static NotifyLog& Get() {
        static NotifyLog log;
        return log;
    }
    static int Callback(int code, int value) {
        Get().Add(code, value);
        return 0;
    }
    void Add(int code, int value) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_calls.emplace_back(code, value);
        }
        m_cv.notify_all();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }
    int Count(int code, int value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const auto& call : m_calls) n += call.first == code && call.second == value;
        return n;
    }
    // Blocks until (code, value) has been reported n times in all.
    void WaitFor(int code, int value, int n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [&] {
            int seen = 0;
            for (const auto& call : m_calls) seen += call.first == code && call.second == value;
            return seen >= n;
        });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::pair<int, int>> m_calls;
};

// A layer of another kind (a text layer by default) that refreshes at once.
class FakeLayer : public CVirtualLayer {
public:
    FakeLayer(const lk_layer_info& row, CDatabase* db)
        : CVirtualLayer(&row, STV_RECT{0, 0, 64, 64}, db, nullptr, nullptr, -1) {}
    STV_RECT GetBoundRect() override { return STV_RECT{}; }
    int Clear(CDisplayTexture*, int) override { return -1; }
    int UpdateInfoToTexture(CDisplayTexture*, bool) override {
        if (m_nStatus == 4) return -1;
        m_nStatus = 4;
        return 5;
    }
};

inline lk_layer_info Row(int id, int type, double order, int active) {
    lk_layer_info row;
    row.layerID = id;
    row.layerType = type;
    row.dOrder = order;
    row.bActive = active;
    return row;
}

template <int W = 64, int H = 64>
class CanvasDocFixture : public CanvasGLFixture<W, H> {
protected:
    static void SetUpTestSuite() { STV_Init((std::string(VELMORA_BUILD_RESOURCES) + "/brush.dat").c_str()); }

    void SetUp() override {
        CanvasGLFixture<W, H>::SetUp();
        m_path = storetest::NewDocPath("canvas");
        NotifyLog::Get().Clear();
    }

    // Classes of the stored events from index `from` on, in order.
    std::vector<int> EventClasses(CDatabase* db, int from = 1) {
        EXPECT_EQ(0, db->WaitFinfishSaving());
        storetest::RawDb raw(m_path);
        std::vector<int> classes;
        for (const std::string& c : raw.Texts("SELECT EventClass FROM EventDataInfo WHERE EventIndex >= " +
                                              std::to_string(from) + " ORDER BY EventIndex"))
            classes.push_back(std::stoi(c));
        return classes;
    }

    std::string m_path;
};

}  // namespace canvastest
