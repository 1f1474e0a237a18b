#pragma once
#include <vector>

// Piecewise-linear dependence of one brush setting on its inputs: a base
// value plus, for each input in use, the value of a polyline at that input.
class Mapping {
public:
    static const int MAX_POINTS = 8;

    explicit Mapping(int inputs);
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    // Point count of one input: 0 (input not used) or 2..MAX_POINTS.
    // Any other count is refused and leaves the input as it was.
    bool set_n(int input, int n);
    int get_n(int input) const;

    // Point `index` (below the input's count); its x may not lie below the
    // previous point's x. Refused values leave the point as it was.
    bool set_point(int input, int index, float x, float y);
    void get_point(int input, int index, float* x, float* y) const;

    // The setting's value for the current input values (one per input).
    float calculate(const float* data) const;

    bool is_constant() const { return inputs_used == 0; }

    float base_value = 0.0f;
    int inputs;
    int inputs_used = 0;

private:
    struct ControlPoints {
        float xvalues[MAX_POINTS] = {};
        float yvalues[MAX_POINTS] = {};
        int n = 0;
    };
    std::vector<ControlPoints> pointsList;
};
