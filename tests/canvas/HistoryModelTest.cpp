// Seeded random sequences of strokes, steps that store no cell (a stroke
// without points, the clear of an empty layer), layer operations, undo, redo,
// closing and reopening, and exports, driven through the function interface and
// checked after every step against a model of the document: per layer its
// place, pixels, visibility and opacity, and the one active layer, with one
// snapshot per history step for undo and redo.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "CanvasOpsFixture.h"

using canvastest::CanvasOpsFixture;

namespace {

const int kSide = 256;
const size_t kBytes = static_cast<size_t>(kSide) * kSide * 4;
const unsigned kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x7F7F00};

typedef std::shared_ptr<const std::vector<unsigned char>> Pixels;

struct ModelLayer {
    int id;
    bool visible;
    int alpha;
    Pixels pixels;  // kSide x kSide, rows bottom first, as the read-back gives them
};

struct State {
    std::vector<ModelLayer> layers;  // bottom first
    int active = -1;

    int Position(int id) const {
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].id == id) return static_cast<int>(i);
        return -1;
    }
};

bool Empty(const Pixels& pixels) {
    return std::all_of(pixels->begin(), pixels->end(), [](unsigned char b) { return b == 0; });
}

class HistoryModelTest : public CanvasOpsFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    Pixels Read(int id) {
        auto pixels = std::make_shared<std::vector<unsigned char>>(kBytes, 0);
        EXPECT_EQ(0, Canvas()->PaintLayer_CopyToContinuousMemory(id, STV_RECT{0, 0, kSide, kSide}, pixels->data()));
        return pixels;
    }

    // The document as the canvas has it. Reads nothing that ends an undo.
    State Actual() {
        State state;
        for (int i = 0; i < Canvas()->GetLayerCount(); ++i) {
            CVirtualLayer* layer = Canvas()->GetLayerAt(i);
            if (layer->GetLayerType() == SELECTION_LAYER) continue;
            const int id = layer->GetLayerID();
            state.layers.push_back(ModelLayer{id, layer->bVisible(), layer->GetAlpha(), Read(id)});
            if (layer->bActived()) {
                EXPECT_EQ(-1, state.active) << "two active layers: " << state.active << " and " << id;
                state.active = id;
            }
        }
        EXPECT_EQ(state.active, STVD_Layer_GetActive(m_handle));
        return state;
    }

    // Compares, and describes the first difference.
    static std::string Difference(const State& want, const State& got) {
        std::ostringstream out;
        if (want.layers.size() != got.layers.size()) {
            out << "layer count " << got.layers.size() << ", want " << want.layers.size();
            return out.str();
        }
        for (size_t i = 0; i < want.layers.size(); ++i) {
            const ModelLayer& w = want.layers[i];
            const ModelLayer& g = got.layers[i];
            if (w.id != g.id) out << "position " << i << " holds layer " << g.id << ", want " << w.id;
            else if (w.visible != g.visible) out << "layer " << w.id << " visible " << g.visible;
            else if (w.alpha != g.alpha) out << "layer " << w.id << " opacity " << g.alpha << ", want " << w.alpha;
            else if (*w.pixels != *g.pixels) out << "layer " << w.id << " pixels differ";
            if (!out.str().empty()) return out.str();
        }
        if (want.active != got.active) out << "active layer " << got.active << ", want " << want.active;
        return out.str();
    }

    void Check(const State& want) {
        const std::string difference = Difference(want, Actual());
        ASSERT_TRUE(difference.empty()) << difference;
    }

    // A change was made: a new history step, the undone ones are gone.
    void Push(const State& state) {
        m_history.resize(m_at + 1);
        m_history.push_back(state);
        ++m_at;
        m_futureMayBeGone = false;
    }
    // A call that cuts the redo tail whether or not it changes anything.
    void CutFuture() {
        m_history.resize(m_at + 1);
        m_futureMayBeGone = false;
    }
    const State& Now() const { return m_history[m_at]; }

    void StrokeAt(int x, int y, unsigned colour) {
        STVD_BeginOneStroke(m_handle);
        for (int i = 0; i < 3; ++i)
            STVD_StrokeTo(m_handle, m_brush, colour, x + 2 * i, y + 3 * i, 1.0f, i == 0 ? 5.1f : 0.02f);
        STVD_EndOneStroke(m_handle);
    }

    // A step that stores no cell, still a step of the history: the clear of
    // an empty layer (when there is one and clear is asked), else a stroke
    // without points on the active layer.
    std::string EmptyStep(const State& next, bool clear) {
        int empty = -1;
        for (const ModelLayer& layer : next.layers)
            if (Empty(layer.pixels)) empty = layer.id;
        std::string what;
        if (empty != -1 && clear) {
            what = "clear of empty " + std::to_string(empty);
            EXPECT_EQ(0, STVD_Layer_Clear(m_handle, empty)) << what;
        } else {
            what = "stroke without points on " + std::to_string(next.active);
            STVD_BeginOneStroke(m_handle);
            STVD_EndOneStroke(m_handle);
        }
        Push(next);
        return what;
    }

    // The model's composite over the white background, against a 1:1
    // export, within a rounding step per layer drawn.
    void CheckExport() {
        int bx = 0, by = 0, bw = 0, bh = 0;
        STVD_GetBoundRect(m_handle, -1, &bx, &by, &bw, &bh);
        std::vector<unsigned char> picture(512 * 512 * 4, 0);
        int w = 0, h = 0;
        ASSERT_EQ(0, STVD_ExportToImageBuf(m_handle, picture.data(), 0, 0, &w, &h, 512, 512));
        const int left = bx / 64 * 64 - 64;
        const int top = by / 64 * 64 - 64;
        int drawn = 0;
        for (const ModelLayer& layer : Now().layers) drawn += layer.visible;
        const int tolerance = 2 + 2 * drawn;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const int x = left + i, y = top + j;
                float out[4] = {255.0f, 255.0f, 255.0f, 255.0f};
                if (x >= 0 && x < kSide && y >= 0 && y < kSide) {
                    for (const ModelLayer& layer : Now().layers) {
                        if (!layer.visible) continue;
                        const unsigned char* s = &(*layer.pixels)[(static_cast<size_t>(kSide - 1 - y) * kSide + x) * 4];
                        const float a = layer.alpha / 255.0f;
                        const float keep = 1.0f - s[3] * a / 255.0f;
                        for (int c = 0; c < 4; ++c) out[c] = s[c] * a + out[c] * keep;
                    }
                }
                const unsigned char* e = &picture[(static_cast<size_t>(j) * w + i) * 4];
                for (int c = 0; c < 4; ++c)
                    ASSERT_LE(std::abs(e[c] - static_cast<int>(out[c] + 0.5f)), tolerance)
                        << "canvas pixel (" << x << ", " << y << ") channel " << c;
            }
        }
    }

    void Run(unsigned seed, int steps) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Open(kSide);
        m_history.assign(1, Actual());
        m_at = 0;
        ASSERT_EQ(1u, Now().layers.size());
        for (int step = 0; step < steps; ++step) {
            // Each step starts on settled pictures: the model checks what the
            // document does, not how its refresh threads share the file.
            STVD_WaitRefreshed2(m_handle);
            State next = Now();
            const int count = static_cast<int>(next.layers.size());
            const ModelLayer some = next.layers[pick(count)];
            const int id = some.id;
            const int roll = pick(100);
            std::string what;
            if (roll < 22) {
                const int x = 8 + pick(220), y = 8 + pick(220);
                what = "stroke on " + std::to_string(next.active);
                StrokeAt(x, y, kColours[pick(4)]);
                ModelLayer& active = next.layers[next.Position(next.active)];
                active.pixels = Read(active.id);
                // It landed on the active layer, at its first point.
                ASSERT_NE(0, (*active.pixels)[(static_cast<size_t>(kSide - 1 - y) * kSide + x) * 4 + 3]) << what;
                Push(next);
            } else if (roll < 30) {
                what = EmptyStep(next, pick(2) == 0);
                ASSERT_FALSE(HasFatalFailure()) << what;
            } else if (roll < 40) {
                if (count >= 6) continue;
                const int position = pick(count + 1);
                what = "add at " + std::to_string(position);
                const int added = STVD_Layer_Add(m_handle, position);
                ASSERT_GT(added, 0) << what;
                next.layers.insert(next.layers.begin() + position,
                                   ModelLayer{added, true, 255, std::make_shared<std::vector<unsigned char>>(kBytes, 0)});
                next.active = added;
                Push(next);
            } else if (roll < 48) {
                if (count < 2) continue;
                what = "delete " + std::to_string(id);
                ASSERT_EQ(0, STVD_Layer_Delete(m_handle, id, false)) << what;
                const int at = next.Position(id);
                next.layers.erase(next.layers.begin() + at);
                if (next.active == id) next.active = next.layers[std::min(at, count - 2)].id;
                Push(next);
            } else if (roll < 54) {
                if (count >= 6 || Empty(some.pixels)) continue;
                what = "copy " + std::to_string(id);
                ASSERT_EQ(0, STVD_Layer_Copy(m_handle, id)) << what;
                const int copy = STVD_Layer_GetActive(m_handle);
                ASSERT_EQ(-1, Now().Position(copy)) << what;
                ModelLayer layer = some;
                layer.id = copy;
                layer.alpha = 255;
                next.layers.insert(next.layers.begin() + next.Position(id) + 1, layer);
                next.active = copy;
                Push(next);
            } else if (roll < 59) {
                what = "clear " + std::to_string(id);
                ASSERT_EQ(0, STVD_Layer_Clear(m_handle, id)) << what;
                next.layers[next.Position(id)].pixels = std::make_shared<std::vector<unsigned char>>(kBytes, 0);
                Push(next);
            } else if (roll < 65) {
                const int position = pick(count);
                const int from = next.Position(id);
                what = "move " + std::to_string(id) + " to " + std::to_string(position);
                const int rc = STVD_Layer_ChangeOrder(m_handle, id, position);
                CutFuture();
                if (count < 2) {
                    ASSERT_EQ(-1, rc) << what;
                } else {
                    ASSERT_EQ(0, rc) << what;
                    if (position != from) {
                        ModelLayer moved = next.layers[from];
                        next.layers.erase(next.layers.begin() + from);
                        next.layers.insert(next.layers.begin() + position, moved);
                        Push(next);
                    }
                }
            } else if (roll < 71) {
                what = "show " + std::to_string(id) + " " + std::to_string(!some.visible);
                ASSERT_EQ(0, STVD_Layer_SetVisible(m_handle, id, !some.visible)) << what;
                next.layers[next.Position(id)].visible = !some.visible;
                Push(next);
            } else if (roll < 77) {
                const int alpha = std::vector<int>{60, 140, 255}[pick(3)];
                what = "opacity of " + std::to_string(id) + " to " + std::to_string(alpha);
                const int rc = STVD_Layer_SetAlpha(m_handle, id, alpha, true);
                CutFuture();
                ASSERT_EQ(alpha == some.alpha ? -1 : 0, rc) << what;
                next.layers[next.Position(id)].alpha = alpha;
                if (rc == 0) Push(next);
            } else if (roll < 82) {
                what = "activate " + std::to_string(id);
                const int rc = STVD_Layer_SetActive(m_handle, id);
                CutFuture();
                ASSERT_EQ(id == next.active ? -1 : 0, rc) << what;
                next.active = id;
                if (rc == 0) Push(next);
            } else if (roll < 91) {
                what = "undo";
                const int rc = STVD_UndoStroke(m_handle);
                ASSERT_EQ(m_at > 0 ? 0 : -1, rc) << what;
                if (rc == 0) --m_at;
            } else if (roll < 94) {
                what = "redo";
                const int rc = STVD_RedoStroke(m_handle);
                const bool future = m_at + 1 < m_history.size();
                if (future && rc == -1 && m_futureMayBeGone) {
                    CutFuture();  // reopening may drop the undone steps, whole
                } else {
                    ASSERT_EQ(future ? 0 : -1, rc) << what;
                    if (rc == 0) ++m_at;
                }
            } else if (roll < 99) {
                // Half the time the steps before closing stored no cell.
                what = pick(2) == 0 ? EmptyStep(next, pick(2) == 0) + ", reopen" : "reopen";
                ASSERT_FALSE(HasFatalFailure()) << what;
                Reopen();
                m_brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
                ASSERT_NE(nullptr, m_brush);
                m_futureMayBeGone = true;
            } else {
                what = "export";
                CheckExport();
                ASSERT_FALSE(HasFatalFailure()) << what;
            }
            const std::string difference = Difference(Now(), Actual());
            ASSERT_TRUE(difference.empty()) << "seed " << seed << ", step " << step << " (" << what
                                            << "): " << difference;
        }
        CheckExport();
    }

    std::vector<State> m_history;
    size_t m_at = 0;
    bool m_futureMayBeGone = false;
};

}  // namespace

TEST_P(HistoryModelTest, EveryStepMatchesTheModel) {
    Run(GetParam(), 250);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryModelTest, ::testing::Values(1u, 2u, 3u, 11u));
