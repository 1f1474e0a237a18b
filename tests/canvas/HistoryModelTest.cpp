// Seeded random sequences of strokes, steps that store no cell (a stroke
// without points, the clear of an empty layer), paint and image layers added,
// pictures imported, layer operations with offsets far out, undo, redo,
// closing and reopening, saved copies opened on their own, and a playback of
// the whole document at the end, driven through the function interface and
// checked after every step against a model of the document: per layer its
// place, kind, pixels, visibility, opacity, offset and limit, the one active
// layer, and the export, with one snapshot per history step for undo and
// redo. Each step's export is taken as the step is made and checked against
// the pixels of the layers; every later visit of that step (undo, redo,
// reopening, a saved copy, playback) must export the same.
//
// VELMORA_HISTORY_SEEDS=first-last runs those seeds instead of the usual ones.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "CanvasOpsFixture.h"
#include "DocumentReadings.h"
#include "StoreTestSupport.h"

using canvastest::CanvasOpsFixture;

namespace {

const int kSide = 256;
const size_t kBytes = static_cast<size_t>(kSide) * kSide * 4;
const int kExportTile = 512;
const unsigned kColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x7F7F00};
// An offset past what a float holds exactly.
const int kFar = (1 << 24) + 1;

typedef std::shared_ptr<const std::vector<unsigned char>> Pixels;

struct ModelLayer {
    int id;
    int type;
    bool visible;
    int alpha;
    int offsetX, offsetY;
    STV_RECT limit;
    Pixels pixels;  // layer pixels 0 .. kSide - 1 a side, rows bottom first, as the read-back gives them
};

// One export tile: its canvas origin, size and pixels, rows top first.
struct Export {
    int left = 0, top = 0, width = 0, height = 0;
    Pixels pixels;
};

struct State {
    std::vector<ModelLayer> layers;  // bottom first
    int active = -1;
    Export shown;  // the export when the step was made; none for steps made inside another

    int Position(int id) const {
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].id == id) return static_cast<int>(i);
        return -1;
    }
};

bool Empty(const Pixels& pixels) {
    return std::all_of(pixels->begin(), pixels->end(), [](unsigned char b) { return b == 0; });
}

Pixels Blank() {
    return std::make_shared<std::vector<unsigned char>>(kBytes, 0);
}

bool SameRect(const STV_RECT& a, const STV_RECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string RectText(const STV_RECT& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

// A w x h premultiplied picture, its rows top first, whose pixels tell their
// place; half of them half transparent when asked.
std::vector<unsigned char> MakePicture(int w, int h, unsigned seed, bool translucent) {
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const int a = translucent && (x + y) % 2 ? 128 : 255;
            p[0] = static_cast<unsigned char>((x * 5 + seed) % (a + 1));
            p[1] = static_cast<unsigned char>((y * 7 + seed / 3) % (a + 1));
            p[2] = static_cast<unsigned char>((seed * 13) % (a + 1));
            p[3] = static_cast<unsigned char>(a);
        }
    return pixels;
}

class HistoryModelTest : public CanvasOpsFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    static Pixels Read(STVD_CONTEXT handle, int id) {
        auto pixels = std::make_shared<std::vector<unsigned char>>(kBytes, 0);
        EXPECT_EQ(0, CanvasOf(handle)->PaintLayer_CopyToContinuousMemory(id, STV_RECT{0, 0, kSide, kSide},
                                                                        pixels->data()));
        return pixels;
    }
    Pixels Read(int id) { return Read(m_handle, id); }

    // The document as a canvas has it. Reads nothing that ends an undo.
    static State Actual(STVD_CONTEXT handle) {
        CPaintCanvas* canvas = CanvasOf(handle);
        State state;
        for (int i = 0; i < canvas->GetLayerCount(); ++i) {
            CVirtualLayer* layer = canvas->GetLayerAt(i);
            if (layer->GetLayerType() == SELECTION_LAYER) continue;
            const int id = layer->GetLayerID();
            ModelLayer model{id, layer->GetLayerType(), layer->bVisible(), layer->GetAlpha(), 0, 0,
                             layer->GetLayerLimited(), Read(handle, id)};
            layer->GetOffsetPos(model.offsetX, model.offsetY);
            state.layers.push_back(model);
            if (layer->bActived()) {
                EXPECT_EQ(-1, state.active) << "two active layers: " << state.active << " and " << id;
                state.active = id;
            }
        }
        EXPECT_EQ(state.active, STVD_Layer_GetActive(handle));
        return state;
    }
    State Actual() { return Actual(m_handle); }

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
            else if (w.type != g.type) out << "layer " << w.id << " of type " << g.type << ", want " << w.type;
            else if (w.visible != g.visible) out << "layer " << w.id << " visible " << g.visible;
            else if (w.alpha != g.alpha) out << "layer " << w.id << " opacity " << g.alpha << ", want " << w.alpha;
            else if (w.offsetX != g.offsetX || w.offsetY != g.offsetY)
                out << "layer " << w.id << " offset (" << g.offsetX << ", " << g.offsetY << "), want ("
                    << w.offsetX << ", " << w.offsetY << ")";
            else if (!SameRect(w.limit, g.limit))
                out << "layer " << w.id << " limit " << RectText(g.limit) << ", want " << RectText(w.limit);
            else if (*w.pixels != *g.pixels) out << "layer " << w.id << " pixels differ";
            if (!out.str().empty()) return out.str();
        }
        if (want.active != got.active) out << "active layer " << got.active << ", want " << want.active;
        return out.str();
    }

    // The first export tile of a document, over the area its layers span.
    static Export TakeExport(STVD_CONTEXT handle) {
        Export shown;
        int bx = 0, by = 0, bw = 0, bh = 0;
        STVD_GetBoundRect(handle, -1, &bx, &by, &bw, &bh);
        shown.left = (bx / 64 - 1) * 64;
        shown.top = (by / 64 - 1) * 64;
        canvastest::ExportTile tile = canvastest::ExportFirstTile(handle, kExportTile);
        shown.width = tile.width;
        shown.height = tile.height;
        shown.pixels = std::make_shared<const std::vector<unsigned char>>(std::move(tile.pixels));
        return shown;
    }

    // The model's composite over the white background against an export,
    // within a rounding step per layer drawn: the export shows the layers'
    // pixels, each where its offset puts it, an image layer's inside its limit.
    static std::string CompositeDifference(const State& model, const Export& shown) {
        int drawn = 0;
        for (const ModelLayer& layer : model.layers) drawn += layer.visible;
        const int tolerance = 2 + 2 * drawn;
        for (int j = 0; j < shown.height; ++j) {
            for (int i = 0; i < shown.width; ++i) {
                const long long x = static_cast<long long>(shown.left) + i, y = static_cast<long long>(shown.top) + j;
                float out[4] = {255.0f, 255.0f, 255.0f, 255.0f};
                for (const ModelLayer& layer : model.layers) {
                    if (!layer.visible) continue;
                    const long long lx = x - layer.offsetX, ly = y - layer.offsetY;
                    if (lx < 0 || lx >= kSide || ly < 0 || ly >= kSide) continue;
                    const STV_RECT& limit = layer.limit;
                    if (layer.type == IMAGE_LAYER && (lx < limit.x || lx >= static_cast<long long>(limit.x) + limit.width ||
                                                      ly < limit.y || ly >= static_cast<long long>(limit.y) + limit.height))
                        continue;
                    const unsigned char* s = &(*layer.pixels)[((kSide - 1 - ly) * kSide + lx) * 4];
                    const float a = layer.alpha / 255.0f;
                    const float keep = 1.0f - s[3] * a / 255.0f;
                    for (int c = 0; c < 4; ++c) out[c] = s[c] * a + out[c] * keep;
                }
                const unsigned char* e = &(*shown.pixels)[(static_cast<size_t>(j) * shown.width + i) * 4];
                for (int c = 0; c < 4; ++c)
                    if (std::abs(e[c] - static_cast<int>(out[c] + 0.5f)) > tolerance) {
                        std::ostringstream text;
                        text << "export shows canvas pixel (" << x << ", " << y << ") channel " << c << " as "
                             << int(e[c]) << ", the layers give " << static_cast<int>(out[c] + 0.5f);
                        return text.str();
                    }
            }
        }
        return "";
    }

    // The export of a visit against the one taken when the step was made,
    // or, for a step made inside another, against the layers.
    static std::string ExportDifference(const State& want, const Export& got) {
        if (!want.shown.pixels) return CompositeDifference(want, got);
        std::ostringstream out;
        const Export& w = want.shown;
        if (w.left != got.left || w.top != got.top || w.width != got.width || w.height != got.height) {
            out << "export of " << got.width << " x " << got.height << " at (" << got.left << ", " << got.top
                << "), when made " << w.width << " x " << w.height << " at (" << w.left << ", " << w.top << ")";
            return out.str();
        }
        for (size_t i = 0; i < w.pixels->size(); ++i)
            if (std::abs((*w.pixels)[i] - (*got.pixels)[i]) > 2) {
                const size_t pixel = i / 4;
                out << "export pixel (" << pixel % w.width << ", " << pixel / w.width << ") channel " << i % 4
                    << " is " << int((*got.pixels)[i]) << ", when made " << int((*w.pixels)[i]);
                return out.str();
            }
        return "";
    }

    // Everything a visit of the current step must show, in the document
    // behind handle.
    std::string Visit(STVD_CONTEXT handle) {
        std::string difference = Difference(Now(), Actual(handle));
        if (difference.empty()) difference = ExportDifference(Now(), TakeExport(handle));
        return difference;
    }

    // A change was made: a new history step, the undone ones are gone. Its
    // export is taken now, and must show the layers.
    void Push(State state, bool exported = true) {
        if (exported) {
            STVD_WaitRefreshed2(m_handle);
            state.shown = TakeExport(m_handle);
            const std::string difference = CompositeDifference(state, state.shown);
            ASSERT_TRUE(difference.empty()) << "as made: " << difference;
        }
        m_history.resize(m_at + 1);
        m_history.push_back(state);
        ++m_at;
        m_futureMayBeGone = false;
        m_shownNow = exported;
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

    // A saved copy, opened on its own, shows the current step and has nothing to redo.
    void CheckSavedCopy() {
        const std::string path = storetest::NewDocPath("model-copy");
        ASSERT_EQ(0, STVD_SaveDocumentCopy(m_handle, path.c_str()));
        STVD_CONTEXT copy = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, copy);
        ASSERT_EQ(0, STVD_WaitRefreshed2(copy));
        const std::string difference = Visit(copy);
        EXPECT_EQ(-1, STVD_RedoStroke(copy));
        STVD_CloseDatabase(copy);
        ASSERT_TRUE(difference.empty()) << "saved copy: " << difference;
    }

    // The closed document played back into a new one, seeking to the end and
    // event by event, shows its last step; so does the new one reopened after
    // the hand-over to editing.
    void CheckPlayback(unsigned seed) {
        for (const bool seek : {true, false}) {
            SCOPED_TRACE(seek ? "seek" : "play");
            std::string fresh;
            STVD_CONTEXT player = canvastest::PlayedBackToTheEnd(m_path, seek, &fresh, kSide);
            ASSERT_NE(nullptr, player);
            std::string difference = Visit(player);
            if (difference.empty()) {
                // Taken over for editing, it goes on from there.
                int x, y, w, h;
                char brush[BRUSH_NAME_SIZE];
                float values[5];
                ASSERT_EQ(player, STVD_PB_EnterEdit(player, "", &x, &y, &w, &h, brush, values));
                difference = Visit(player);
            }
            STVD_PB_Close_Database(player);
            ASSERT_TRUE(difference.empty()) << "seed " << seed << ", played back: " << difference;

            STVD_CONTEXT edited = STVD_OpenDatabaseAndTable2(fresh.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
            ASSERT_NE(nullptr, edited);
            ASSERT_EQ(0, STVD_WaitRefreshed2(edited));
            difference = Visit(edited);
            STVD_CloseDatabase(edited);
            ASSERT_TRUE(difference.empty()) << "seed " << seed << ", played back and reopened: " << difference;
        }
    }

    // A layer's offset for the next move: near the canvas mostly, now and
    // then past what a float holds exactly, either way.
    std::pair<int, int> SomeOffset(const std::function<int(int)>& pick) {
        if (pick(5) != 0) return {pick(97) - 48, pick(97) - 48};
        const int sign = pick(2) ? 1 : -1;
        return {sign * (kFar + 2 * pick(3)), pick(2) ? 3 : -kFar};
    }

    void Run(unsigned seed, int steps) {
        std::mt19937 random(seed);
        std::function<int(int)> pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Open(kSide);
        State first = Actual();
        first.shown = TakeExport(m_handle);
        m_history.assign(1, first);
        m_at = 0;
        ASSERT_EQ(1u, Now().layers.size());
        for (int step = 0; step < steps; ++step) {
            // Each step starts on settled pictures: the model checks what the
            // document does, not how its refresh threads share the file.
            STVD_WaitRefreshed2(m_handle);
            State next = Now();
            next.shown = Export();
            const int count = static_cast<int>(next.layers.size());
            const ModelLayer some = next.layers[pick(count)];
            const int id = some.id;
            const int roll = pick(100);
            std::string what;
            m_shownNow = false;
            if (roll < 18) {
                // At a place of the active layer's own pixels, wherever its offset puts them.
                ModelLayer& active = next.layers[next.Position(next.active)];
                const int lx = 8 + pick(220), ly = 8 + pick(220);
                what = "stroke on " + std::to_string(next.active) + " at (" + std::to_string(lx) + ", " +
                       std::to_string(ly) + ") of it";
                StrokeAt(active.offsetX + lx, active.offsetY + ly, kColours[pick(4)]);
                active.pixels = Read(active.id);
                // It landed on the active layer, at its first point.
                ASSERT_NE(0, (*active.pixels)[(static_cast<size_t>(kSide - 1 - ly) * kSide + lx) * 4 + 3]) << what;
                Push(next);
            } else if (roll < 24) {
                what = EmptyStep(next, pick(2) == 0);
            } else if (roll < 30) {
                if (count >= 6) continue;
                const int position = pick(count + 1);
                what = "add at " + std::to_string(position);
                const int added = STVD_Layer_Add(m_handle, position);
                ASSERT_GT(added, 0) << what;
                next.layers.insert(next.layers.begin() + position,
                                   ModelLayer{added, PAINT_LAYER, true, 255, 0, 0, STV_RECT{}, Blank()});
                next.active = added;
                Push(next);
            } else if (roll < 37) {
                // A picture in a layer of its own: three steps (the layer, its
                // place with its limit, the picture).
                if (count >= 6) continue;
                const int position = pick(count + 1);
                const int type = pick(5) ? IMAGE_LAYER : PAINT_LAYER;
                const int w = 8 + pick(93), h = 8 + pick(93), x = pick(221) - 20, y = pick(221) - 20;
                std::vector<unsigned char> picture = MakePicture(w, h, random(), pick(3) == 0);
                what = std::string(type == IMAGE_LAYER ? "image" : "paint") + " layer of " + std::to_string(w) +
                       " x " + std::to_string(h) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "), position " + std::to_string(position);
                const int added = STVD_Layer_Add_ImageData(m_handle, type, position, picture.data(), w, h, x, y);
                ASSERT_GT(added, 0) << what;
                ModelLayer layer{added, type, true, 255, 0, 0, STV_RECT{}, Blank()};
                next.layers.insert(next.layers.begin() + position, layer);
                next.active = added;
                ASSERT_NO_FATAL_FAILURE(Push(next, false));
                ModelLayer& placed = next.layers[position];
                placed.offsetX = x;
                placed.offsetY = y;
                placed.limit = STV_RECT{0, 0, w, h};
                ASSERT_NO_FATAL_FAILURE(Push(next, false));
                placed.pixels = Read(added);
                // The picture's first row is the layer's row h - 1.
                ASSERT_EQ(0, memcmp(&(*placed.pixels)[static_cast<size_t>(kSide - h) * kSide * 4], picture.data(), 4))
                    << what;
                Push(next);
            } else if (roll < 43) {
                // Under what the layer holds, at a place of its own pixels.
                const int w = 4 + pick(77), h = 4 + pick(77), x = pick(kSide - w), y = pick(kSide - h);
                std::vector<unsigned char> picture = MakePicture(w, h, random(), pick(2) == 0);
                what = "import of " + std::to_string(w) + " x " + std::to_string(h) + " into " + std::to_string(id) +
                       " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                ASSERT_EQ(0, STVD_LayerPaint_ImportImageData(m_handle, id, picture.data(), w, h, x, y)) << what;
                ModelLayer& layer = next.layers[next.Position(id)];
                layer.pixels = Read(id);
                ASSERT_NE(0, (*layer.pixels)[(static_cast<size_t>(kSide - y - h) * kSide + x) * 4 + 3]) << what;
                Push(next);
            } else if (roll < 49) {
                if (count < 2) continue;
                what = "delete " + std::to_string(id);
                ASSERT_EQ(0, STVD_Layer_Delete(m_handle, id, false)) << what;
                const int at = next.Position(id);
                next.layers.erase(next.layers.begin() + at);
                if (next.active == id) next.active = next.layers[std::min(at, count - 2)].id;
                Push(next);
            } else if (roll < 55) {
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
                next.layers[next.Position(id)].pixels = Blank();
                Push(next);
            } else if (roll < 63) {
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
            } else if (roll < 68) {
                what = "show " + std::to_string(id) + " " + std::to_string(!some.visible);
                ASSERT_EQ(0, STVD_Layer_SetVisible(m_handle, id, !some.visible)) << what;
                next.layers[next.Position(id)].visible = !some.visible;
                Push(next);
            } else if (roll < 72) {
                const int alpha = std::vector<int>{60, 140, 255}[pick(3)];
                what = "opacity of " + std::to_string(id) + " to " + std::to_string(alpha);
                const int rc = STVD_Layer_SetAlpha(m_handle, id, alpha, true);
                CutFuture();
                ASSERT_EQ(alpha == some.alpha ? -1 : 0, rc) << what;
                next.layers[next.Position(id)].alpha = alpha;
                if (rc == 0) Push(next);
            } else if (roll < 76) {
                what = "activate " + std::to_string(id);
                const int rc = STVD_Layer_SetActive(m_handle, id);
                CutFuture();
                ASSERT_EQ(id == next.active ? -1 : 0, rc) << what;
                next.active = id;
                if (rc == 0) Push(next);
            } else if (roll < 81) {
                const std::pair<int, int> offset = SomeOffset(pick);
                what = "offset of " + std::to_string(id) + " to (" + std::to_string(offset.first) + ", " +
                       std::to_string(offset.second) + ")";
                ASSERT_EQ(0, STVD_Layer_SetOffset(m_handle, id, offset.first, offset.second)) << what;
                ModelLayer& layer = next.layers[next.Position(id)];
                layer.offsetX = offset.first;
                layer.offsetY = offset.second;
                Push(next);
            } else if (roll < 91) {
                what = "undo";
                const int rc = STVD_UndoStroke(m_handle);
                ASSERT_EQ(m_at > 0 ? 0 : -1, rc) << what;
                if (rc == 0) --m_at;
            } else if (roll < 95) {
                what = "redo";
                const int rc = STVD_RedoStroke(m_handle);
                const bool future = m_at + 1 < m_history.size();
                if (future && rc == -1 && m_futureMayBeGone) {
                    CutFuture();  // reopening may drop the undone steps, whole
                } else {
                    ASSERT_EQ(future ? 0 : -1, rc) << what;
                    if (rc == 0) ++m_at;
                }
            } else if (roll < 98) {
                // Half the time the steps before closing stored no cell.
                what = pick(2) == 0 ? EmptyStep(next, pick(2) == 0) + ", reopen" : "reopen";
                ASSERT_FALSE(HasFatalFailure()) << what;
                Reopen();
                m_brush = STVD_CreateBrushFromPackage(m_handle, "pen_1.bru");
                ASSERT_NE(nullptr, m_brush);
                m_futureMayBeGone = true;
            } else {
                what = "saved copy";
                CheckSavedCopy();
            }
            ASSERT_FALSE(HasFatalFailure()) << "seed " << seed << ", step " << step << " (" << what << ")";
            STVD_WaitRefreshed2(m_handle);
            // A step just made has had its export taken.
            const std::string difference = m_shownNow ? Difference(Now(), Actual()) : Visit(m_handle);
            ASSERT_TRUE(difference.empty()) << "seed " << seed << ", step " << step << " (" << what
                                            << "): " << difference;
        }
        // Closing drops the undone steps: the document ends at the step shown.
        STVD_DestroyBursh(m_handle, m_brush);
        m_brush = nullptr;
        STVD_CloseDatabase(m_handle);
        m_handle = nullptr;
        CheckPlayback(seed);
    }

    std::vector<State> m_history;
    size_t m_at = 0;
    bool m_futureMayBeGone = false;
    bool m_shownNow = false;
};

// The usual seeds, or VELMORA_HISTORY_SEEDS=first-last.
std::vector<unsigned> Seeds() {
    const char* range = std::getenv("VELMORA_HISTORY_SEEDS");
    unsigned first = 0, last = 0;
    if (range && std::sscanf(range, "%u-%u", &first, &last) == 2 && first <= last) {
        std::vector<unsigned> seeds;
        for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
        return seeds;
    }
    return {1u, 2u, 3u, 11u, 18u};
}

}  // namespace

TEST_P(HistoryModelTest, EveryStepMatchesTheModel) {
    Run(GetParam(), 250);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryModelTest, ::testing::ValuesIn(Seeds()));
