#pragma once
#include <string>
#include <vector>

// Lists of names kept in plain text files: names separated by white space,
// read token by token; written back one name per line.

// The names of the file; empty when it cannot be read.
std::vector<std::string> readNameList(const std::string& path);
// Replaces the file only once the new list is completely written; false
// (and the old file untouched) otherwise.
bool writeNameList(const std::string& path, const std::vector<std::string>& names);
