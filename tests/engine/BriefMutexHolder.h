#ifndef TESTS_ENGINE_BRIEF_MUTEX_HOLDER_H
#define TESTS_ENGINE_BRIEF_MUTEX_HOLDER_H
// A thread that holds a mutex for 50 ms and then lets go of it: made once the
// mutex is held, joined when it goes.

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

class BriefMutexHolder
{
public:
    explicit BriefMutexHolder(pthread_mutex_t* mutex)
        : m_thread([this, mutex] {
              pthread_mutex_lock(mutex);
              m_locked = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
              m_released = true;
              pthread_mutex_unlock(mutex);
          })
    {
        while (!m_locked)
            std::this_thread::yield();
    }
    ~BriefMutexHolder() { m_thread.join(); }
    BriefMutexHolder(const BriefMutexHolder&) = delete;
    BriefMutexHolder& operator=(const BriefMutexHolder&) = delete;

    bool released() const { return m_released; }

private:
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

#endif // TESTS_ENGINE_BRIEF_MUTEX_HOLDER_H
