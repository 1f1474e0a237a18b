#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The text lines a paint-engine canvas logs, one per call, in order. Only
// the newest lines stay in memory; older ones move to a private temporary
// file, so hours of painting cost little memory and every line can still be
// read back and saved. The file lives in a folder only its owner may enter,
// and is removed as soon as it is open (nothing is left behind, even after
// a crash). If the file cannot be written, the oldest lines are dropped and
// reported instead of memory growing without bound.
// One thread at a time.
class HistoryLines {
public:
    // memoryLines: how many of the newest lines stay in memory (at least 1).
    explicit HistoryLines(size_t memoryLines = 4096);
    ~HistoryLines();
    HistoryLines(const HistoryLines&) = delete;
    HistoryLines& operator=(const HistoryLines&) = delete;

    void Append(const std::string& line);
    // Every line ever appended, dropped ones included.
    size_t Count() const { return m_count; }
    // Line n; false when n is out of range or the line was dropped or cannot
    // be read back.
    bool Get(size_t n, std::string& line) const;
    // Writes every line in order; false when one was dropped or a write failed.
    bool WriteAll(FILE* out) const;

    size_t LinesInMemory() const { return m_memory.size(); }
    size_t DroppedLines() const { return m_dropped; }

private:
    void Spill();
    bool OpenSpillFile();
    // Reads the record at offset into line and moves offset past it.
    bool ReadRecord(uint64_t& offset, std::string* line) const;

    size_t m_memoryLines;
    std::vector<std::string> m_memory;  // lines m_count - size() .. m_count - 1
    size_t m_count = 0;

    // Spilled lines come in chunks of m_memoryLines; each chunk's offset in
    // the file, or kDropped when it could not be written.
    static const uint64_t kDropped = UINT64_MAX;
    std::vector<uint64_t> m_chunks;
    FILE* m_spill = nullptr;
    bool m_spillFailed = false;
    uint64_t m_spillSize = 0;
    size_t m_dropped = 0;
};
