#include "DocumentFuzzSupport.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzGL.h"
#include "FuzzSupport.h"
#include "STVD.h"
#include "STVPaint.h"

namespace velmora::fuzz {

namespace {

const unsigned kRed = 0x0000FF;

// Opaque pixels that differ from cell to cell, so a cell read in the wrong
// place shows.
std::vector<unsigned char> Pattern(int w, int h, int tint) {
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char rgba[4] = {static_cast<unsigned char>(x * 3 + tint), static_cast<unsigned char>(y * 5),
                                           static_cast<unsigned char>(tint), 255};
            pixels.insert(pixels.end(), rgba, rgba + 4);
        }
    }
    return pixels;
}

void Stroke(STVD_CONTEXT handle, void* brush, int x, int y) {
    STVD_BeginOneStroke(handle);
    for (int i = 0; i < 4; ++i) STVD_StrokeTo(handle, brush, kRed, x + 9 * i, y + 5 * i, 1.0f, 0.02f);
    STVD_EndOneStroke(handle);
}

std::string MakeSeedDocument() {
    const std::string path = PrivateFolder() + "/seed.lkdb";
    RemoveDocument(path);
    const int side = kDocumentSide;
    STVD_CONTEXT handle = STVD_OpenDatabaseAndTable2(path.c_str(), nullptr, 0, 0, side, side, side, side);
    if (!handle) Fail("the seed document cannot be made");
    std::vector<unsigned char> red = Pattern(100, 70, 200);
    STVD_LayerPaint_ImportImageData(handle, 1, red.data(), 100, 70, 10, 10);
    const int second = STVD_Layer_Add(handle, 1);
    void* brush = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    if (brush) {
        Stroke(handle, brush, 120, 130);
        Stroke(handle, brush, 30, 180);
    }
    STVD_Layer_SetOffset(handle, second, 6, -4);
    STVD_Layer_SetAlpha(handle, second, 180, true);
    std::vector<unsigned char> green = Pattern(60, 40, 40);
    const int image = STVD_Layer_Add_ImageData(handle, IMAGE_LAYER, 2, green.data(), 60, 40, 150, 20);
    STVD_Layer_AddImageFilter(handle, image, "Negative");
    const int text = STVD_Layer_Add2(handle, 3, TEXT_LAYER);
    STVD_LayerText_SetFont(handle, text, "Liberation Sans", 24, 0);
    STVD_LayerText_SetText(handle, text, "Velmora");
    STVD_Layer_SetActive(handle, 1);
    STVD_UndoStroke(handle);
    STVD_RedoStroke(handle);
    if (brush) STVD_DestroyBursh(handle, brush);
    STVD_CloseDatabase(handle);
    return path;
}

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the input a byte at a time; zeros once it runs out.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    unsigned Next() { return m_at < m_size ? m_data[m_at++] : 0u; }
    long long Wide() {
        unsigned long long value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | Next();
        return static_cast<long long>(value);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char* const kTables[] = {"StrokesDataInfo", "Layer", "EventDataInfo"};
const std::vector<std::vector<const char*>> kColumns = {
    {"StrokeID", "posX", "posY", "layerID", "getData"},
    {"layerID", "layerType", "dOrder", "bVisible", "nOffsetX", "nOffsetY", "nAlpha", "nMethod", "bActive", "bDelete",
     "nLeft", "nTop", "nWidth", "nHeight"},
    {"EventIndex", "Time", "EventClass", "StrokeID", "FileName", "Para1", "Para2", "Para3", "Para4", "Para5", "Para6",
     "Para7", "Para8", "Para9", "FileNameFrom"},
};

// Numbers that sit at the edges of what the code computes with.
const long long kEdges[] = {0,          1,          -1,          63,         64,          65,          255,
                            256,        99999,      33554431,    33554433,   1073741823,  1073741824,  2147483647,
                            2147483648, -2147483648, -2147483649, 4294967296, 67108864,    67108865,    50000000};

void Edit(sqlite3* db, Bytes& in) {
    const unsigned table = in.Next() % 3;
    const unsigned op = in.Next() % 8;
    const unsigned row = in.Next();
    const std::vector<const char*>& columns = kColumns[table];
    const char* column = columns[in.Next() % columns.size()];
    const std::string target = std::string(" WHERE rowid = (SELECT rowid FROM ") + kTables[table] +
                               " ORDER BY rowid LIMIT 1 OFFSET " + std::to_string(row) + ")";
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    if (op == 0) {
        sql = std::string("DELETE FROM ") + kTables[table] + target;
    } else {
        sql = std::string("UPDATE ") + kTables[table] + " SET " + column + " = ?" + target;
    }
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    switch (op) {
        case 0:
            break;
        case 1:
            sqlite3_bind_int64(stmt, 1, kEdges[in.Next() % (sizeof(kEdges) / sizeof(kEdges[0]))]);
            break;
        case 2:
            sqlite3_bind_int64(stmt, 1, in.Wide());
            break;
        case 3: {
            double value = 0;
            const long long bits = in.Wide();
            std::memcpy(&value, &bits, sizeof(value));
            sqlite3_bind_double(stmt, 1, value);
            break;
        }
        case 4:
            sqlite3_bind_null(stmt, 1);
            break;
        case 5: {
            std::string text;
            for (unsigned n = in.Next() % 24; n > 0 && !in.Empty(); --n) text.push_back(static_cast<char>(in.Next()));
            sqlite3_bind_text(stmt, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case 6: {
            // A cell cut short, or of another length.
            const int bytes = static_cast<int>(in.Next() * 97 % 20000);
            std::vector<unsigned char> blob(static_cast<size_t>(bytes), static_cast<unsigned char>(in.Next()));
            sqlite3_bind_blob(stmt, 1, blob.data(), bytes, SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_double(stmt, 1, static_cast<double>(kEdges[in.Next() % (sizeof(kEdges) / sizeof(kEdges[0]))]) *
                                             (1.0 + in.Next() / 256.0));
            break;
    }
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
}

}  // namespace

void PrepareCanvas() {
    static bool s_ready = false;
    if (s_ready) return;
    if (!EnsureGLContext()) Fail("no GL context");
    const char* resources = std::getenv("VELMORA_RESOURCES");
    if (!resources || !*resources) Fail("VELMORA_RESOURCES names no resource folder");
    STV_Init((std::string(resources) + "/brush.dat").c_str());
    s_ready = true;
}

void CopySeedDocument(const std::string& path) {
    static const std::vector<char> s_seed = ReadBytes(MakeSeedDocument());
    if (s_seed.empty()) Fail("the seed document is empty");
    RemoveDocument(path);
    std::ofstream(path, std::ios::binary).write(s_seed.data(), static_cast<std::streamsize>(s_seed.size()));
}

void EditRows(const std::string& path, const uint8_t* data, size_t size) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        Bytes in(data, size);
        for (int edits = 0; edits < 6 && !in.Empty(); ++edits) Edit(db, in);
    }
    sqlite3_close(db);
}

void ExerciseDocument(STVD_CONTEXT handle) {
    STVD_DAMAGE damage;
    const int damaged = STVD_GetDamage(handle, &damage);
    if (damaged != 0 && damaged != 1) Fail("an open document gives no damage");
    if (damage.lostCells < 0 || damage.lostRows < 0 || damage.fileFaults < 0) Fail("a damage count is negative");
    if ((damaged == 1) != (damage.lostCells || damage.lostRows || damage.fileFaults)) Fail("damage and its counts differ");
    STVD_WaitRefreshed2(handle);
    for (int i = 0; i < 6 && STVD_UndoStroke(handle) == 0; ++i) {}
    STVD_WaitRefreshed2(handle);
    for (int i = 0; i < 3 && STVD_RedoStroke(handle) == 0; ++i) {}
    void* brush = STVD_CreateBrushFromPackage(handle, "pen_1.bru");
    if (brush) {
        Stroke(handle, brush, 40, 40);
        STVD_DestroyBursh(handle, brush);
    }
    STVD_StartRefreshing(handle);
    STVD_WaitRefreshed2(handle);
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(handle, -1, &x, &y, &w, &h);
    std::vector<unsigned char> picture(static_cast<size_t>(kDocumentSide) * 2 * kDocumentSide * 2 * 4);
    w = h = kDocumentSide * 2;
    STVD_ExportAllToImageBuf(handle, picture.data(), &w, &h);
    STVD_CheckDocument(handle, &damage);
}

void RemoveDocument(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((path + suffix).c_str());
}

}  // namespace velmora::fuzz
