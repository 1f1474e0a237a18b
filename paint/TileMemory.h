#pragma once

// Tile memory of the painting surface, supplied by the canvas document's cell
// cache: the 16384-byte cell (64 x 64 premultiplied RGBA, rows of 256 bytes)
// at column tileX, row tileY, as it stands at the cache's history position.
// `context` is what the canvas gave to STV_SetContext. With readOnly 0 the
// cache also notes the cell as changed by the stroke being painted.
// The buffer stays owned by the cache. Indices may be negative.
unsigned char* STVD_GetTileMemory(void* context, int tileX, int tileY, int readOnly);
