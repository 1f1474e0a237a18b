#pragma once

#include <string>
#include <vector>

// Lists of brush names kept in plain text files: the catalogues of the
// resources, the eraser list and the user's favourite brushes. Names are
// separated by white space and written back one per line. A brush name is
// a brush-package entry without ".bru"; it also names the thumbnail
// "<name>_prev.png", so only plain names are accepted.

namespace BrushNameList {

// Longest accepted name: a brush-settings record holds 63 characters.
constexpr size_t kMaxNameLength = 63;
// A list file longer than this is not a list of brush names.
constexpr size_t kMaxFileSize = 64 * 1024;

// 1 to 63 characters of letters, digits, "_", "-" and ".", not starting
// with ".".
bool isValidName(const std::string& name);

enum class ReadResult {
    Ok,
    Missing,  // no file, or it cannot be opened
    Damaged,  // too large, unreadable, or a token that is not a name
};

// Fills names from the file, in file order. On Missing or Damaged the list
// is empty.
ReadResult read(const std::string& path, std::vector<std::string>& names);

// A catalogue of the resources: the valid names of the file, in order; a
// token that is not a name is skipped with a log line. A missing file
// gives an empty list.
std::vector<std::string> readCatalogue(const std::string& path);

// Replaces the file with the names, one per line, only once the new list
// is completely on disk (a temporary file in the same folder, then a
// rename); false, with the old file untouched, otherwise.
bool write(const std::string& path, const std::vector<std::string>& names);

// The full path of a file of the resource root; "" when there is none.
std::string resourceFile(const char* name);

// The favourite brushes: the names of the user's favourites file. A file
// that is missing or damaged gives the default list of the resources
// ("favouritebrushconfig.txt"); a shorter file is completed from it, so
// that there are always eight names when the default list has them.
std::vector<std::string> readFavourites(const std::string& path);

}  // namespace BrushNameList
