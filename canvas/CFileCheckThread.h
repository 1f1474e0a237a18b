#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// The full check of a document file (CountAllFileFaults) on a read-only
// connection and a thread of its own, begun once the document is open: its
// cost follows the file's size, and opening does not wait for it. Its reads
// see the file as committed when they began; in the document's write-ahead
// log they hold no lock the writer waits for. Stop interrupts the check and
// joins the thread within a page or two, so closing is not held up.
class CFileCheckThread {
public:
    enum State {
        NOT_BEGUN,
        RUNNING,
        ENDED,    // GetFaults holds what it found
        STOPPED,  // stopped before its end: nothing found counts
        UNCHECKED,  // the file could not be opened or waited for: nothing is known of it
    };

    CFileCheckThread() = default;
    ~CFileCheckThread();
    CFileCheckThread(const CFileCheckThread&) = delete;
    CFileCheckThread& operator=(const CFileCheckThread&) = delete;

    // Begins checking the file at path; a check still running is stopped first.
    void Start(const std::string& path);
    // Interrupts a running check and joins its thread.
    void Stop();
    State GetState();
    // Once ENDED: the faults found, 0 for a sound file; pages that cannot be
    // read count as faults.
    int GetFaults();

private:
    void Run(std::string path);
    static int Busy(void* self, int count);

    std::thread m_thread;
    std::mutex m_mutex;              // guards everything below
    std::condition_variable m_cvEnded;
    sqlite3* m_pDB = nullptr;        // the check's connection while it may be interrupted
    bool m_bStop = false;
    State m_eState = NOT_BEGUN;
    int m_nFaults = 0;
};
