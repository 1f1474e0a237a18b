/*
 * Builds one sound document, keeps its bytes in memory and turns fuzz input into small SQL edits
 * on a fresh copy. PrepareCanvas has to come first, as the seed is made through the canvas; then
 * CopySeedDocument writes the copy, EditRows damages it before the canvas opens it, and
 * ExerciseDocument works on the opened handle. The scratch files lie in PrivateFolder, and a
 * broken check ends the process through Fail.
 */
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
#include "SampleDocument.h"

namespace velmora::fuzz {

namespace {

std::string MakeSeedDocument() {
    const std::string path = PrivateFolder() + "/seed.lkdb";
    RemoveDocument(path);
    if (!velmora::test::WriteSampleDocument(path, kDocumentSide)) Fail("the seed document cannot be made");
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
    // The first byte is the highest: 0, 0, 0, 0, 0, 0, 1, 0 gives 256. The shifts are done
    // unsigned, since large values would overflow a signed type.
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

// kColumns lists its rows in this order and one number indexes both, so a table added here needs
// its columns there and a larger modulus in Edit.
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

// Four bytes choose table, operation, row and column; the operation decides how many more are
// read. The bytes 1, 2, 3, 6 and then eight more set nAlpha in the fourth row of Layer to those
// eight as an integer. A deletion reads the column byte too, but does not use it.
void Edit(sqlite3* db, Bytes& in) {
    const unsigned table = in.Next() % 3;
    const unsigned op = in.Next() % 8;
    const unsigned row = in.Next();
    const std::vector<const char*>& columns = kColumns[table];
    const char* column = columns[in.Next() % columns.size()];
    // An offset past the last row makes the subquery NULL, which equals no rowid, so the statement
    // then changes nothing.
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
            // Any bit pattern may come out, infinities and NaN included; SQLite stores a NaN as
            // NULL.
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
            // SQLite has to take its own copy, because the string is gone before sqlite3_step
            // runs.
            sqlite3_bind_text(stmt, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case 6: {
            // A cell cut short, or of another length.
            const int bytes = static_cast<int>(in.Next() * 97 % 20000);
            // Two input bytes describe the whole cell: a length of at most 19982, from 206 times
            // 97, and one value that fills it.
            std::vector<unsigned char> blob(static_cast<size_t>(bytes), static_cast<unsigned char>(in.Next()));
            sqlite3_bind_blob(stmt, 1, blob.data(), bytes, SQLITE_TRANSIENT);
            break;
        }
        default:
            // The factor runs from 1 to just under 2 and gives reals off the integer edges: 65
            // times 1.5 is 97.5.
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
    // Made on the first call only; later inputs are served from these bytes without building a
    // document again.
    static const std::vector<char> s_seed = ReadBytes(MakeSeedDocument());
    if (s_seed.empty()) Fail("the seed document is empty");
    // A -wal file left beside the old document could be replayed into the new one.
    RemoveDocument(path);
    std::ofstream(path, std::ios::binary).write(s_seed.data(), static_cast<std::streamsize>(s_seed.size()));
}

void EditRows(const std::string& path, const uint8_t* data, size_t size) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        Bytes in(data, size);
        for (int edits = 0; edits < 6 && !in.Empty(); ++edits) Edit(db, in);
    }
    // A failed open usually leaves a handle to close as well. Each Edit has finalized its
    // statement by now; an open one would make the close fail.
    sqlite3_close(db);
}

void ExerciseDocument(STVD_CONTEXT handle) {
    STVD_DAMAGE damage;
    const int damaged = STVD_GetDamage(handle, &damage);
    if (damaged != 0 && damaged != 1) Fail("an open document gives no damage");
    if (damage.lostCells < 0 || damage.lostRows < 0 || damage.fileFaults < 0) Fail("a damage count is negative");
    // A single lost cell must come with a result of 1, and a result of 0 with all three counts at
    // zero.
    if ((damaged == 1) != (damage.lostCells || damage.lostRows || damage.fileFaults)) Fail("damage and its counts differ");
    velmora::test::RunSampleSession(handle, 6, 3, kDocumentSide * 2);
    int x = 0, y = 0, w = 0, h = 0;
    STVD_GetBoundRect(handle, -1, &x, &y, &w, &h);
    STVD_CheckDocument(handle, &damage);
    // Save As of what opened, with the session's undone steps left out.
    const std::string copy = PrivateFolder() + "/saved-copy.lkdb";
    // The save may be refused, but then the error text must not be empty.
    if (STVD_SaveDocumentCopy(handle, copy.c_str()) != 0 && !*STVD_GetSaveError(handle))
        Fail("a refused save gives no reason");
    RemoveDocument(copy);
}

void RemoveDocument(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) unlink((path + suffix).c_str());
}

}  // namespace velmora::fuzz
