// A stroke holds its own marks: its end paints the brush's last step, so
// nothing of it waits for the next stroke; and playing a recording event by
// event paints, at the end of every stroke, what was painted live, also with
// undos in between and with brushes that scatter their dabs at random.

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CPaintCanvas.h"
#include "CanvasDocFixture.h"
#include "STVD.h"
#include "STVDHandle.h"

using canvastest::CanvasDocFixture;

namespace {

const int kSide = 2048;
// The scribble tool's way of painting: a first point that starts a new
// brush stroke, then points a frame apart, at full pressure.
const float kFirstInterval = 5.1f;
const float kStepInterval = 1.0f / 60.0f;
const int kLogRadiusSetting = 3;
const float kLogRadius = 2.0f;  // about 7.4 pixels
// Farther from a stroke's path than this no dab of it reaches.
const double kBand = 3.0 * std::exp(kLogRadius) + 6.0;
// Every stroke here lies in this part of the canvas.
const STV_RECT kArea{100, 100, 900, 800};

struct Point {
    int x, y;
};
using Path = std::vector<Point>;
using Pixels = std::vector<unsigned char>;

// A fast drag: steps of 25 to 40 pixels, bending as it goes, so the last
// point always waits for a successor.
Path FastDrag(Point start, int dx, int dy, int count) {
    Path path{start};
    for (int i = 1; i < count; ++i) {
        const Point& p = path.back();
        path.push_back({p.x + dx + (i % 3) * 5, p.y + dy + (i % 2) * 7 - i});
    }
    return path;
}

void Paint(STVD_CONTEXT doc, void* brush, unsigned colour, const Path& path) {
    STVD_BeginOneStroke(doc);
    for (size_t i = 0; i < path.size(); ++i)
        STVD_StrokeTo(doc, brush, colour, path[i].x, path[i].y, 1.0f, i == 0 ? kFirstInterval : kStepInterval);
    STVD_EndOneStroke(doc);
}

// Rows come highest layer row first.
Pixels LayerPixels(STVD_CONTEXT doc, int layer) {
    Pixels pixels(static_cast<size_t>(kArea.width) * kArea.height * 4, 0);
    EXPECT_EQ(0, STVD_PaintLayer_CopyToContinuousMemory(doc, layer, kArea, pixels.data()));
    return pixels;
}

double DistanceToPath(double x, double y, const Path& path) {
    double best = 1e18;
    for (size_t i = 0; i < path.size(); ++i) {
        const Point a = path[i];
        const Point b = path[i + 1 < path.size() ? i + 1 : i];
        const double vx = b.x - a.x, vy = b.y - a.y;
        const double length = vx * vx + vy * vy;
        double t = length > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / length : 0.0;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        best = std::min(best, std::hypot(x - (a.x + t * vx), y - (a.y + t * vy)));
    }
    return best;
}

// Pixels that changed from before to after but lie outside the path's band.
int ChangedOutside(const Pixels& before, const Pixels& after, const Path& path) {
    int count = 0;
    for (int row = 0; row < kArea.height; ++row)
        for (int col = 0; col < kArea.width; ++col) {
            const size_t i = (static_cast<size_t>(row) * kArea.width + col) * 4;
            if (before[i + 3] == after[i + 3] && before[i] == after[i]) continue;
            const int y = kArea.y + kArea.height - 1 - row;
            if (DistanceToPath(kArea.x + col + 0.5, y + 0.5, path) > kBand) ++count;
        }
    return count;
}

int PixelsDiffering(const Pixels& a, const Pixels& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3];
    return count;
}

// The alpha where a point lies in the area.
int AlphaAt(const Pixels& pixels, Point p) {
    const int row = kArea.y + kArea.height - 1 - p.y;
    return pixels[(static_cast<size_t>(row) * kArea.width + (p.x - kArea.x)) * 4 + 3];
}

class StrokeEndTest : public CanvasDocFixture<> {
protected:
    void TearDown() override {
        if (m_doc) STVD_CloseDatabase(m_doc);
        CanvasDocFixture<>::TearDown();
    }
    void Open() {
        m_doc = STVD_OpenDatabaseAndTable2(m_path.c_str(), nullptr, 0, 0, kSide, kSide, kSide, kSide);
        ASSERT_NE(nullptr, m_doc);
        ASSERT_EQ(0, STVD_WaitRefreshed2(m_doc));
    }
    void* Brush(const char* entry) {
        void* brush = STVD_CreateBrushFromPackage(m_doc, entry);
        EXPECT_NE(nullptr, brush) << entry;
        if (brush) STVD_SetBrushParam(m_doc, brush, kLogRadiusSetting, kLogRadius);
        return brush;
    }

    STVD_CONTEXT m_doc = nullptr;
};

struct PairCase {
    const char* name;
    const char* brushA;
    const char* brushB;  // another brush made for B after A, as a tool change does
    bool undoA;
    bool otherLayer;     // B on a layer of its own
};

class StrokePairTest : public StrokeEndTest, public ::testing::WithParamInterface<PairCase> {};

// A fast stroke A, kept or undone, then a stroke B far from it: A is painted
// to its release point when it ends, B changes nothing outside its own band
// on any layer, and undoing B gives back what A's end showed.
TEST_P(StrokePairTest, EachStrokeHoldsItsOwnMarksOnly) {
    const PairCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open());
    const int first = STVD_Layer_GetIDWithOrder(m_doc, 0);
    void* brush = Brush(c.brushA);
    ASSERT_NE(nullptr, brush);
    const Path a = FastDrag({160, 170}, 26, 12, 14);
    const Path b = FastDrag({700, 820}, -22, -30, 9);

    Paint(m_doc, brush, 0x0000FF00, a);
    const Pixels afterA = LayerPixels(m_doc, first);
    EXPECT_GT(AlphaAt(afterA, a.back()), 0) << "A is not painted to where the button was released";
    EXPECT_EQ(0, ChangedOutside(Pixels(afterA.size(), 0), afterA, a));
    if (c.undoA) {
        ASSERT_EQ(0, STVD_UndoStroke(m_doc));
    }
    if (c.brushB) {
        STVD_DestroyBursh(m_doc, brush);
        brush = Brush(c.brushB);
        ASSERT_NE(nullptr, brush);
    }
    int target = first;
    if (c.otherLayer) {
        ASSERT_GE(STVD_Layer_Add(m_doc, 1), 0);
        target = STVD_Layer_GetActive(m_doc);
        ASSERT_NE(first, target);
    }
    const Pixels firstBeforeB = LayerPixels(m_doc, first);
    const Pixels targetBeforeB = LayerPixels(m_doc, target);

    Paint(m_doc, brush, 0x000000FF, b);
    EXPECT_EQ(0, ChangedOutside(targetBeforeB, LayerPixels(m_doc, target), b)) << "B's layer";
    EXPECT_EQ(0, ChangedOutside(firstBeforeB, LayerPixels(m_doc, first), b)) << "A's layer";
    EXPECT_GT(AlphaAt(LayerPixels(m_doc, target), b.back()), 0);

    ASSERT_EQ(0, STVD_UndoStroke(m_doc));
    EXPECT_EQ(0, PixelsDiffering(c.undoA ? Pixels(afterA.size(), 0) : afterA, LayerPixels(m_doc, first)))
        << "undoing B changed A's layer";
    if (c.otherLayer) {
        EXPECT_EQ(0, PixelsDiffering(targetBeforeB, LayerPixels(m_doc, target)));
    }
    STVD_DestroyBursh(m_doc, brush);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, StrokePairTest,
    ::testing::Values(PairCase{"UndonePen", "pen_1.bru", nullptr, true, false},
                      PairCase{"KeptPen", "pen_1.bru", nullptr, false, false},
                      PairCase{"UndoneBrush", "brush_1.bru", nullptr, true, false},
                      PairCase{"KeptThenAnotherBrush", "pen_1.bru", "brush_1.bru", false, false},
                      PairCase{"UndoneThenAnotherLayer", "pen_1.bru", nullptr, true, true},
                      PairCase{"KeptThenAnotherLayer", "brush_1.bru", nullptr, false, true}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// A stroke's end records the point that reaches the brush's waiting point,
// so a replay paints it as one more point; a stroke with nothing waiting
// records none.
TEST_F(StrokeEndTest, AnEndThatPaintsRecordsItsPointInsideTheStroke) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CPaintCanvas* canvas = CanvasOf(m_doc);
    void* pen = Brush("pen_1.bru");
    const int from = canvas->GetCurrentEventIndex() + 1;
    Paint(m_doc, pen, 0x0000FF00, FastDrag({200, 200}, 30, 10, 6));
    Paint(m_doc, pen, 0x0000FF00, {{300, 600}, {302, 601}, {304, 603}, {305, 604}});
    EXPECT_EQ((std::vector<int>{BEGIN_ONE_STROKE, STROKE_TO, STROKE_TO, STROKE_TO, STROKE_TO, STROKE_TO, STROKE_TO,
                                STROKE_TO, END_ONE_STROKE, BEGIN_ONE_STROKE, STROKE_TO, STROKE_TO, STROKE_TO,
                                STROKE_TO, END_ONE_STROKE}),
              EventClasses(canvas->GetDatabase(), from));
    STVD_DestroyBursh(m_doc, pen);
}

// A session of strokes with undos and a redo, played back event by event:
// at the end of every stroke the played layer is the live one, pixel for
// pixel; seeking to the end shows the same.
class PlaybackSessionTest : public StrokeEndTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlaybackSessionTest, PlayingEventByEventPaintsWhatWasPainted) {
    ASSERT_NO_FATAL_FAILURE(Open());
    CPaintCanvas* canvas = CanvasOf(m_doc);
    const int layer = STVD_Layer_GetIDWithOrder(m_doc, 0);
    void* brush = Brush(GetParam());
    ASSERT_NE(nullptr, brush);
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> place(kArea.x + 60, kArea.x + kArea.width - 260);
    std::uniform_int_distribution<int> step(-35, 45);
    // The live layer at the end of each stroke, by the index of its end event.
    std::map<int, Pixels> live;
    const auto forgetUndone = [&] { live.erase(live.upper_bound(canvas->GetCurrentEventIndex()), live.end()); };
    for (int s = 0; s < 18; ++s) {
        Path path{{place(random), place(random) - 40}};
        const int points = 4 + s % 7;
        for (int i = 1; i < points; ++i) path.push_back({path.back().x + step(random), path.back().y + step(random) / 2 + 12});
        Paint(m_doc, brush, s % 2 ? 0x000000FF : 0x0000FF00, path);
        live[canvas->GetCurrentEventIndex()] = LayerPixels(m_doc, layer);
        if (s % 5 == 2) {
            ASSERT_EQ(0, STVD_UndoStroke(m_doc));
            forgetUndone();
        }
        if (s == 9) {
            ASSERT_EQ(0, STVD_UndoStroke(m_doc));
            ASSERT_EQ(0, STVD_UndoStroke(m_doc));
            ASSERT_EQ(0, STVD_RedoStroke(m_doc));
            forgetUndone();
        }
    }
    const Pixels end = LayerPixels(m_doc, layer);
    STVD_DestroyBursh(m_doc, brush);
    STVD_CloseDatabase(m_doc);
    m_doc = nullptr;

    STVD_CONTEXT player = STVD_PB_OpenDatabaseAndTable2(storetest::NewDocPath("played").c_str(), m_path.c_str(),
                                                        nullptr, 0, 0, kSide, kSide);
    ASSERT_NE(nullptr, player);
    int compared = 0;
    for (int index; (index = STVD_PB_PlayBackNextEvent(player, true)) != -1;) {
        const auto at = live.find(index);
        if (at == live.end()) continue;
        ++compared;
        EXPECT_EQ(0, PixelsDiffering(at->second, LayerPixels(player, layer))) << "at event " << index;
    }
    EXPECT_GE(compared, 12);
    EXPECT_EQ(0, PixelsDiffering(end, LayerPixels(player, layer))) << "played to the end";
    STVD_PB_PlayBackSeekTo(player, 0);
    STVD_PB_PlayBackSeekTo(player, STVD_PB_GetMaxEventIndex(player));
    EXPECT_EQ(0, PixelsDiffering(end, LayerPixels(player, layer))) << "seeked to the end";
    STVD_PB_Close_Database(player);
}

// Recordings made before strokes had their end point play as they always
// did: the waiting point is reached by the next stroke's first point, and
// the replay adds no end point of its own.
TEST_F(StrokeEndTest, ARecordingWithoutEndPointsPlaysAsBefore) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const int layer = STVD_Layer_GetIDWithOrder(m_doc, 0);
    void* pen = Brush("pen_1.bru");
    const Path a = FastDrag({160, 170}, 26, 12, 8);
    Paint(m_doc, pen, 0x0000FF00, a);
    const int endOfA = CanvasOf(m_doc)->GetCurrentEventIndex();
    Paint(m_doc, pen, 0x000000FF, FastDrag({700, 820}, -22, -30, 6));
    STVD_DestroyBursh(m_doc, pen);
    STVD_CloseDatabase(m_doc);
    m_doc = nullptr;
    {
        storetest::RawDb raw(m_path);
        ASSERT_EQ(2, raw.Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 5 AND Para6 < 0"));
        ASSERT_EQ(0, raw.Exec("DELETE FROM EventDataInfo WHERE EventClass = 5 AND Para6 < 0"));
    }

    const std::string fresh = storetest::NewDocPath("played");
    STVD_CONTEXT player = STVD_PB_OpenDatabaseAndTable2(fresh.c_str(), m_path.c_str(), nullptr, 0, 0, kSide, kSide);
    ASSERT_NE(nullptr, player);
    int index = 0;
    while (index != -1 && index < endOfA) index = STVD_PB_PlayBackNextEvent(player, true);
    ASSERT_EQ(endOfA, index);
    EXPECT_EQ(0, AlphaAt(LayerPixels(player, layer), a.back()));
    while (STVD_PB_PlayBackNextEvent(player, true) != -1) {
    }
    EXPECT_GT(AlphaAt(LayerPixels(player, layer), a.back()), 0);
    ASSERT_EQ(0, CanvasOf(player)->GetDatabase()->WaitFinfishSaving());
    STVD_PB_Close_Database(player);
    EXPECT_EQ(0, storetest::RawDb(fresh).Int("SELECT COUNT(*) FROM EventDataInfo WHERE EventClass = 5 AND Para6 < 0"));
}

// A change that arrives while a stroke is still open: the stroke ends first,
// where it got to, as one whole step, and the change then runs. Points that
// follow paint nothing unless a new stroke took them; no paint lies away
// from the strokes that stand; playing, seeking and reopening show what was
// shown live; undoing everything leaves the layer empty.
enum class Interruption { Undo, UndoTwice, RedoAfterAnEarlierUndo, UndoThenRedo, SecondBegin, Clear };

struct HeldCase {
    const char* name;
    Interruption interruption;
    bool earlierKept;  // the stroke before the held one stands at the end
    bool heldKept;     // the held stroke's first part stands at the end
    bool restKept;     // the points after the interruption stand (a new stroke took them)
};

class HeldStrokeTest : public StrokeEndTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    // Pixels with paint that lie outside every standing path's band.
    static int PaintedOutside(const Pixels& pixels, const std::vector<Path>& standing) {
        int count = 0;
        for (int row = 0; row < kArea.height; ++row)
            for (int col = 0; col < kArea.width; ++col) {
                if (pixels[(static_cast<size_t>(row) * kArea.width + col) * 4 + 3] == 0) continue;
                const double x = kArea.x + col + 0.5, y = kArea.y + kArea.height - 1 - row + 0.5;
                bool near = false;
                for (const Path& path : standing) near = near || DistanceToPath(x, y, path) <= kBand;
                count += !near;
            }
        return count;
    }
};

TEST_P(HeldStrokeTest, AChangeDuringAStrokeEndsItWholeFirst) {
    const HeldCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open());
    const int layer = STVD_Layer_GetIDWithOrder(m_doc, 0);
    void* pen = Brush("pen_1.bru");
    ASSERT_NE(nullptr, pen);
    const Path earlier = FastDrag({160, 170}, 26, 12, 10);
    const Path held = FastDrag({200, 520}, 30, 8, 12);
    const Path first(held.begin(), held.begin() + 6), rest(held.begin() + 6, held.end());
    const Path next = FastDrag({840, 880}, -10, -25, 7);

    if (c.interruption == Interruption::RedoAfterAnEarlierUndo) {
        Paint(m_doc, pen, 0x000000FF, FastDrag({600, 300}, 20, 15, 6));
        ASSERT_EQ(0, STVD_UndoStroke(m_doc));
    }
    Paint(m_doc, pen, 0x0000FF00, earlier);
    STVD_BeginOneStroke(m_doc);
    for (size_t i = 0; i < first.size(); ++i)
        STVD_StrokeTo(m_doc, pen, 0x0000FF00, first[i].x, first[i].y, 1.0f, i == 0 ? kFirstInterval : kStepInterval);
    switch (c.interruption) {
        case Interruption::Undo: EXPECT_EQ(0, STVD_UndoStroke(m_doc)); break;
        case Interruption::UndoTwice:
            EXPECT_EQ(0, STVD_UndoStroke(m_doc));
            EXPECT_EQ(0, STVD_UndoStroke(m_doc));
            break;
        case Interruption::RedoAfterAnEarlierUndo: EXPECT_NE(0, STVD_RedoStroke(m_doc)); break;
        case Interruption::UndoThenRedo:
            EXPECT_EQ(0, STVD_UndoStroke(m_doc));
            EXPECT_EQ(0, STVD_RedoStroke(m_doc));
            break;
        case Interruption::SecondBegin: STVD_BeginOneStroke(m_doc); break;
        case Interruption::Clear: EXPECT_EQ(0, STVD_Layer_Clear(m_doc, layer)); break;
    }
    for (const Point& p : rest) STVD_StrokeTo(m_doc, pen, 0x0000FF00, p.x, p.y, 1.0f, kStepInterval);
    STVD_EndOneStroke(m_doc);
    Paint(m_doc, pen, 0x000000FF, next);

    const Pixels live = LayerPixels(m_doc, layer);
    std::vector<Path> standing{next};
    if (c.earlierKept) standing.push_back(earlier);
    if (c.heldKept) standing.push_back(first);
    if (c.restKept) standing.push_back(rest);
    EXPECT_EQ(0, PaintedOutside(live, standing)) << "paint away from the strokes that stand";
    EXPECT_GT(AlphaAt(live, next.back()), 0) << "the next stroke is not whole";
    EXPECT_EQ(c.earlierKept, AlphaAt(live, earlier.back()) > 0);
    EXPECT_EQ(c.heldKept, AlphaAt(live, first.back()) > 0) << "the held stroke is neither whole nor gone";
    EXPECT_EQ(c.restKept, AlphaAt(live, rest.back()) > 0);
    STVD_DestroyBursh(m_doc, pen);
    STVD_CloseDatabase(m_doc);
    m_doc = nullptr;

    STVD_CONTEXT player = STVD_PB_OpenDatabaseAndTable2(storetest::NewDocPath("played").c_str(), m_path.c_str(),
                                                        nullptr, 0, 0, kSide, kSide);
    ASSERT_NE(nullptr, player);
    while (STVD_PB_PlayBackNextEvent(player, true) != -1) {
    }
    EXPECT_EQ(0, PixelsDiffering(live, LayerPixels(player, layer))) << "played event by event";
    STVD_PB_PlayBackSeekTo(player, 0);
    STVD_PB_PlayBackSeekTo(player, STVD_PB_GetMaxEventIndex(player));
    EXPECT_EQ(0, PixelsDiffering(live, LayerPixels(player, layer))) << "seeked to the end";
    STVD_PB_Close_Database(player);

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(0, PixelsDiffering(live, LayerPixels(m_doc, layer))) << "reopened";
    for (int steps = 0; steps < 40 && STVD_UndoStroke(m_doc) == 0; ++steps) {
    }
    EXPECT_EQ(0, PaintedOutside(LayerPixels(m_doc, layer), {})) << "undoing everything leaves paint";
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, HeldStrokeTest,
    ::testing::Values(HeldCase{"Undo", Interruption::Undo, true, false, false},
                      HeldCase{"UndoTwice", Interruption::UndoTwice, false, false, false},
                      HeldCase{"RedoAfterAnEarlierUndo", Interruption::RedoAfterAnEarlierUndo, true, true, false},
                      HeldCase{"UndoThenRedo", Interruption::UndoThenRedo, true, true, false},
                      HeldCase{"SecondBegin", Interruption::SecondBegin, true, true, true},
                      HeldCase{"Clear", Interruption::Clear, false, false, false}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// A call that records a step of its own (the painting editor's panels call
// the canvas at any time), made while a stroke is open. No step that undo
// takes back may lie inside a stroke, or an undo would take back part of a
// stroke; nor may one stroke be painted with two brushes, when the first
// one's last dab would never be painted. Such a call ends the stroke first,
// where it got to, and the points after it paint nothing. A change of the
// brush's settings is neither, and a replay changes its brush where the
// stroke did: the stroke goes on. Either way playing, seeking and reopening
// show what was shown live, also after undoing everything and redoing it,
// and after going back two steps and painting anew.
enum class Call {
    HideALayer,
    LayerOpacity,
    ImportAPicture,
    AddAFilter,
    RemoveAFilter,
    FilterValue,
    Background,
    BackgroundRatio,
    Text,
    TextFont,
    TextFormat,
    SelectionMask,
    NewBrush,
    DestroyTheBrush,
    BrushSize,
};

struct CallCase {
    const char* name;
    Call call;
    bool endsTheStroke;  // the points after the call paint nothing
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class StepDuringAStrokeTest : public StrokeEndTest, public ::testing::WithParamInterface<CallCase> {
protected:
    // The first step found between a stroke's begin and its end (anything
    // but its points, an import's picture and a brush's setting), -1 when
    // none.
    static int StepInsideAStroke(const std::vector<int>& classes) {
        bool open = false;
        for (const int c : classes) {
            if (c == BEGIN_ONE_STROKE) {
                open = true;
            } else if (c == END_ONE_STROKE) {
                open = false;
            } else if (open && c != STROKE_TO && c != LAYER_IMPORT_IMAGE && c != SET_BRUSH_PARAM) {
                return c;
            }
        }
        return -1;
    }
    // Closes the document, then checks that playing it event by event,
    // seeking to its end and reopening it show the layer as expected. The
    // document is open again at the end.
    void ExpectShownAgain(int layer, const Pixels& expected, const char* when) {
        STVD_CloseDatabase(m_doc);
        m_doc = nullptr;
        STVD_CONTEXT player = STVD_PB_OpenDatabaseAndTable2(storetest::NewDocPath("played").c_str(), m_path.c_str(),
                                                            nullptr, 0, 0, kSide, kSide);
        ASSERT_NE(nullptr, player);
        while (STVD_PB_PlayBackNextEvent(player, true) != -1) {
        }
        EXPECT_EQ(0, PixelsDiffering(expected, LayerPixels(player, layer))) << when << ": played event by event";
        STVD_PB_PlayBackSeekTo(player, 0);
        STVD_PB_PlayBackSeekTo(player, STVD_PB_GetMaxEventIndex(player));
        EXPECT_EQ(0, PixelsDiffering(expected, LayerPixels(player, layer))) << when << ": seeked to the end";
        STVD_PB_Close_Database(player);
        ASSERT_NO_FATAL_FAILURE(Open());
        EXPECT_EQ(0, PixelsDiffering(expected, LayerPixels(m_doc, layer))) << when << ": reopened";
    }
    // A 40 x 24 picture whose every pixel tells where it is.
    static std::vector<unsigned char> Picture() {
        std::vector<unsigned char> picture(40 * 24 * 4);
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 40; ++c) {
                unsigned char* p = &picture[(r * 40 + c) * 4];
                p[0] = static_cast<unsigned char>(c * 6);
                p[1] = static_cast<unsigned char>(r * 10);
                p[2] = 90;
                p[3] = 255;
            }
        return picture;
    }
};

TEST_P(StepDuringAStrokeTest, EndsTheStrokeOrStaysOutOfIt) {
    const CallCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open());
    CPaintCanvas* canvas = CanvasOf(m_doc);
    const int layer = STVD_Layer_GetIDWithOrder(m_doc, 0);
    const int other = STVD_Layer_Add2(m_doc, 1, PAINT_LAYER);
    const int text = STVD_Layer_Add2(m_doc, 2, TEXT_LAYER);
    ASSERT_GT(other, 0);
    ASSERT_GT(text, 0);
    ASSERT_EQ(0, STVD_LayerText_SetText(m_doc, text, "held"));
    ASSERT_EQ(0, STVD_Layer_AddImageFilter(m_doc, other, "Brightness"));
    ASSERT_EQ(0, STVD_Layer_SetActive(m_doc, layer));
    void* pen = Brush("pen_1.bru");
    ASSERT_NE(nullptr, pen);
    void* older = nullptr;
    const Path earlier = FastDrag({160, 170}, 26, 12, 10);
    const Path held = FastDrag({200, 520}, 30, 8, 12);
    const Path first(held.begin(), held.begin() + 6), rest(held.begin() + 6, held.end());
    const Path next = FastDrag({840, 880}, -10, -25, 7);
    std::vector<unsigned char> picture = Picture();

    Paint(m_doc, pen, 0x0000FF00, earlier);
    STVD_BeginOneStroke(m_doc);
    for (size_t i = 0; i < first.size(); ++i)
        STVD_StrokeTo(m_doc, pen, 0x0000FF00, first[i].x, first[i].y, 1.0f, i == 0 ? kFirstInterval : kStepInterval);
    void* brush = pen;
    switch (c.call) {
        case Call::HideALayer: EXPECT_EQ(0, STVD_Layer_SetVisible(m_doc, other, false)); break;
        case Call::LayerOpacity: EXPECT_EQ(0, STVD_Layer_SetAlpha(m_doc, other, 100, true)); break;
        case Call::ImportAPicture:
            EXPECT_EQ(0, STVD_LayerPaint_ImportImageData(m_doc, layer, picture.data(), 40, 24, 600, 300));
            break;
        case Call::AddAFilter: EXPECT_EQ(0, STVD_Layer_AddImageFilter(m_doc, other, "Contrast")); break;
        case Call::RemoveAFilter: EXPECT_EQ(0, STVD_Layer_RemoveImageFilter(m_doc, other, 0)); break;
        case Call::FilterValue: {
            VARIABLE_VALUE value;
            value.fValue = 0.25f;
            STVD_Layer_SetFilterParam(m_doc, other, 0, 0, value, true);
            break;
        }
        case Call::Background:
            EXPECT_EQ(0, STVD_SetBackground(m_doc, "background_checker.png", true, true));
            break;
        case Call::BackgroundRatio: EXPECT_EQ(0, STVD_SetBackgroundRatio(m_doc, 2.0f, true)); break;
        case Call::Text: EXPECT_EQ(0, STVD_LayerText_SetText(m_doc, text, "changed")); break;
        case Call::TextFont: EXPECT_EQ(0, STVD_LayerText_SetFont(m_doc, text, "Liberation Serif", 48, 0)); break;
        case Call::TextFormat: {
            DRAWING_TEXT_FORMAT format = STVD_LayerText_GetDrawingTextFormat(m_doc, text);
            format.FontColor = 0xff00ff00;
            EXPECT_EQ(0, STVD_LayerText_SetDrawingTextFormat(m_doc, text, &format, true));
            break;
        }
        case Call::SelectionMask: EXPECT_EQ(0, STVD_EnableSeletionLayerOperation(m_doc, true)); break;
        case Call::NewBrush:
            // The rest of the stroke and the next one take the new brush; the
            // old one goes after the stroke.
            older = pen;
            brush = pen = Brush("brush_1.bru");
            break;
        case Call::DestroyTheBrush:
            // The rest of the stroke and the next one take another brush.
            STVD_DestroyBursh(m_doc, pen);
            brush = pen = Brush("pen_1.bru");
            break;
        case Call::BrushSize: EXPECT_EQ(0, STVD_SetBrushParam(m_doc, pen, kLogRadiusSetting, kLogRadius + 0.4f)); break;
    }
    for (const Point& p : rest) STVD_StrokeTo(m_doc, brush, 0x0000FF00, p.x, p.y, 1.0f, kStepInterval);
    STVD_EndOneStroke(m_doc);
    if (older) STVD_DestroyBursh(m_doc, older);
    if (c.call == Call::SelectionMask) EXPECT_EQ(0, STVD_EnableSeletionLayerOperation(m_doc, false));
    Paint(m_doc, pen, 0x000000FF, next);

    const Pixels live = LayerPixels(m_doc, layer);
    EXPECT_GT(AlphaAt(live, first.back()), 0) << "the held stroke's first part is gone";
    EXPECT_EQ(!c.endsTheStroke, AlphaAt(live, rest.back()) > 0) << "the points after the call";
    EXPECT_GT(AlphaAt(live, next.back()), 0);
    EXPECT_EQ(-1, StepInsideAStroke(EventClasses(canvas->GetDatabase()))) << "a step recorded inside a stroke";
    STVD_DestroyBursh(m_doc, pen);
    ASSERT_NO_FATAL_FAILURE(ExpectShownAgain(layer, live, "as painted"));

    int undone = 0;
    while (undone < 60 && STVD_UndoStroke(m_doc) == 0) ++undone;
    EXPECT_EQ(0, PixelsDiffering(Pixels(live.size(), 0), LayerPixels(m_doc, layer))) << "undoing everything";
    for (int redone = 0; redone < undone && STVD_RedoStroke(m_doc) == 0; ++redone) {
    }
    EXPECT_EQ(0, PixelsDiffering(live, LayerPixels(m_doc, layer))) << "undoing everything and redoing it";

    // Two steps back (the next stroke, then the call's step or the held
    // stroke), and a new stroke that drops what they undid.
    ASSERT_EQ(0, STVD_UndoStroke(m_doc));
    ASSERT_EQ(0, STVD_UndoStroke(m_doc));
    pen = Brush("pen_1.bru");
    Paint(m_doc, pen, 0x00FF0000, FastDrag({700, 200}, 18, 28, 8));
    STVD_DestroyBursh(m_doc, pen);
    ASSERT_NO_FATAL_FAILURE(ExpectShownAgain(layer, LayerPixels(m_doc, layer), "two steps back and a new stroke"));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StepDuringAStrokeTest,
    ::testing::Values(CallCase{"HideALayer", Call::HideALayer, true},
                      CallCase{"LayerOpacity", Call::LayerOpacity, true},
                      CallCase{"ImportAPicture", Call::ImportAPicture, true},
                      CallCase{"AddAFilter", Call::AddAFilter, true},
                      CallCase{"RemoveAFilter", Call::RemoveAFilter, true},
                      CallCase{"FilterValue", Call::FilterValue, true},
                      CallCase{"Background", Call::Background, true},
                      CallCase{"BackgroundRatio", Call::BackgroundRatio, true},
                      CallCase{"Text", Call::Text, true},
                      CallCase{"TextFont", Call::TextFont, true},
                      CallCase{"TextFormat", Call::TextFormat, true},
                      CallCase{"SelectionMask", Call::SelectionMask, true},
                      CallCase{"NewBrush", Call::NewBrush, true},
                      CallCase{"DestroyTheBrush", Call::DestroyTheBrush, true},
                      CallCase{"BrushSize", Call::BrushSize, false}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Brushes, PlaybackSessionTest, ::testing::Values("pen_1.bru", "brush_1.bru", "deco_spray.bru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
