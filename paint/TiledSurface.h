#pragma once
#include <map>
#include <utility>
#include <vector>

#include "Surface.h"

// A surface of 64 x 64-pixel tiles whose memory the canvas supplies through
// STVD_GetTileMemory. It owns no pixels; it remembers which tiles it wrote,
// once since the last clear and once since the current stroke began.
class TiledSurface : public Surface {
public:
    static const int TILE_SIZE = 64;
    static const int TILE_BYTES = TILE_SIZE * TILE_SIZE * 4;

    TiledSurface();

    // Context handed back in every STVD_GetTileMemory call; without one the
    // surface reads and writes nothing.
    void setContext(void* context) { m_pContext = context; }
    void* context() const { return m_pContext; }

    // Drawing transactions; they nest and every dab lies inside one.
    void begin_atomic();
    void end_atomic();

    bool draw_dab(float x, float y, float radius, float color_r, float color_g, float color_b,
                  float opaque, float hardness, float color_a, float aspect_ratio,
                  float angle) override;
    void get_color(float x, float y, float radius, float* color_r, float* color_g,
                   float* color_b, float* color_a) override;

    // A tile's memory; writing also records it as changed.
    unsigned char* get_tile_memory(int tx, int ty, bool readOnly);

    // Changed tiles in column-then-row order; null when n is out of range.
    int GetDirtyCount() const;
    unsigned char* GetDirtyInfo(int n, int* tx, int* ty);
    void ClearDirty();

    int GetStrokeDirtyCount() const;
    unsigned char* GetStrokeDirtyInfo(int n, int* tx, int* ty);
    void ClearStrokeDirty();

private:
    // Ordered by column, then row. The flat copy makes the n-th lookup cheap
    // while a caller walks the list; it is rebuilt after each change.
    class TileMap {
    public:
        void add(int tx, int ty, unsigned char* memory);
        void clear();
        int count() const { return static_cast<int>(m_tiles.size()); }
        unsigned char* at(int n, int* tx, int* ty);

    private:
        std::map<std::pair<int, int>, unsigned char*> m_tiles;
        std::vector<std::pair<std::pair<int, int>, unsigned char*>> m_list;
        bool m_listValid = true;
    };

    int m_nAtomic = 0;
    void* m_pContext = nullptr;
    TileMap m_dirty;
    TileMap m_strokeDirty;
};
