/*
 * Turns a resource name into the path of an existing regular file, with an empty string for every
 * failure. The one-argument form splits the name and hands both parts to the other, which joins
 * them again and asks velmora::resourcePath for the place.
 */
#include "ResourceLookup.h"

#include <filesystem>
#include <system_error>

#include "ResourceRoot.h"

std::string getFullPathForResource(const char* name)
{
    if (!name)
    {
        return std::string();
    }
    const std::string text(name);
    // "a.b.png" gives "a.b" and "png"; ".png" has an empty base, which the other overload refuses.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos)
    {
        return std::string();
    }
    const std::string base = text.substr(0, dot);
    const std::string extension = text.substr(dot + 1);
    // Longer parts cannot name a resource; refuse them rather than shorten
    // them into another name.
    if (base.size() > 255 || extension.size() > 127)
    {
        return std::string();
    }
    return getFullPathForResource(base.c_str(), extension.c_str());
}

std::string getFullPathForResource(const char* name, const char* extension)
{
    if (!name || !*name)
    {
        return std::string();
    }
    std::string file(name);
    if (extension && *extension)
    {
        file += ".";
        file += extension;
    }
    const std::string path = velmora::resourcePath(file);
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing; a directory
    // also gives "".
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}
