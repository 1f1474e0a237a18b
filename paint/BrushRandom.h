#pragma once
#include <cstdint>
#include <random>

// Random source of one brush. Each brush has its own generator, so brushes
// painting on different threads never share state.
class BrushRandom {
public:
    // Seeded from the clock.
    BrushRandom();
    explicit BrushRandom(uint32_t seed);

    // Uniform in 0..1.
    double g_rand_double();
    // Four random bytes packed into 32 bits.
    uint32_t g_rand_int();
    // Approximately normal, mean 0, deviation 1.
    float rand_gauss();

private:
    // Uniform in 0..2147483647, the range of the C library's rand().
    int32_t next();

    std::mt19937 m_engine;
};
