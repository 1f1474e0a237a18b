#pragma once
#include <sys/stat.h>

#include <string>

namespace velmora {

// Whether two stat results are of one file, however it was named: the same
// device and inode.
bool sameFile(const struct stat& a, const struct stat& b);

// Whether two paths with no symbolic link at their ends are one name of one
// file, so that replacing what one names replaces the other: one file by
// device and inode with no other name, or one name, alike in any case (some
// file systems take "X" for "x"), in folders that are one by device and
// inode. Also for a name not there yet. Two hard links of a file are two
// names: replacing one leaves the other.
bool sameName(const std::string& a, const std::string& b);

}  // namespace velmora
