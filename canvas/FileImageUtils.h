#pragma once

#include <string>

// Image files and bundle resources decoded into 8-bit premultiplied RGBA
// (R, G, B, A bytes, rows packed).
//
// buffer null: writes the image's pixel size to width and height (both
//   untouched on failure).
// buffer not null: the caller gives the wanted size in width and height
//   (the buffer holds width x |height| x 4 bytes); the image is scaled to
//   exactly that size. A positive height stores the bottom row first, a
//   negative one the top row first and sets height to its absolute value.
// fromResource looks the name up in the application's resources instead of
// using it as a path. Returns 0, or -1 when the image cannot be read or a
// size is not positive.
int GetImageInfo(const char* path, bool fromResource, int* width, int* height,
                 unsigned char* buffer, int layoutFlag = 1);

// Full path of the resource "base.ext" (split at the last dot); empty when
// the name has no dot or there is no such resource.
std::string getFullPathForResource(const char* name);
std::string getFullPathForResource(const char* name, const char* extension);

// The whole file as text; empty when unreadable.
std::string getContentOfFile(const char* path);

// Replaces destination with a copy of source. Returns 0, or -1 when the copy
// failed, in which case no destination is left behind.
int CopyFile(const char* source, const char* destination);
// Removes a file or a folder with its content; errors are ignored.
void RemoveFile(const char* path);

void MySleep(double seconds);

// One wide character per code point; malformed bytes become U+FFFD.
std::wstring UTF8toWchar(const char* text);
std::wstring UTF8toWchar(const std::string& text);
