/*
 * Turns small text files into lists of brush names and back. On the way in, a file is loaded up to
 * a size limit, split at white space and checked token by token. read() gives up the whole list
 * for one bad token, while readCatalogue() drops just that token. readFavourites() builds on
 * read() and fills a short list from the defaults. On the way out, the names go to a temporary
 * file that takes the target's place by a rename.
 */
#include "BrushNameList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "platform/CCCommon.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace BrushNameList {

namespace {

// Compares ASCII ranges directly, so the locale has no say. The slash is not in the set, so a name
// stays a single path component.
bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The whole file when it is no larger than the limit.
ReadResult readText(const std::string& path, std::string& text)
{
    text.clear();
    if (path.empty())
    {
        return ReadResult::Missing;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
    {
        return ReadResult::Missing;
    }
    // The size is checked after each block, so at most the limit plus 4096 bytes are held. A file
    // of exactly 65536 bytes passes; one more byte makes it Damaged.
    char buffer[4096];
    bool failed = false;
    while (true)
    {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        text.append(buffer, n);
        if (text.size() > kMaxFileSize)
        {
            failed = true;
            break;
        }
        // A short block means the end of the file or a read error, and only ferror() tells them
        // apart.
        if (n < sizeof buffer)
        {
            failed = std::ferror(file) != 0;
            break;
        }
    }
    std::fclose(file);
    if (failed)
    {
        text.clear();
        return ReadResult::Damaged;
    }
    return ReadResult::Ok;
}

std::vector<std::string> tokens(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && isSeparator(text[i]))
        {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && !isSeparator(text[i]))
        {
            ++i;
        }
        // White space at the end of the text leaves start equal to i; without this test it would
        // add an empty token.
        if (i > start)
        {
            out.push_back(text.substr(start, i - start));
        }
    }
    return out;
}

void logOnce(const std::string& message)
{
    static std::set<std::string> s_logged;
    if (s_logged.insert(message).second)
    {
        CCLog("%s", message.c_str());
    }
}

// write() may take only part of the text, so the loop goes on from what was taken. An interrupted
// call is repeated; a result of 0 counts as failure, so the loop cannot spin.
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

bool isValidName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.')
    {
        return false;
    }
    for (char c : name)
    {
        if (!isNameCharacter(c))
        {
            return false;
        }
    }
    return true;
}

ReadResult read(const std::string& path, std::vector<std::string>& names)
{
    names.clear();
    std::string text;
    const ReadResult result = readText(path, text);
    if (result != ReadResult::Ok)
    {
        return result;
    }
    // Checked in a local list, so that a bad token leaves the caller's list empty. A file without
    // tokens is Ok with no names.
    std::vector<std::string> found = tokens(text);
    for (const std::string& name : found)
    {
        if (!isValidName(name))
        {
            return ReadResult::Damaged;
        }
    }
    names = std::move(found);
    return ReadResult::Ok;
}

std::vector<std::string> readCatalogue(const std::string& path)
{
    std::vector<std::string> names;
    std::string text;
    // A missing file is not logged: its text is empty, so the loop below adds nothing.
    if (readText(path, text) == ReadResult::Damaged)
    {
        logOnce("Brush list " + path + " is too large or unreadable; it lists nothing");
        return names;
    }
    for (const std::string& name : tokens(text))
    {
        if (isValidName(name))
        {
            names.push_back(name);
        }
        else
        {
            logOnce("Brush list " + path + ": \"" + name.substr(0, kMaxNameLength + 1) +
                    "\" is not a brush name; it is left out");
        }
    }
    return names;
}

bool write(const std::string& path, const std::vector<std::string>& names)
{
    if (path.empty())
    {
        return false;
    }
    std::string text;
    for (const std::string& name : names)
    {
        text += name;
        text += '\n';
    }
    // The same folder keeps the rename within one file system. mkstemp() writes the final letters
    // into this string.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        return false;
    }
    // mkstemp() creates the file for the owner alone, hence the new mode. The fsync() comes before
    // the rename, so that the final name never stands for unwritten contents.
    bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, text) && fsync(fd) == 0;
    // close() stands first so that it also runs after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const size_t slash = path.rfind('/');
    // "list.txt" gives ".", "/list.txt" gives "/" and "/a/list.txt" gives "/a".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string resourceFile(const char* name)
{
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
    // The lookup hands back the bare name when the resources lack the file.
    return !path.empty() && path[0] == '/' ? path : std::string();
}

// Six names and defaults that begin with two of them take the next two defaults and stop at eight.
// A list that is already longer is kept whole.
std::vector<std::string> readFavourites(const std::string& path)
{
    std::vector<std::string> names;
    const ReadResult result = read(path, names);
    std::vector<std::string> defaults;
    read(resourceFile("favouritebrushconfig.txt"), defaults);
    if (result != ReadResult::Ok)
    {
        if (result == ReadResult::Damaged)
        {
            logOnce("Favourite brushes: " + path + " is damaged; the default list is used");
        }
        return defaults;
    }
    // The bar and the selector count on eight names.
    for (size_t i = 0; names.size() < 8 && i < defaults.size(); ++i)
    {
        bool present = false;
        for (const std::string& name : names)
        {
            present = present || name == defaults[i];
        }
        if (!present)
        {
            names.push_back(defaults[i]);
        }
    }
    return names;
}

} // namespace BrushNameList
