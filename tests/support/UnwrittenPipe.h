#pragma once
// A named pipe that nothing writes to, watched: whatever opens it for reading
// would wait there for good. The watch opens it for writing every few
// milliseconds, which lets such a reader go at once (it reads an empty file)
// and records that it came, so that a fault fails the test and never hangs
// it. With it, a cap on the size of the files this process writes: a copy of
// an endless device fails at the cap instead of filling the disk.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace velmora::test {

class UnwrittenPipe {
public:
    explicit UnwrittenPipe(std::string path) : m_path(std::move(path)) {
        unlink(m_path.c_str());
        m_made = mkfifo(m_path.c_str(), 0600) == 0;
        m_watch = std::thread([this] {
            while (!m_done) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~UnwrittenPipe() {
        m_done = true;
        m_watch.join();
        unlink(m_path.c_str());
    }
    UnwrittenPipe(const UnwrittenPipe&) = delete;
    UnwrittenPipe& operator=(const UnwrittenPipe&) = delete;

    bool made() const { return m_made; }
    const std::string& path() const { return m_path; }
    // Something opened the pipe for reading since it was made.
    bool opened() const { return m_opened; }

private:
    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_opened{false};
    std::thread m_watch;
};

class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_before;
        capped.rlim_cur = m_before.rlim_max == RLIM_INFINITY || bytes < m_before.rlim_max ? bytes : m_before.rlim_max;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
};

}  // namespace velmora::test
