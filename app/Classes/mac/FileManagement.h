#pragma once
#include <string>

// The shell's folders and resources. Folders are created on first use.

// The user's Documents folder.
std::string getDocumentPath();
// The user's Caches folder for this application.
std::string getCachesPath();
// This process's private temporary folder (owner-only, removed at exit).
std::string getTempPath();
// Seconds since 1970, with the fraction.
double getTimeSince1970();
// The resource "name.type" of the application's resources; "name" alone when
// type is empty.
std::string getPathForResource(const char* name, const char* type);
// Documents/favouritebrushconfig.txt, first copied from the resources when
// it does not exist yet (a missing resource leaves it missing).
std::string configFavouriteBrushFile();

// Copies a file into Documents under "<seconds since 1970 as %f><extension>"
// (the extension being the text from the last "." of the file name), never
// over an existing file. The copy's path, or "" when nothing was copied.
std::string copyIntoDocuments(const char* path);
// The same with the time stamp given.
std::string copyIntoDocuments(const char* path, double secondsSince1970);
// Writes bytes into Documents under the name copyIntoDocuments gives a file
// called name, never over an existing file. The new file's path, or "".
std::string storeIntoDocuments(const std::string& bytes, const char* name);
// The same with the time stamp given.
std::string storeIntoDocuments(const std::string& bytes, const char* name, double secondsSince1970);
