#pragma once
// A small file system of a test's own: a tmpfs mounted on a folder, which
// can be filled until only a few kilobytes are left. Mounting needs root;
// ok() is false elsewhere and why() says so, for GTEST_SKIP.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

class SmallDisk {
public:
    explicit SmallDisk(const std::string& path, size_t bytes = 1 << 20) : m_path(path) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (geteuid() != 0) {
            m_why = "mounting a small tmpfs needs root";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m_why = std::string("no tmpfs could be mounted: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool ok() const { return m_mounted; }
    const std::string& why() const { return m_why; }
    const std::string& path() const { return m_path; }

    size_t freeBytes() const {
        struct statvfs info;
        return statvfs(m_path.c_str(), &info) == 0 ? size_t(info.f_bavail) * info.f_frsize : 0;
    }
    // Adds to a filler file until at most left bytes are free.
    void fillTo(size_t left) {
        const int fd = ::open((m_path + "/filler-" + std::to_string(m_fillers++)).c_str(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::vector<char> block(4096, 'f');
        while (freeBytes() > left)
            if (::write(fd, block.data(), block.size()) <= 0) break;
        ::close(fd);
    }

private:
    std::string m_path;
    std::string m_why;
    bool m_mounted = false;
    int m_fillers = 0;
};

}  // namespace velmora::test
