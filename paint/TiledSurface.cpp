/*
 * Paints and samples round, soft-edged dabs straight in the tile memory that the canvas lends out.
 * draw_dab and get_color both turn a disc into a range of tiles, fetch each one through
 * get_tile_memory and visit just the pixels near the disc. A writable fetch files the tile in two
 * maps, which are cleared separately, so changes can be collected per update and per stroke.
 * Without a context the fetch yields null: a dab then fails and a sample keeps its default colour.
 */
#include "TiledSurface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "TileMemory.h"

namespace {

const float kPi = 3.14159265358979323846f;

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Tile index of a surface coordinate, with the dab's reach already applied.
int tileIndex(float coordinate) {
    // Rounds down, not towards zero, so that negative coordinates land in the right tile: -1 / 64
    // floors to -1, where integer division would give tile 0 and mix it with the pixels 0..63.
    return static_cast<int>(std::floor(std::floor(coordinate) / TiledSurface::TILE_SIZE));
}

}  // namespace

TiledSurface::TiledSurface() = default;

void TiledSurface::begin_atomic() {
    ++m_nAtomic;
}

void TiledSurface::end_atomic() {
    assert(m_nAtomic > 0);
    // The assert is gone in builds with NDEBUG; this test then keeps an unmatched call from
    // driving the depth below zero.
    if (m_nAtomic > 0) --m_nAtomic;
}

unsigned char* TiledSurface::get_tile_memory(int tx, int ty, bool readOnly) {
    if (!m_pContext) return nullptr;
    if (readOnly) return STVD_GetTileMemory(m_pContext, tx, ty, 1);
    unsigned char* memory = STVD_GetTileMemory(m_pContext, tx, ty, 0);
    if (memory) {
        // The tile is recorded when it is fetched, before a pixel changes, so a listed tile may
        // hold no new paint. Read-only fetches return above and leave both maps alone.
        m_dirty.add(tx, ty, memory);
        m_strokeDirty.add(tx, ty, memory);
    }
    return memory;
}

bool TiledSurface::draw_dab(float x, float y, float radius, float color_r, float color_g,
                            float color_b, float opaque, float hardness, float color_a,
                            float aspect_ratio, float angle) {
    assert(m_nAtomic > 0);

    color_a = clamp01(color_a);
    opaque = clamp01(opaque);
    // The negated comparisons also turn NaN away before it reaches an int.
    if (!(hardness >= 0.0f) || !(radius >= 0.1f) || opaque == 0.0f) return false;
    // Positive infinity passes the comparisons above and would have no valid tile index.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return false;
    if (hardness > 1.0f) hardness = 1.0f;
    // With hardness 0 the falloff below is 0 at every pixel. Leaving here keeps the tiles from
    // being fetched and marked as changed for nothing.
    if (hardness == 0.0f) return false;

    // One pixel of slack around the radius, so rounding cannot cut off the rim; the rr test below
    // drops the surplus pixels.
    const float fringe = radius + 1.0f;
    const int tx0 = tileIndex(x - fringe);
    const int tx1 = tileIndex(x + fringe);
    const int ty0 = tileIndex(y - fringe);
    const int ty1 = tileIndex(y + fringe);

    // Colours scale to 0..256, not 255, so that full intensity survives the division by 256 in the
    // blend unchanged.
    const uint32_t cr = static_cast<uint32_t>(clamp01(color_r) * 256);
    const uint32_t cg = static_cast<uint32_t>(clamp01(color_g) * 256);
    const uint32_t cb = static_cast<uint32_t>(clamp01(color_b) * 256);
    // The aspect only squeezes the dab across its long axis. Kept at 1 or more, it cannot push the
    // ellipse outside the radius, on which the tile range and pixel bounds rely.
    const float aspect = std::max(1.0f, std::isfinite(aspect_ratio) ? aspect_ratio : 1.0f);
    const float k = 1.0f / (radius * radius);
    const float angleRad = angle / 360.0f * 2.0f * kPi;
    const float cs = std::cos(angleRad);
    const float sn = std::sin(angleRad);
    // Chosen so that both falloff lines meet at rr = hardness, where each gives opaque * hardness.
    // For hardness 0.5 the slope is 1 and both sides give 0.5. At hardness 1 the falloff is
    // skipped, and the 0 merely avoids a division by zero.
    const float outerSlope = hardness < 1.0f ? hardness / (1.0f - hardness) : 0.0f;

    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            unsigned char* tile = get_tile_memory(tx, ty, false);
            if (!tile) {
                printf("draw_dab: no memory for tile (%d, %d), the dab is cut short\n", tx, ty);
                // Nothing is rolled back: tiles handled before this one keep their paint and their
                // entries in the dirty maps.
                return false;
            }
            // The centre relative to this tile's corner, which may lie outside 0..63 when the dab
            // spills over from a neighbour.
            const float xc = x - static_cast<float>(TILE_SIZE * tx);
            const float yc = y - static_cast<float>(TILE_SIZE * ty);
            const int px0 = std::max(0, static_cast<int>(std::floor(xc - fringe)));
            const int px1 = std::min(TILE_SIZE - 1, static_cast<int>(std::ceil(xc + fringe)));
            const int py0 = std::max(0, static_cast<int>(std::floor(yc - fringe)));
            const int py1 = std::min(TILE_SIZE - 1, static_cast<int>(std::ceil(yc + fringe)));

            for (int py = py0; py <= py1; ++py) {
                const float dy = static_cast<float>(py) + 0.5f - yc;
                unsigned char* p = tile + (py * TILE_SIZE + px0) * 4;
                for (int px = px0; px <= px1; ++px, p += 4) {
                    const float dx = static_cast<float>(px) + 0.5f - xc;
                    // Turns the offset into the dab's own axes. rr is then the squared distance as
                    // a share of the radius squared: with radius 10, no rotation and aspect 2, an
                    // offset of dy = 5 gives yr = 10 and rr = 1, the rim.
                    const float yr = (dy * cs - dx * sn) * aspect;
                    const float xr = dx * cs + dy * sn;
                    const float rr = (yr * yr + xr * xr) * k;
                    if (rr > 1.0f) continue;

                    float opa = opaque;
                    if (hardness < 1.0f) {
                        if (rr < hardness) {
                            opa = opaque * (rr + 1.0f - rr / hardness);
                        } else {
                            opa = opaque * outerSlope * (1.0f - rr);
                        }
                    }

                    // Fixed-point weights that add up to 256. With top 128 and color_a 1, a clear
                    // pixel gets alpha 128; with color_a 0, paint is 0 and an alpha of 200 drops
                    // to 128 * 200 / 256 = 100.
                    const uint32_t top = static_cast<uint32_t>(256.0f * clamp01(opa));
                    const uint32_t bottom = 256 - top;
                    const uint32_t paint = static_cast<uint32_t>(static_cast<float>(top) * color_a);

                    // Premultiplied blend: alpha 1 lays colour over the pixel,
                    // alpha 0 only scales it down (erasing).
                    const uint32_t a = bottom * p[3] / 256 + paint;
                    const uint32_t r = (paint * cr + bottom * p[0]) / 256;
                    const uint32_t g = (paint * cg + bottom * p[1]) / 256;
                    const uint32_t b = (paint * cb + bottom * p[2]) / 256;
                    // The cap matters: a fully opaque dab gives a sum of 256, which would wrap to
                    // 0 in a byte.
                    p[0] = static_cast<unsigned char>(std::min<uint32_t>(r, 255));
                    p[1] = static_cast<unsigned char>(std::min<uint32_t>(g, 255));
                    p[2] = static_cast<unsigned char>(std::min<uint32_t>(b, 255));
                    p[3] = static_cast<unsigned char>(std::min<uint32_t>(a, 255));
                }
            }
        }
    }
    return true;
}

// The outputs start as transparent green and stay so when no pixel can be sampled; a sample with
// zero alpha keeps the green as well.
void TiledSurface::get_color(float x, float y, float radius, float* color_r, float* color_g,
                             float* color_b, float* color_a) {
    *color_r = 0.0f;
    *color_g = 1.0f;
    *color_b = 0.0f;
    *color_a = 0.0f;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return;
    // A pixel centre is at most about 0.71 away from any point, so a radius of 1 always takes in
    // at least one.
    if (radius < 1.0f) radius = 1.0f;
    const float fringe = radius + 1.0f;
    const float k = 1.0f / (radius * radius);

    const int tx0 = tileIndex(x - fringe);
    const int tx1 = tileIndex(x + fringe);
    const int ty0 = tileIndex(y - fringe);
    const int ty1 = tileIndex(y + fringe);

    float sumWeight = 0.0f, sumR = 0.0f, sumG = 0.0f, sumB = 0.0f, sumA = 0.0f;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const unsigned char* tile = get_tile_memory(tx, ty, true);
            // A missing tile is left out of the average altogether; it does not count as
            // transparent.
            if (!tile) continue;
            const float xc = x - static_cast<float>(TILE_SIZE * tx);
            const float yc = y - static_cast<float>(TILE_SIZE * ty);
            const int px0 = std::max(0, static_cast<int>(std::floor(xc - fringe)));
            const int px1 = std::min(TILE_SIZE - 1, static_cast<int>(std::ceil(xc + fringe)));
            const int py0 = std::max(0, static_cast<int>(std::floor(yc - fringe)));
            const int py1 = std::min(TILE_SIZE - 1, static_cast<int>(std::ceil(yc + fringe)));
            for (int py = py0; py <= py1; ++py) {
                const float dy = static_cast<float>(py) + 0.5f - yc;
                for (int px = px0; px <= px1; ++px) {
                    const float dx = static_cast<float>(px) + 0.5f - xc;
                    const float rr = (dx * dx + dy * dy) * k;
                    if (rr > 1.0f) continue;
                    const float w = 1.0f - rr;
                    const unsigned char* p = tile + (py * TILE_SIZE + px) * 4;
                    sumWeight += w;
                    sumR += w * p[0] / 256.0f;
                    sumG += w * p[1] / 256.0f;
                    sumB += w * p[2] / 256.0f;
                    sumA += w * p[3] / 256.0f;
                }
            }
        }
    }
    if (!(sumWeight > 0.0f)) return;

    // Colour and alpha share the same weights and scale, so their quotient undoes the
    // premultiplication: a uniform 128, 0, 0, 128 averages to red 0.5 and alpha 0.5, handed back
    // as red 1.
    const float alpha = sumA / sumWeight;
    if (alpha > 0.0f) {
        // The tiles are premultiplied; hand back the straight colour.
        *color_r = clamp01(sumR / sumWeight / alpha);
        *color_g = clamp01(sumG / sumWeight / alpha);
        *color_b = clamp01(sumB / sumWeight / alpha);
    }
    *color_a = clamp01(alpha);
}

int TiledSurface::GetDirtyCount() const {
    return m_dirty.count();
}

// The pointer is the one recorded at the last writable fetch, still owned by the cache. Indices
// follow the sort order, so painting a new tile during a walk can shift them.
unsigned char* TiledSurface::GetDirtyInfo(int n, int* tx, int* ty) {
    return m_dirty.at(n, tx, ty);
}

void TiledSurface::ClearDirty() {
    m_dirty.clear();
}

int TiledSurface::GetStrokeDirtyCount() const {
    return m_strokeDirty.count();
}

unsigned char* TiledSurface::GetStrokeDirtyInfo(int n, int* tx, int* ty) {
    return m_strokeDirty.at(n, tx, ty);
}

void TiledSurface::ClearStrokeDirty() {
    m_strokeDirty.clear();
}

void TiledSurface::TileMap::add(int tx, int ty, unsigned char* memory) {
    auto result = m_tiles.insert({{tx, ty}, memory});
    // insert leaves an existing entry as it is, so a changed address is stored here. Repeated dabs
    // on the same memory keep the flat list valid.
    if (result.second || result.first->second != memory) {
        result.first->second = memory;
        m_listValid = false;
    }
}

void TiledSurface::TileMap::clear() {
    m_tiles.clear();
    m_list.clear();
    m_listValid = true;
}

unsigned char* TiledSurface::TileMap::at(int n, int* tx, int* ty) {
    if (n < 0 || n >= count()) return nullptr;
    // Rebuilt on the first lookup after a change, so a run of dabs costs no copying. When n is out
    // of range, tx and ty stay untouched.
    if (!m_listValid) {
        m_list.assign(m_tiles.begin(), m_tiles.end());
        m_listValid = true;
    }
    const auto& entry = m_list[static_cast<size_t>(n)];
    if (tx) *tx = entry.first.first;
    if (ty) *ty = entry.first.second;
    return entry.second;
}
