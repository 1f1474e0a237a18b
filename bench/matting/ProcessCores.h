#pragma once

// Confines every thread of this process, and so the threads they start, to
// the first few of the cores it could use at start, for the object's life:
// what a process run with fewer cores (taskset, a container's cpuset) gets.

#include <dirent.h>
#include <sched.h>

#include <cstdlib>
#include <vector>

class ProcessCores {
public:
    // The cores the process could use before any confinement; taken on the
    // first call, which comes before any ProcessCores object.
    static const std::vector<int>& allowed()
    {
        static const std::vector<int> cores = [] {
            std::vector<int> list;
            cpu_set_t set;
            CPU_ZERO(&set);
            if (sched_getaffinity(0, sizeof(set), &set) == 0)
                for (int c = 0; c < CPU_SETSIZE; ++c)
                    if (CPU_ISSET(c, &set))
                        list.push_back(c);
            return list;
        }();
        return cores;
    }

    explicit ProcessCores(int count)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        const std::vector<int>& cores = allowed();
        for (int k = 0; k < count && k < static_cast<int>(cores.size()); ++k)
            CPU_SET(cores[k], &set);
        m_ok = count <= static_cast<int>(cores.size()) && applyToEveryThread(set);
    }

    ~ProcessCores()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c : allowed())
            CPU_SET(c, &set);
        applyToEveryThread(set);
    }

    ProcessCores(const ProcessCores&) = delete;
    ProcessCores& operator=(const ProcessCores&) = delete;

    // Whether every thread took the confinement.
    bool ok() const { return m_ok; }

private:
    static bool applyToEveryThread(const cpu_set_t& set)
    {
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks)
            return false;
        bool ok = true;
        while (dirent* entry = readdir(tasks)) {
            const int tid = std::atoi(entry->d_name);
            if (tid > 0 && sched_setaffinity(tid, sizeof(set), &set) != 0)
                ok = false;
        }
        closedir(tasks);
        return ok;
    }

    bool m_ok = false;
};
