/*
 * Tells whether two stat results or two paths mean one file, by device and inode first and, where
 * those cannot settle it, by last component and folder.
 */
#include "SameFile.h"

#include <strings.h>

namespace velmora {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool sameName(const std::string& a, const std::string& b) {
    struct stat fileA, fileB;
    const bool hasA = lstat(a.c_str(), &fileA) == 0, hasB = lstat(b.c_str(), &fileB) == 0;
    // Under one name both would be there, or neither.
    if (hasA != hasB) return false;
    if (hasA) {
        if (!sameFile(fileA, fileB)) return false;
        // With a single link there is no second name; a higher count may mean two hard links, so
        // the names decide.
        if (fileA.st_nlink == 1) return true;
    }
    const std::string nameA = nameOf(a), nameB = nameOf(b);
    if (nameA.empty() || nameA.size() != nameB.size() || strcasecmp(nameA.c_str(), nameB.c_str()) != 0) return false;
    struct stat folderA, folderB;
    // stat() follows links, so a folder also reached through a symbolic link counts as one.
    return stat(folderOf(a).c_str(), &folderA) == 0 && stat(folderOf(b).c_str(), &folderB) == 0 &&
           sameFile(folderA, folderB);
}

}  // namespace velmora
