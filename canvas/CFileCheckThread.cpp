#include "CFileCheckThread.h"

#include <chrono>
#include <cstdio>

#include "FileStructureCheck.h"
#include "ThreadSleep.h"

namespace {

// A connection waits this long for a lock the writer's checkpoint holds.
const int kBusyWaitMs = 5000;
const int kBusyStepMs = 10;
// An interrupt reaches only a statement that runs: one sent between two is
// lost, so it is sent again at this pace until the thread ends.
const auto kInterruptPace = std::chrono::milliseconds(2);

}  // namespace

CFileCheckThread::~CFileCheckThread() {
    Stop();
}

void CFileCheckThread::Start(const std::string& path) {
    Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = false;
    m_eState = RUNNING;
    m_nFaults = 0;
    m_thread = std::thread(&CFileCheckThread::Run, this, path);
}

void CFileCheckThread::Stop() {
    if (!m_thread.joinable()) return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_bStop = true;
        while (m_eState == RUNNING) {
            if (m_pDB) sqlite3_interrupt(m_pDB);
            m_cvEnded.wait_for(lock, kInterruptPace);
        }
    }
    m_thread.join();
}

CFileCheckThread::State CFileCheckThread::GetState() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_eState;
}

int CFileCheckThread::GetFaults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nFaults;
}

int CFileCheckThread::Busy(void* self, int count) {
    CFileCheckThread* check = static_cast<CFileCheckThread*>(self);
    {
        std::lock_guard<std::mutex> lock(check->m_mutex);
        if (check->m_bStop || count * kBusyStepMs >= kBusyWaitMs) return 0;
    }
    MySleep(kBusyStepMs / 1000.0);
    return 1;
}

void CFileCheckThread::Run(std::string path) {
    sqlite3* db = nullptr;
    int faults = 0;
    // Not opened, or locked past the wait: the file is not known to be
    // damaged, only unchecked.
    bool checked = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_busy_handler(db, &CFileCheckThread::Busy, this);
        bool stop;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            stop = m_bStop;
            m_pDB = db;
        }
        if (!stop) {
            faults = CountAllFileFaults(db);
            const int error = sqlite3_errcode(db);
            checked = error != SQLITE_BUSY && error != SQLITE_LOCKED;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pDB = nullptr;
    }
    if (!checked && db)
        printf("Error: the document %s could not be checked: %s\n", path.c_str(), sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nFaults = checked ? faults : 0;
    m_eState = m_bStop ? STOPPED : checked ? ENDED : UNCHECKED;
    m_cvEnded.notify_all();
}
