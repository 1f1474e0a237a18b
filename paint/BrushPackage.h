#pragma once
#include <string>

// The brush package: a zip archive whose entries are brush files, each
// stored with the zip format's traditional encryption.

enum BrushPackageResult {
    BRUSH_PACKAGE_OK = 0,
    BRUSH_PACKAGE_NOT_OPEN = -1,
    BRUSH_PACKAGE_NO_ENTRY = -2,
    BRUSH_PACKAGE_UNREADABLE = -3,     // truncated, unsupported or too large
    BRUSH_PACKAGE_WRONG_PASSWORD = -4,
    BRUSH_PACKAGE_DAMAGED = -5,        // does not inflate, or fails its CRC
};

// Opens the archive at `path`; null when it is not a readable zip archive.
void* OpenBrushPackage(const char* path);
// The zip reader's close result; 0 for null.
int CloseBrushPackage(void* package);

// Reads the entry named `entryName` (ASCII case ignored), decrypts it with
// `password`, inflates it and checks its CRC. On failure `text` is empty and
// `error` (when given) says what went wrong.
int ReadBrushPackageEntry(void* package, const char* entryName, const char* password,
                          std::string& text, std::string* error);
