/*
 * Gives a harness one private folder per process, files for its inputs and a way to stop with a
 * message. PrivateFolder makes the folder on first use and an exit handler deletes it; abort skips
 * that handler, so after Fail the folder and the input stay on disk.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmora::fuzz {

namespace {

std::string& folder()
{
    static std::string s_folder;
    return s_folder;
}

void removeFolder()
{
    std::error_code ignored;
    if (!folder().empty()) std::filesystem::remove_all(folder(), ignored);
}

}  // namespace

const std::string& PrivateFolder()
{
    if (folder().empty())
    {
        const char* base = std::getenv("TMPDIR");
        std::string path = std::string(base && *base ? base : "/tmp") + "/velmora-fuzz-XXXXXX";
        if (!mkdtemp(&path[0]))
        {
            std::perror("velmora fuzz: no private folder");
            std::abort();
        }
        folder() = path;
        // Registered after the string in folder() was constructed, so the handler runs before that
        // string is destroyed.
        std::atexit(removeFolder);
    }
    return folder();
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = PrivateFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // fclose is checked too, as buffered bytes may fail to be written only there.
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
    {
        std::perror("velmora fuzz: cannot write the input file");
        std::abort();
    }
    return path;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "velmora fuzz: %s\n", what);
    std::abort();
}

}  // namespace velmora::fuzz
