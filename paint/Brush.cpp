/*
 * Turns pointer samples into dabs of paint on a Surface. stroketo keeps the last few points and
 * lets a far one wait for its successor, so that the gap can be walked along a curve; stroke_to
 * goes straight to its point. Both end in strokeToPoint, which walks from the position held in the
 * states array to the target: count_dabs_to tells how many dabs the rest of the way needs, then
 * the states advance, the settings are evaluated from them, and a dab is drawn. Fractions of a dab
 * carry over to the next point, and a budget of dabs and pixels bounds the work of each public
 * call.
 */
#include "Brush.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BrushCurve.h"
#include "ColorConversion.h"
#include "Surface.h"

namespace {

const float kPi = 3.14159265358979323846f;

// Points farther apart than this (in x plus y) are joined by a curve.
const float kCloseDistance = 10.0f;
// A point arriving after this many seconds starts a new stroke.
const double kNewStrokeInterval = 5.0;
// Upper bound of the curve steps between two points, so a wild jump of the
// pointer cannot ask for millions of curve points.
const int kMaxCurveSteps = 4096;

float clampf(float v, float lo, float hi) {
    // Written so that NaN ends up at the lower bound.
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return v;
}

float clampRadius(float r) {
    // The lower bound also keeps the radius above zero, which the divisions by it in count_dabs_to
    // rely on.
    return clampf(r, 0.2f, 800.0f);
}

// Pixels a dab or colour sample of that radius visits: its bounding square
// with the one-pixel fringe.
double pixelsOf(float radius) {
    // A radius of 2 gives a side of 7 and so a cost of 49 pixels.
    const double side = 2.0 * static_cast<double>(radius) + 3.0;
    return side * side;
}

// Decay factor of a filter with time constant t over a step; no smoothing
// (0) for constants at or below 0.001.
float exp_decay(float t, float step) {
    if (t <= 0.001f) return 0.0f;
    // The result is the share of the old value that stays; callers move by 1 minus it. With t = 1
    // and a step of 1 about 0.37 stays, so the filter covers some 63% of the way.
    return static_cast<float>(std::exp(static_cast<double>(-step / t)));
}

int roundToPixel(float v) {
    // The clamp keeps the value inside the range of int, since converting a float beyond it is
    // undefined.
    return static_cast<int>(clampf(v + 0.5f, -1.0e9f, 1.0e9f));
}

}  // namespace

Brush::Brush() {
    for (int i = 0; i < BRUSH_SETTINGS_COUNT; ++i) settings[i] = new Mapping(INPUT_COUNT);
    // The mappings must exist before this call, because it reads their base values.
    settings_base_values_have_changed();
}

Brush::Brush(uint32_t randomSeed) : m_rng(randomSeed) {
    for (int i = 0; i < BRUSH_SETTINGS_COUNT; ++i) settings[i] = new Mapping(INPUT_COUNT);
    settings_base_values_have_changed();
}

Brush::~Brush() {
    // The brush owns its mappings, so pointers handed out by get_mapping die with it.
    for (int i = 0; i < BRUSH_SETTINGS_COUNT; ++i) delete settings[i];
}

void Brush::set_base_value(int id, float value) {
    if (id < 0 || id >= BRUSH_SETTINGS_COUNT) return;
    settings[id]->base_value = value;
    // The speed curves are derived from base values, so they are recomputed after a change to any
    // setting. Changes to mapping points need no such call, as the curves do not read them.
    settings_base_values_have_changed();
}

float Brush::get_base_value(int id) const {
    if (id < 0 || id >= BRUSH_SETTINGS_COUNT) return 0.0f;
    return settings[id]->base_value;
}

bool Brush::set_mapping_n(int id, int input, int n) {
    if (id < 0 || id >= BRUSH_SETTINGS_COUNT) return false;
    return settings[id]->set_n(input, n);
}

bool Brush::set_mapping_point(int id, int input, int index, float x, float y) {
    if (id < 0 || id >= BRUSH_SETTINGS_COUNT) return false;
    return settings[id]->set_point(input, index, x, y);
}

const Mapping* Brush::get_mapping(int id) const {
    if (id < 0 || id >= BRUSH_SETTINGS_COUNT) return nullptr;
    return settings[id];
}

float Brush::get_setting_value(int id) const {
    if (id < 0 || id >= BRUSH_SETTINGS_COUNT) return 0.0f;
    // This is the value from the latest evaluation, with the inputs applied, unlike the base value
    // the user set.
    return settings_value[id];
}

void Brush::settings_base_values_have_changed() {
    // Speed inputs are logarithmic in the speed; gamma shapes the low end.
    for (int i = 0; i < 2; ++i) {
        const float gamma_base =
            settings[i == 0 ? BRUSH_SPEED1_GAMMA : BRUSH_SPEED2_GAMMA]->base_value;
        const float gamma = std::exp(gamma_base);
        const float fix1_x = 45.0f;
        const float fix1_y = 0.5f;
        // The speed input is log(speed + gamma) * m + q. These constants make the curve pass
        // through 0.5 at a speed of 45 with a slope of 0.015 there, whatever gamma is. Gamma is an
        // exponential and so positive, which keeps the logarithm finite at speed 0.
        const float c1 = std::log(fix1_x + gamma);
        const float m = 0.015f * (fix1_x + gamma);
        const float q = fix1_y - m * c1;
        speed_mapping_gamma[i] = gamma;
        speed_mapping_m[i] = m;
        speed_mapping_q[i] = q;
    }
}

void Brush::startPointBudget() {
    // All strokeToPoint calls made by one public call draw on this same budget, including the
    // steps of a curve. m_budgetReported is left alone, so the warning does not come back with the
    // next point.
    m_dabsLeft = kMaxDabsPerPoint;
    m_pixelsLeft = kMaxPixelsPerPoint;
}

bool Brush::chargePixels(float radius) {
    const double cost = pixelsOf(radius);
    if (cost > m_pixelsLeft) {
        if (!m_budgetReported) {
            printf("Warning: a brush point costs more than %.0f pixels; the rest of its way is not painted (said once per brush)\n",
                   kMaxPixelsPerPoint);
            m_budgetReported = true;
        }
        // Emptying the budget, rather than merely refusing this charge, is what ends the dab loop
        // in strokeToPoint. Smaller dabs that would still have fitted are given up as well.
        m_pixelsLeft = 0.0;
        return false;
    }
    m_pixelsLeft -= cost;
    return true;
}

void Brush::stroke_to(Surface* surface, float x, float y, float pressure, double dtime) {
    // This entry bypasses the list of old points, so nothing is smoothed into a curve or left
    // waiting.
    startPointBudget();
    strokeToPoint(surface, x, y, pressure, dtime);
}

void Brush::stroketo(Surface* surface, float x, float y, float pressure, double dtime) {
    startPointBudget();
    if (dtime > kNewStrokeInterval) {
        // A point of the previous stroke that still waits is reached first.
        if (!m_OldPoint.empty() && !m_OldPoint.back().processed) {
            const STROKE_TRACK_POINT p = m_OldPoint.back();
            strokeToPoint(surface, p.x, p.y, p.pressure, p.interval);
        }
        m_OldPoint.clear();
    }
    // At most four points are kept: one before the curve, its two ends and one after it.
    if (m_OldPoint.size() == 4) m_OldPoint.pop_front();

    // A curve needs four points, so the first three of a stroke are reached directly and marked as
    // processed.
    if (m_OldPoint.size() <= 2) {
        strokeToPoint(surface, x, y, pressure, dtime);
        m_OldPoint.push_back({x, y, pressure, dtime, 1});
        return;
    }

    const STROKE_TRACK_POINT newest = m_OldPoint[2];
    const bool close = std::fabs(x - newest.x) + std::fabs(y - newest.y) <= kCloseDistance;
    // A far point is stored as unprocessed and not drawn yet. The next call sees it at index 2 and
    // uses its own new point to shape the end of the curve.
    m_OldPoint.push_back({x, y, pressure, dtime, close ? 1 : 0});

    STROKE_TRACK_POINT& p2 = m_OldPoint[2];
    if (!p2.processed) {
        // The far point waited for this one; reach it along a smooth curve.
        const STROKE_TRACK_POINT& q0 = m_OldPoint[0];
        const STROKE_TRACK_POINT& q1 = m_OldPoint[1];
        const STROKE_TRACK_POINT& q3 = m_OldPoint[3];
        const DPOINT p0 = {q0.x, q0.y}, p1 = {q1.x, q1.y}, pp2 = {p2.x, p2.y}, p3 = {q3.x, q3.y};
        DPOINT c1, c2;
        GetControlPoint(p0, p1, pp2, p3, &c1, &c2);
        const double dx = pp2.x - p1.x;
        const double dy = pp2.y - p1.y;
        const double steps = std::sqrt(dx * dx + dy * dy) / kCloseDistance + 1.0;
        // A distance of 35 gives 4.5 and so 4 steps. The count is at least 1, which makes the
        // division by n below valid. A NaN or infinite count fails the comparison and takes the
        // bound instead of reaching the cast.
        const int n = steps < kMaxCurveSteps ? static_cast<int>(steps) : kMaxCurveSteps;
        std::vector<DPOINT> curve;
        curve.reserve(static_cast<size_t>(n) + 1);
        curve4(p1, c1, c2, pp2, n, curve);
        const float pressure2 = p2.pressure;
        // The waiting time is shared out evenly, so the curve as a whole takes as long as the
        // point's own interval and speeds stay realistic.
        const double interval2 = p2.interval / n;
        p2.processed = 1;
        for (int i = 0; i < n; ++i) {
            strokeToPoint(surface, static_cast<float>(curve[i].x), static_cast<float>(curve[i].y),
                          pressure2, interval2);
        }
    }
    // This has to come after the curve, because strokeToPoint starts from wherever the states were
    // left.
    if (close) strokeToPoint(surface, x, y, pressure, dtime);
}

void Brush::endstroke(Surface* surface) {
    startPointBudget();
    if (m_OldPoint.size() < 2) return;
    // No successor will come to shape a curve, so a point still waiting is reached directly, with
    // its own pressure and interval.
    if (hasWaitingPoint()) {
        const STROKE_TRACK_POINT p = m_OldPoint.back();
        strokeToPoint(surface, p.x, p.y, p.pressure, p.interval);
    }
    m_OldPoint.clear();
}

float Brush::count_dabs_to(float x, float y, float dt) {
    // Zero means that no step has set the radius yet, or that a new stroke cleared the states. The
    // base radius stands in until the settings are evaluated.
    if (states[STATE_ACTUAL_RADIUS] == 0.0f) {
        states[STATE_ACTUAL_RADIUS] = std::exp(settings[BRUSH_RADIUS_LOGARITHMIC]->base_value);
    }
    states[STATE_ACTUAL_RADIUS] = clampRadius(states[STATE_ACTUAL_RADIUS]);

    const float base_radius = clampRadius(std::exp(settings[BRUSH_RADIUS_LOGARITHMIC]->base_value));

    const float xx = x - states[STATE_X];
    const float yy = y - states[STATE_Y];
    float dist;
    if (states[STATE_ACTUAL_ELLIPTICAL_DAB_RATIO] > 1.0f) {
        // Along the long axis dabs may lie farther apart than across it.
        const float angle_rad = states[STATE_ACTUAL_ELLIPTICAL_DAB_ANGLE] / 360.0f * 2.0f * kPi;
        const float cs = std::cos(angle_rad);
        const float sn = std::sin(angle_rad);
        // The offset is rotated into the axes of the dab and its part across the long axis is
        // stretched by the ratio. With ratio 2 and angle 0, moving 3 along y counts as 6, while
        // moving 3 along x stays 3.
        const float yyr = (yy * cs - xx * sn) * states[STATE_ACTUAL_ELLIPTICAL_DAB_RATIO];
        const float xxr = yy * sn + xx * cs;
        dist = std::sqrt(yyr * yyr + xxr * xxr);
    } else {
        dist = std::hypot(xx, yy);
    }

    const float res1 = dist / states[STATE_ACTUAL_RADIUS] *
                       settings[BRUSH_DABS_PER_ACTUAL_RADIUS]->base_value;
    const float res2 = dist / base_radius * settings[BRUSH_DABS_PER_BASIC_RADIUS]->base_value;
    const float res3 = dt * settings[BRUSH_DABS_PER_SECOND]->base_value;
    // Distance and time both ask for dabs, so a brush can paint while standing still. A distance
    // of 10 at radius 5 with 2 dabs per radius gives 4, and half a second at 4 dabs per second
    // adds 2. The sum is usually fractional.
    return res1 + res2 + res3;
}

void Brush::strokeToPoint(Surface* surface, float x, float y, float pressure, double dtime) {
    pressure = clampf(pressure, 0.0f, 1.0f);
    // The test is phrased positively so that NaN coordinates fail it as well.
    if (!(x >= -1e10f && x <= 1e10f && y >= -1e10f && y <= 1e10f)) {
        printf("Warning: ignoring brush::stroke_to with insane inputs (x = %f, y = %f)\n",
               static_cast<double>(x), static_cast<double>(y));
        x = 0.0f;
        y = 0.0f;
        pressure = 0.0f;
    }

    if (dtime < 0) printf("Time jumped backwards by dtime=%f seconds!\n", dtime);
    // This also catches NaN. The time must be positive because speeds are computed by dividing by
    // the step time.
    if (!(dtime > 0)) dtime = 0.0001;

    if (dtime > 0.1 && pressure != 0.0f && states[STATE_PRESSURE] == 0.0f) {
        // The pen just touched down after a pause: lay the pause down with
        // no pressure, so the stroke does not begin with a long smear.
        strokeToPoint(surface, x, y, 0.0f, dtime - 0.0001);
        dtime = 0.0001;
    }

    const float base_radius = clampRadius(std::exp(settings[BRUSH_RADIUS_LOGARITHMIC]->base_value));

    const float noise = settings[BRUSH_TRACKING_NOISE]->base_value;
    if (noise != 0.0f) {
        // The jitter scales with the base radius, so it looks alike at different brush sizes.
        x += m_rng.rand_gauss() * noise * base_radius;
        y += m_rng.rand_gauss() * noise * base_radius;
    }

    const float slow = settings[BRUSH_SLOW_TRACKING]->base_value;
    const float fac = slow > 0.001f
                          ? static_cast<float>(std::exp((-100.0 * dtime) / slow))
                          : 0.0f;
    // From here on x and y are the smoothed target. With slow = 1 and 0.01 seconds, fac is about
    // 0.37, so the brush covers some 63% of the way and later points make up the rest.
    x = states[STATE_X] + (x - states[STATE_X]) * (1.0f - fac);
    y = states[STATE_Y] + (y - states[STATE_Y]) * (1.0f - fac);

    float dabs_moved = states[STATE_DIST];
    // Apart from counting, this call makes sure STATE_ACTUAL_RADIUS holds a usable value, which
    // the cost estimates below depend on.
    float dabs_todo = count_dabs_to(x, y, static_cast<float>(dtime));

    // After a long pause the brush is placed at the target without painting the way there. The
    // states start afresh, and the colour under the brush is sampled as the first smudge colour.
    if (dtime > kNewStrokeInterval) {
        for (float& s : states) s = 0.0f;
        states[STATE_X] = x;
        states[STATE_Y] = y;
        states[STATE_PRESSURE] = pressure;
        states[STATE_ACTUAL_X] = x;
        states[STATE_ACTUAL_Y] = y;
        // As if the previous stroke had long finished.
        states[STATE_STROKE] = 1.0f;

        float sampleRadius = clampf(
            base_radius + 2.0f * base_radius * settings[BRUSH_OFFSET_BY_RANDOM]->base_value,
            0.0f, 3.0f * 800.0f);
        // The sample may take half of what is left of the point's pixels.
        const float affordable =
            static_cast<float>((std::sqrt(m_pixelsLeft * 0.5) - 3.0) * 0.5);
        if (sampleRadius > affordable) sampleRadius = std::max(0.0f, affordable);
        chargePixels(sampleRadius);
        float r, g, b, a;
        surface->get_color(static_cast<float>(roundToPixel(x)), static_cast<float>(roundToPixel(y)),
                           sampleRadius, &r, &g, &b, &a);
        states[STATE_SMUDGE_RA] = r;
        states[STATE_SMUDGE_GA] = g;
        states[STATE_SMUDGE_BA] = b;
        states[STATE_SMUDGE_A] = a;
        return;
    }

    // More dabs than the point's budget allows are spread thinner over the
    // same way: every count below is divided by `spread`.
    float spread = 1.0f;
    {
        const double dabs = static_cast<double>(dabs_todo);
        const double need = dabs * pixelsOf(states[STATE_ACTUAL_RADIUS]);
        double allowed = std::min(static_cast<double>(m_dabsLeft),
                                  m_pixelsLeft / pixelsOf(states[STATE_ACTUAL_RADIUS]));
        // The negated comparisons also catch a NaN count.
        if (!(dabs <= allowed) || !(need <= m_pixelsLeft)) {
            if (!m_budgetReported) {
                printf("Warning: a brush point asks for %g dabs; fewer are spread over its way (said once per brush)\n", dabs);
                m_budgetReported = true;
            }
            // If 1000 dabs are asked for and 250 allowed, spread is 4 and the dabs lie four times
            // as far apart. When not even one is affordable, 0 makes dabsTowards return 0, and the
            // brush moves on without painting.
            spread = allowed >= 1.0 ? static_cast<float>(dabs / allowed) : 0.0f;
        }
    }
    const auto dabsTowards = [&](double timeLeft) {
        // The count is taken from the current states, so it shrinks as the brush advances and
        // follows changes of radius along the way.
        return spread > 0.0f ? count_dabs_to(x, y, static_cast<float>(timeLeft)) / spread : 0.0f;
    };
    dabs_todo = dabsTowards(dtime);
    if (!(dabs_todo >= 0.0f) || !std::isfinite(dabs_todo)) dabs_todo = 0.0f;

    double dtime_left = dtime;
    // Every pass should use up one dab; the bound only stops rounding from
    // keeping the loop alive.
    long guard = static_cast<long>(dabs_todo) * 2 + 16;
    while (dabs_moved + dabs_todo >= 1.0f && guard-- > 0 && m_dabsLeft > 0 && m_pixelsLeft > 0.0) {
        --m_dabsLeft;
        float frac;
        if (dabs_moved > 0.0f) {
            // The first dab is partly earned already. With 0.3 carried over and 2.0 to go, the
            // first step covers 0.7 / 2.0 = 35% of the way. About 1.3 remain, the next step covers
            // 1 / 1.3 of that, and 0.3 is left to carry over.
            frac = (1.0f - dabs_moved) / dabs_todo;
            dabs_moved = 0.0f;
        } else {
            frac = 1.0f / dabs_todo;
        }
        // Rounding can put frac a hair above 1; a step never passes the
        // target, and the time left never goes below 0.
        if (frac > 1.0f) frac = 1.0f;
        const float step_dx = frac * (x - states[STATE_X]);
        const float step_dy = frac * (y - states[STATE_Y]);
        const float step_dpressure = frac * (pressure - states[STATE_PRESSURE]);
        const double step_dtime = frac * dtime_left;

        // States and settings must be updated before the dab is drawn, since its position, radius
        // and colour are read from them.
        update_states_and_setting_values(step_dx, step_dy, step_dpressure,
                                         static_cast<float>(step_dtime));
        prepare_and_draw_dab(surface);

        dtime_left -= step_dtime;
        if (dtime_left < 0.0) dtime_left = 0.0;
        // The step may have changed the radius or the shape of the dab, so the remaining count is
        // worked out again instead of being lowered by one.
        dabs_todo = dabsTowards(dtime_left);
        if (!(dabs_todo >= 0.0f) || !std::isfinite(dabs_todo)) dabs_todo = 0.0f;
    }
    // A point whose budget ran out carries no dabs over to the next one.
    if (m_dabsLeft <= 0 || m_pixelsLeft <= 0.0 || dabs_moved + dabs_todo >= 1.0f) {
        dabs_moved = 0.0f;
        dabs_todo = 0.0f;
    }

    // The rest of the way is too short for a dab, but it still has to be walked so that the states
    // end at the target and its pressure.
    update_states_and_setting_values(x - states[STATE_X], y - states[STATE_Y],
                                     pressure - states[STATE_PRESSURE],
                                     static_cast<float>(dtime_left));
    // This is below 1 here, since larger sums were reset above. The next point continues from it,
    // which keeps the spacing even across points.
    states[STATE_DIST] = dabs_moved + dabs_todo;
}

void Brush::update_states_and_setting_values(float step_dx, float step_dy, float step_dpressure,
                                             float step_dtime) {
    if (step_dtime < 0.0f) {
        printf("Time is running backwards!\n");
        step_dtime = 0.001f;
    } else if (step_dtime == 0.0f) {
        // The speeds below divide by the step time, so zero is replaced by a small positive value.
        step_dtime = 0.001f;
    }

    states[STATE_X] += step_dx;
    states[STATE_Y] += step_dy;
    states[STATE_PRESSURE] = clampf(states[STATE_PRESSURE] + step_dpressure, 0.0f, 1.0f);

    const float base_radius = std::exp(settings[BRUSH_RADIUS_LOGARITHMIC]->base_value);

    // Stroke start and end follow the pressure, with some hysteresis.
    const float threshold = settings[BRUSH_STROKE_THRESHOLD]->base_value;
    // With a threshold of 0.5 a stroke starts above 0.5001 and ends only at 0.4501 or below, so
    // pressure wavering around the threshold does not restart it.
    if (states[STATE_STROKE_STARTED] == 0.0f) {
        if (states[STATE_PRESSURE] > threshold + 0.0001f) {
            states[STATE_STROKE_STARTED] = 1.0f;
            states[STATE_STROKE] = 0.0f;
        }
    } else if (states[STATE_PRESSURE] <= threshold * 0.9f + 0.0001f) {
        states[STATE_STROKE_STARTED] = 0.0f;
    }

    // Speeds in base radii per second.
    const float norm_dx = step_dx / step_dtime / base_radius;
    const float norm_dy = step_dy / step_dtime / base_radius;
    const float norm_speed = std::sqrt(norm_dx * norm_dx + norm_dy * norm_dy);

    m_inputs[INPUT_PRESSURE] = states[STATE_PRESSURE];
    // The slowed speeds are those of the previous step, because their filters run further down
    // with constants taken from the settings computed here.
    m_inputs[INPUT_SPEED1] =
        std::log(speed_mapping_gamma[0] + states[STATE_NORM_SPEED1_SLOW]) * speed_mapping_m[0] +
        speed_mapping_q[0];
    m_inputs[INPUT_SPEED2] =
        std::log(speed_mapping_gamma[1] + states[STATE_NORM_SPEED2_SLOW]) * speed_mapping_m[1] +
        speed_mapping_q[1];
    m_inputs[INPUT_RANDOM] = static_cast<float>(m_rng.g_rand_double());
    // STATE_STROKE runs past 1 during the hold time, while the input stays at 1.
    m_inputs[INPUT_STROKE] = std::min(states[STATE_STROKE], 1.0f);
    // Opposite directions give the same angle: straight along +y is 90 + 180 = 270, which leaves
    // 90, and along -y it is -90 + 180 = 90.
    m_inputs[INPUT_DIRECTION] =
        std::fmod(std::atan2(states[STATE_DIRECTION_DY], states[STATE_DIRECTION_DX]) /
                          (2.0f * kPi) * 360.0f +
                      180.0f,
                  180.0f);
    m_inputs[INPUT_CUSTOM] = states[STATE_CUSTOM_INPUT];

    for (int i = 0; i < BRUSH_SETTINGS_COUNT; ++i) {
        // All inputs must be filled in first, as a setting may depend on any of them. Everything
        // below uses these fresh values.
        settings_value[i] = settings[i]->calculate(m_inputs);
    }

    {
        // The step is a constant 1, so this lag depends on the number of updates and not on
        // elapsed time.
        const float fac = 1.0f - exp_decay(settings_value[BRUSH_SLOW_TRACKING_PER_DAB], 1.0f);
        states[STATE_ACTUAL_X] += (states[STATE_X] - states[STATE_ACTUAL_X]) * fac;
        states[STATE_ACTUAL_Y] += (states[STATE_Y] - states[STATE_ACTUAL_Y]) * fac;
    }

    {
        const float fac1 = 1.0f - exp_decay(settings_value[BRUSH_SPEED1_SLOWNESS], step_dtime);
        states[STATE_NORM_SPEED1_SLOW] += (norm_speed - states[STATE_NORM_SPEED1_SLOW]) * fac1;
        const float fac2 = 1.0f - exp_decay(settings_value[BRUSH_SPEED2_SLOWNESS], step_dtime);
        states[STATE_NORM_SPEED2_SLOW] += (norm_speed - states[STATE_NORM_SPEED2_SLOW]) * fac2;
    }

    {
        float time_constant =
            std::exp(settings_value[BRUSH_OFFSET_BY_SPEED_SLOWNESS] * 0.01f) - 1.0f;
        // The floor lies above the 0.001 cutoff in exp_decay, so the speed used for the offset is
        // smoothed even with a slowness of 0.
        if (!(time_constant >= 0.002f)) time_constant = 0.002f;
        const float fac = 1.0f - exp_decay(time_constant, step_dtime);
        states[STATE_NORM_DX_SLOW] += (norm_dx - states[STATE_NORM_DX_SLOW]) * fac;
        states[STATE_NORM_DY_SLOW] += (norm_dy - states[STATE_NORM_DY_SLOW]) * fac;
    }

    {
        float dx = step_dx / base_radius;
        float dy = step_dy / base_radius;
        const float step_in_dabtime = std::hypot(dx, dy);
        // This filter runs over distance in base radii rather than over time. With a time constant
        // above 0.001, a step of zero length gives a factor of 0 and the direction is kept while
        // the brush rests.
        const float fac = 1.0f - exp_decay(std::exp(settings_value[BRUSH_DIRECTION_FILTER] * 0.5f) - 1.0f,
                                           step_in_dabtime);
        const float dx_old = states[STATE_DIRECTION_DX];
        const float dy_old = states[STATE_DIRECTION_DY];
        // A turn of 180 degrees counts as no turn.
        const float minus = (dx_old - dx) * (dx_old - dx) + (dy_old - dy) * (dy_old - dy);
        const float plus = (dx_old + dx) * (dx_old + dx) + (dy_old + dy) * (dy_old + dy);
        // With an old direction of (1, 0) and a step of (-1, 0), minus is 4 and plus is 0, so the
        // step is flipped and the direction does not swing round.
        if (minus > plus) {
            dx = -dx;
            dy = -dy;
        }
        states[STATE_DIRECTION_DX] += (dx - states[STATE_DIRECTION_DX]) * fac;
        states[STATE_DIRECTION_DY] += (dy - states[STATE_DIRECTION_DY]) * fac;
    }

    {
        const float fac = 1.0f - exp_decay(settings_value[BRUSH_CUSTOM_INPUT_SLOWNESS], 0.1f);
        // The result reaches the mappings through INPUT_CUSTOM at the next step, so a setting can
        // feed back on itself without a loop inside one evaluation.
        states[STATE_CUSTOM_INPUT] +=
            (settings_value[BRUSH_CUSTOM_INPUT] - states[STATE_CUSTOM_INPUT]) * fac;
    }

    {
        const float frequency = std::exp(-settings_value[BRUSH_STROKE_DURATION_LOGARITHMIC]);
        // Speed times time is the distance in base radii. A logarithmic duration of 4 makes the
        // stroke run from 0 to 1 over e^4, about 55 radii.
        states[STATE_STROKE] += norm_speed * step_dtime * frequency;
        if (states[STATE_STROKE] < 0.0f) states[STATE_STROKE] = 0.0f;
        // With a hold time of 2 the wrap is at 3: the input climbs to 1, stays there until 3, and
        // a value of 3.2 starts over at 0.2.
        const float wrap = 1.0f + settings_value[BRUSH_STROKE_HOLDTIME];
        if (states[STATE_STROKE] > wrap) {
            if (wrap > 9.9f + 1.0f) {
                // Held forever.
                states[STATE_STROKE] = 1.0f;
            } else {
                states[STATE_STROKE] = std::fmod(states[STATE_STROKE], wrap);
                if (states[STATE_STROKE] < 0.0f) states[STATE_STROKE] = 0.0f;
            }
        }
    }

    // count_dabs_to reads these three values for the spacing of the next dab, so they are stored
    // as states and not just used for drawing.
    states[STATE_ACTUAL_RADIUS] = clampRadius(std::exp(settings_value[BRUSH_RADIUS_LOGARITHMIC]));
    states[STATE_ACTUAL_ELLIPTICAL_DAB_RATIO] = settings_value[BRUSH_ELLIPTICAL_DAB_RATIO];
    states[STATE_ACTUAL_ELLIPTICAL_DAB_ANGLE] = settings_value[BRUSH_ELLIPTICAL_DAB_ANGLE];
}

bool Brush::prepare_and_draw_dab(Surface* surface) {
    // Clamping before the product keeps two negative factors from giving a positive opacity.
    if (settings_value[BRUSH_OPAQUE] < 0.0f) settings_value[BRUSH_OPAQUE] = 0.0f;
    float opaque = clampf(settings_value[BRUSH_OPAQUE] * settings_value[BRUSH_OPAQUE_MULTIPLY],
                          0.0f, 1.0f);

    if (settings_value[BRUSH_OPAQUE_LINEARIZE] != 0.0f) {
        // Overlapping dabs build up opacity; spread it over the dabs that
        // overlap a pixel.
        float dabs_per_pixel = (settings[BRUSH_DABS_PER_ACTUAL_RADIUS]->base_value +
                                settings[BRUSH_DABS_PER_BASIC_RADIUS]->base_value) *
                               2.0f;
        // Below 1 the root would make single dabs stronger than asked for, so sparse dabs count as
        // one per pixel.
        if (dabs_per_pixel < 1.0f) dabs_per_pixel = 1.0f;
        dabs_per_pixel =
            1.0f + settings[BRUSH_OPAQUE_LINEARIZE]->base_value * (dabs_per_pixel - 1.0f);
        const float beta = 1.0f - opaque;
        // The root spreads what shines through over the overlapping dabs. For opacity 0.9 and 4
        // dabs per pixel, each dab lets 0.1^(1/4), about 0.56, through, and four of them together
        // let 0.1 through again.
        const float beta_dab = std::pow(beta, 1.0f / dabs_per_pixel);
        opaque = 1.0f - beta_dab;
    }

    float x = states[STATE_ACTUAL_X];
    float y = states[STATE_ACTUAL_Y];
    const float base_radius = std::exp(settings[BRUSH_RADIUS_LOGARITHMIC]->base_value);

    // The offsets here move just this dab. They are not written back to the states, so they do not
    // add up along the stroke.
    if (settings_value[BRUSH_OFFSET_BY_SPEED] != 0.0f) {
        x += states[STATE_NORM_DX_SLOW] * settings_value[BRUSH_OFFSET_BY_SPEED] * 0.1f * base_radius;
        y += states[STATE_NORM_DY_SLOW] * settings_value[BRUSH_OFFSET_BY_SPEED] * 0.1f * base_radius;
    }
    if (settings_value[BRUSH_OFFSET_BY_RANDOM] != 0.0f) {
        const float amp = std::max(0.0f, settings_value[BRUSH_OFFSET_BY_RANDOM]);
        x += m_rng.rand_gauss() * amp * base_radius;
        y += m_rng.rand_gauss() * amp * base_radius;
    }

    float radius = states[STATE_ACTUAL_RADIUS];
    if (settings_value[BRUSH_RADIUS_BY_RANDOM] != 0.0f) {
        // The random part is added to the logarithm, so doubling and halving are equally likely.
        // STATE_ACTUAL_RADIUS keeps the radius without it, which leaves the dab spacing steady.
        const float radius_log = settings_value[BRUSH_RADIUS_LOGARITHMIC] +
                                 m_rng.rand_gauss() * settings_value[BRUSH_RADIUS_BY_RANDOM];
        radius = clampRadius(std::exp(radius_log));
        // Bigger random dabs get fainter so the stroke keeps its weight.
        float alpha_correction = states[STATE_ACTUAL_RADIUS] / radius;
        alpha_correction = alpha_correction * alpha_correction;
        // The correction goes with the area: a dab of twice the radius gets a quarter of the
        // opacity. Smaller dabs are not strengthened.
        if (alpha_correction <= 1.0f) opaque *= alpha_correction;
    }

    float color_h = settings[BRUSH_COLOR_H]->base_value;
    float color_s = settings[BRUSH_COLOR_S]->base_value;
    float color_v = settings[BRUSH_COLOR_V]->base_value;
    float color_a = 1.0f;

    if (settings_value[BRUSH_SMUDGE] > 0.0f) {
        hsv_to_rgb_float(&color_h, &color_s, &color_v);
        const float fac = std::min(1.0f, settings_value[BRUSH_SMUDGE]);
        // Until the conversion back to HSV, the three colour variables hold red, green and blue.
        // Dividing by the mixed alpha keeps the colour at full strength: pure red mixed half and
        // half with an empty smudge state has alpha 0.5 and red 0.5 / 0.5 = 1.
        color_a = states[STATE_SMUDGE_A] * fac + (1.0f - fac);
        // Zero alpha would divide by zero below. The colour chosen here stands for nothing,
        // because its alpha is 0.
        if (!(color_a > 0.0f)) {
            color_h = 1.0f;
            color_s = 0.0f;
            color_v = 0.0f;
            color_a = 0.0f;
        } else {
            if (color_a > 1.0f) color_a = 1.0f;
            color_h = (color_h * (1.0f - fac) + states[STATE_SMUDGE_RA] * fac) / color_a;
            color_s = (color_s * (1.0f - fac) + states[STATE_SMUDGE_GA] * fac) / color_a;
            color_v = (color_v * (1.0f - fac) + states[STATE_SMUDGE_BA] * fac) / color_a;
        }
        rgb_to_hsv_float(&color_h, &color_s, &color_v);
    }

    // The smudge state is refreshed after the mix above, so this dab still uses the colour picked
    // up earlier. A mapped smudge setting keeps the state current even while its value is 0, so
    // that it is ready when the value rises.
    if (settings_value[BRUSH_SMUDGE_LENGTH] < 1.0f &&
        (std::fabs(settings_value[BRUSH_SMUDGE]) > 1e-16f || !settings[BRUSH_SMUDGE]->is_constant())) {
        const float fac = std::max(0.0f, settings_value[BRUSH_SMUDGE_LENGTH]);
        printf("smudge fac = %.3f, r = %.3f, g = %.3f b = %.3f a = %.3f\n",
               static_cast<double>(fac), static_cast<double>(states[STATE_SMUDGE_RA]),
               static_cast<double>(states[STATE_SMUDGE_GA]),
               static_cast<double>(states[STATE_SMUDGE_BA]),
               static_cast<double>(states[STATE_SMUDGE_A]));
        const int px = roundToPixel(x);
        const int py = roundToPixel(y);
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
        // Sampling is charged separately from drawing, so a smudging dab can cost twice its
        // pixels. On refusal neither the smudge state nor the surface is changed.
        if (!chargePixels(radius)) return false;
        surface->get_color(static_cast<float>(px), static_cast<float>(py), radius, &r, &g, &b, &a);
        printf("color px = %d, py = %d, r = %.3f, g = %.3f b = %.3f a = %.3f\n", px, py,
               static_cast<double>(r * 256), static_cast<double>(g * 256),
               static_cast<double>(b * 256), static_cast<double>(a * 256));
        states[STATE_SMUDGE_A] = clampf(fac * states[STATE_SMUDGE_A] + (1.0f - fac) * a, 0.0f, 1.0f);
        // The sampled colour is weighted by its alpha, so transparent pixels do not tint the
        // average. A fac of 0.9 keeps 90% of the old colour per dab.
        states[STATE_SMUDGE_RA] = fac * states[STATE_SMUDGE_RA] + (1.0f - fac) * r * a;
        states[STATE_SMUDGE_GA] = fac * states[STATE_SMUDGE_GA] + (1.0f - fac) * g * a;
        states[STATE_SMUDGE_BA] = fac * states[STATE_SMUDGE_BA] + (1.0f - fac) * b * a;
    }

    if (settings_value[BRUSH_ERASER] != 0.0f) {
        // An eraser value of 1 brings the alpha of the dab's colour down to 0, and 0.5 halves it.
        color_a *= (1.0f - settings_value[BRUSH_ERASER]);
    }

    color_h += settings_value[BRUSH_CHANGE_COLOR_H];
    color_s += settings_value[BRUSH_CHANGE_COLOR_HSV_S];
    color_v += settings_value[BRUSH_CHANGE_COLOR_V];

    if (settings_value[BRUSH_CHANGE_COLOR_L] != 0.0f ||
        settings_value[BRUSH_CHANGE_COLOR_HSL_S] != 0.0f) {
        // Lightness and HSL saturation shifts go through HSL.
        hsv_to_rgb_float(&color_h, &color_s, &color_v);
        rgb_to_hsl_float(&color_h, &color_s, &color_v);
        // Between the two HSL conversions color_v holds the lightness and color_s the HSL
        // saturation.
        color_v += settings_value[BRUSH_CHANGE_COLOR_L];
        color_s += settings_value[BRUSH_CHANGE_COLOR_HSL_S];
        hsl_to_rgb_float(&color_h, &color_s, &color_v);
        rgb_to_hsv_float(&color_h, &color_s, &color_v);
    }

    hsv_to_rgb_float(&color_h, &color_s, &color_v);
    // The charge comes before the drawing, so a dab that is too expensive is not started. The
    // emptied budget then stops the loop in strokeToPoint, which does not look at the return
    // value.
    if (!chargePixels(radius)) return false;
    return surface->draw_dab(x, y, radius, color_h, color_s, color_v, opaque,
                             settings_value[BRUSH_HARDNESS], color_a,
                             states[STATE_ACTUAL_ELLIPTICAL_DAB_RATIO],
                             states[STATE_ACTUAL_ELLIPTICAL_DAB_ANGLE]);
}
