#pragma once
#include <sys/stat.h>

namespace velmora {

// Whether two stat results are of one file, however it was named: the same
// device and inode.
bool sameFile(const struct stat& a, const struct stat& b);

}  // namespace velmora
