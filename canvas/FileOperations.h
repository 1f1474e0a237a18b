#pragma once
// Reading, copying and removing files for the canvas and its callers.

#include <string>

// The whole file as text; empty when unreadable.
std::string getContentOfFile(const char* path);

// Replaces destination with a copy of source. Returns 0, or -1 when the copy
// failed, in which case no destination is left behind.
int CopyFile(const char* source, const char* destination);
// Removes a file or a folder with its content; errors are ignored.
void RemoveFile(const char* path);
