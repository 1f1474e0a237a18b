/*
 * Keeps a log of text lines in a bounded memory buffer backed by a temporary file. Appending to a
 * full buffer first moves the whole buffer to the file as one chunk of length-prefixed records and
 * notes where that chunk starts. Reading finds the chunk by division and walks its records; saving
 * replays the file and then the buffer. This arithmetic relies on each chunk standing for exactly
 * m_memoryLines lines, dropped chunks included.
 */
#include "HistoryLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Each spilled line is its length (4 bytes, little-endian) and its bytes:
// lines may hold any byte, line ends included.
void putLength(unsigned char* out, uint32_t n) {
    // Lowest byte first: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(n >> (8 * i));
}

uint32_t getLength(const unsigned char* in) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(in[i]) << (8 * i);
    return n;
}

}  // namespace

// Zero becomes 1, since Get divides by this number.
HistoryLines::HistoryLines(size_t memoryLines) : m_memoryLines(memoryLines ? memoryLines : 1) {
    m_memory.reserve(m_memoryLines);
}

HistoryLines::~HistoryLines() {
    if (m_spill) std::fclose(m_spill);
}

void HistoryLines::Append(const std::string& line) {
    // Spilling only when the buffer is full gives every chunk the same number of lines.
    if (m_memory.size() >= m_memoryLines) Spill();
    m_memory.push_back(line);
    ++m_count;
}

bool HistoryLines::OpenSpillFile() {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/velmora-history-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
    if (!mkdtemp(&folder[0])) return false;  // made with mode 0700
    const std::string path = folder + "/lines";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // Gone from the folder at once: the open file is all that remains.
    unlink(path.c_str());
    // Works because unlink has just emptied the folder; a failed open is cleaned up the same way.
    rmdir(folder.c_str());
    if (fd < 0) return false;
    m_spill = fdopen(fd, "w+b");
    if (!m_spill) {
        // A failed fdopen leaves the descriptor open, so it is closed here.
        close(fd);
        return false;
    }
    return true;
}

void HistoryLines::Spill() {
    // Creating the file is tried once; m_spillFailed prevents another attempt at every later
    // spill.
    if (!m_spill && !m_spillFailed && !OpenSpillFile()) {
        m_spillFailed = true;
        std::printf("paint history: no temporary file for older lines (%s); they are dropped\n",
                    std::strerror(errno));
    }
    uint64_t offset = kDropped;
    // Reads move the same file position, so each spill seeks back to the end of the good data.
    if (m_spill && fseeko(m_spill, static_cast<off_t>(m_spillSize), SEEK_SET) == 0) {
        uint64_t size = m_spillSize;
        bool ok = true;
        for (const std::string& line : m_memory) {
            unsigned char length[4];
            putLength(length, static_cast<uint32_t>(line.size()));
            if (std::fwrite(length, 1, 4, m_spill) != 4 ||
                std::fwrite(line.data(), 1, line.size(), m_spill) != line.size()) {
                ok = false;
                break;
            }
            size += 4 + line.size();
        }
        // The size grows only after a complete, flushed chunk. A partly written one stays outside
        // m_spillSize and the next spill writes over it.
        if (ok && std::fflush(m_spill) == 0) {
            offset = m_spillSize;
            m_spillSize = size;
        }
    }
    if (offset == kDropped) {
        if (!m_spillFailed) {
            std::printf("paint history: older lines cannot be written to the temporary file; they are dropped\n");
            m_spillFailed = true;
        }
        m_dropped += m_memory.size();
    }
    // A dropped chunk gets an entry too, or later lines would be looked up in the wrong chunk.
    m_chunks.push_back(offset);
    m_memory.clear();
}

bool HistoryLines::ReadRecord(uint64_t& offset, std::string* line) const {
    unsigned char length[4];
    if (fseeko(m_spill, static_cast<off_t>(offset), SEEK_SET) != 0 || std::fread(length, 1, 4, m_spill) != 4)
        return false;
    const uint32_t n = getLength(length);
    // A record must end within the counted data, which also limits the resize below.
    if (offset + 4 + n > m_spillSize) return false;
    if (line) {
        line->resize(n);
        if (n && std::fread(&(*line)[0], 1, n, m_spill) != n) return false;
    }
    offset += 4 + n;
    return true;
}

bool HistoryLines::Get(size_t n, std::string& line) const {
    if (n >= m_count) return false;
    const size_t spilled = m_count - m_memory.size();
    if (n >= spilled) {
        line = m_memory[n - spilled];
        return true;
    }
    uint64_t offset = m_chunks[n / m_memoryLines];
    if (offset == kDropped || !m_spill) return false;
    for (size_t skip = n % m_memoryLines; skip > 0; --skip) {
        if (!ReadRecord(offset, nullptr)) return false;
    }
    return ReadRecord(offset, &line);
}

bool HistoryLines::WriteAll(FILE* out) const {
    // Lines that remain are still written when others were dropped, but the result is then false.
    bool ok = m_dropped == 0;
    if (m_spill && m_spillSize > 0) {
        uint64_t offset = 0;
        std::string line;
        while (offset < m_spillSize) {
            if (!ReadRecord(offset, &line)) return false;
            if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return false;
        }
    }
    for (const std::string& line : m_memory) {
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return false;
    }
    return ok;
}
