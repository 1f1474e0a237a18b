#pragma once
#include <cstdint>
#include <deque>

#include "BrushRandom.h"
#include "BrushSettings.h"
#include "Mapping.h"

class Surface;

// One recent input point of the smoothing.
struct STROKE_TRACK_POINT {
    float x;
    float y;
    float pressure;
    double interval;
    int processed;  // 1 once the brush has been moved to this point
};

// A brush: 38 settings, each a base value with optional input mappings, and
// the dynamics that turn pointer motion into dabs on a surface.
class Brush {
public:
    // Filtered state of the dynamics, all 0 on construction.
    enum State {
        STATE_X = 0,
        STATE_Y,
        STATE_PRESSURE,
        STATE_DIST,
        STATE_ACTUAL_RADIUS,
        STATE_SMUDGE_RA,
        STATE_SMUDGE_GA,
        STATE_SMUDGE_BA,
        STATE_SMUDGE_A,
        STATE_ACTUAL_X,
        STATE_ACTUAL_Y,
        STATE_NORM_DX_SLOW,
        STATE_NORM_DY_SLOW,
        STATE_NORM_SPEED1_SLOW,
        STATE_NORM_SPEED2_SLOW,
        STATE_STROKE,
        STATE_STROKE_STARTED,
        STATE_CUSTOM_INPUT,
        STATE_ACTUAL_ELLIPTICAL_DAB_RATIO,
        STATE_ACTUAL_ELLIPTICAL_DAB_ANGLE,
        STATE_DIRECTION_DX,
        STATE_DIRECTION_DY,
        STATE_COUNT
    };

    Brush();
    explicit Brush(uint32_t randomSeed);
    ~Brush();
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    // Settings; ids outside 0..37 are ignored (getters return 0).
    void set_base_value(int id, float value);
    float get_base_value(int id) const;
    bool set_mapping_n(int id, int input, int n);
    bool set_mapping_point(int id, int input, int index, float x, float y);
    const Mapping* get_mapping(int id) const;

    // Value of a setting at the latest dab step.
    float get_setting_value(int id) const;
    float get_state(int state) const { return states[state]; }
    // Input values evaluated at the latest dab step.
    float get_input(int input) const { return m_inputs[input]; }

    // Entry for one pointer point: smooths the input, then paints.
    // An interval above 5 seconds starts a new stroke.
    void stroketo(Surface* surface, float x, float y, float pressure, double dtime);
    // Moves to a point that is still waiting for its successor.
    void endstroke(Surface* surface);
    // Whether the last point waits for a successor to curve to: endstroke
    // would paint the rest of the way to it.
    bool hasWaitingPoint() const { return m_OldPoint.size() >= 2 && !m_OldPoint.back().processed; }
    // Restarts the random source, so a stroke painted again from the same
    // seed and points scatters the same dabs.
    void reseed(uint32_t seed) { m_rng = BrushRandom(seed); }

    // The dab generator for one target point.
    void stroke_to(Surface* surface, float x, float y, float pressure, double dtime);

    // The most work one input point (one stroketo, endstroke or stroke_to
    // call) may cost: dab steps, and pixels visited by dabs and colour
    // samples. A point that would need more dabs spreads fewer of them over
    // its way; when the pixels run out it stops painting and moves on. So
    // any brush, whatever its settings, paints a point in bounded time.
    static constexpr int kMaxDabsPerPoint = 20000;
    static constexpr double kMaxPixelsPerPoint = 8388608.0;  // 2^23
    // What the last input point cost.
    int lastPointDabs() const { return kMaxDabsPerPoint - m_dabsLeft; }
    double lastPointPixels() const { return kMaxPixelsPerPoint - m_pixelsLeft; }

    // Number of points waiting in the smoothing (at most 4).
    int pendingPointCount() const { return static_cast<int>(m_OldPoint.size()); }

private:
    void startPointBudget();
    // Takes the pixels of a dab or sample of that radius from the budget;
    // false, taking nothing, when they are not left.
    bool chargePixels(float radius);
    void strokeToPoint(Surface* surface, float x, float y, float pressure, double dtime);
    float count_dabs_to(float x, float y, float dt);
    void update_states_and_setting_values(float step_dx, float step_dy, float step_dpressure,
                                          float step_dtime);
    bool prepare_and_draw_dab(Surface* surface);
    void settings_base_values_have_changed();

    Mapping* settings[BRUSH_SETTINGS_COUNT];
    float settings_value[BRUSH_SETTINGS_COUNT] = {};
    float states[STATE_COUNT] = {};
    float m_inputs[INPUT_COUNT] = {};

    float speed_mapping_gamma[2] = {};
    float speed_mapping_m[2] = {};
    float speed_mapping_q[2] = {};

    std::deque<STROKE_TRACK_POINT> m_OldPoint;
    BrushRandom m_rng;

    int m_dabsLeft = kMaxDabsPerPoint;
    double m_pixelsLeft = kMaxPixelsPerPoint;
    bool m_budgetReported = false;  // once per brush, not per point
};
