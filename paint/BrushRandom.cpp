/*
 * Derives uniform, packed and bell-shaped random values from one Mersenne Twister. The other
 * methods all draw through next(), so each call advances the same sequence.
 */
#include "BrushRandom.h"

#include <ctime>

BrushRandom::BrushRandom() : m_engine(static_cast<uint32_t>(std::time(nullptr))) {}

BrushRandom::BrushRandom(uint32_t seed) : m_engine(seed) {}

int32_t BrushRandom::next() {
    // Dropping the lowest bit keeps the result non-negative.
    return static_cast<int32_t>(m_engine() >> 1);
}

double BrushRandom::g_rand_double() {
    return next() / 2147483647.0;
}

uint32_t BrushRandom::g_rand_int() {
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t byte = static_cast<uint32_t>(next() / 2147483647.0 * 255);
        result |= byte << (8 * i);
    }
    return result;
}

float BrushRandom::rand_gauss() {
    const uint32_t a = g_rand_int();
    const uint32_t b = g_rand_int();
    // At most 4 * 32767 = 131068, which limits the result to about -3.464 to 3.464.
    double sum = 0.0;
    sum += a & 0x7FFF;
    sum += (a >> 16) & 0x7FFF;
    sum += b & 0x7FFF;
    sum += (b >> 16) & 0x7FFF;
    // Four uniform values of 15 bits: their sum, scaled to deviation 1.
    return static_cast<float>(sum * 5.28596089837e-5 - 3.46410161514);
}
