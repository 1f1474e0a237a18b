/*
 * Reads whole files, replaces a destination with a copy of a file or folder, and deletes paths.
 * CopyFile builds the copy under a temporary name and then renames it into place, while an atomic
 * counter shared by its calls keeps those names apart. File system errors are taken through error
 * codes and end as an empty string, -1 or silence.
 */
#include "FileOperations.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

std::string getContentOfFile(const char* path)
{
    std::error_code ec;
    if (!path || !fs::is_regular_file(path, ec))
    {
        return std::string();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return std::string();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int CopyFile(const char* source, const char* destination)
{
    if (!source || !destination || !*source || !*destination)
    {
        return -1;
    }
    std::error_code ec;
    // Follows symbolic links, so a link whose target is missing is refused here.
    if (!fs::exists(source, ec))
    {
        return -1;
    }
    // Copy beside the destination, then move it into place: a failed copy
    // never costs the old destination, and a file copied onto itself survives.
    static std::atomic<unsigned> s_counter{0};
    const std::string temp = std::string(destination) + ".copy-" + std::to_string(getpid()) + "-" +
                             std::to_string(s_counter.fetch_add(1));
    // Clears what an earlier process with the same id may have left under this name; finding
    // nothing there is fine.
    fs::remove_all(temp, ec);
    ec.clear();
    fs::copy(source, temp, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec)
    {
        if (fs::is_directory(destination, ec) && !fs::is_directory(temp, ec))
        {
            fs::remove_all(destination, ec);
        }
        ec.clear();
        // On POSIX systems, rename replaces an existing file in one step, so readers see the old
        // content or the new, not a partly written file.
        fs::rename(temp, destination, ec);
        if (ec)
        {
            // Renaming a folder over an existing one needs that one gone first.
            std::error_code removed;
            fs::remove_all(destination, removed);
            ec.clear();
            fs::rename(temp, destination, ec);
        }
    }
    if (ec)
    {
        std::error_code ignored;
        fs::remove_all(temp, ignored);
        return -1;
    }
    return 0;
}

void RemoveFile(const char* path)
{
    if (!path || !*path)
    {
        return;
    }
    std::error_code ec;
    fs::remove_all(path, ec);
}
