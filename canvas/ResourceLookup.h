#pragma once
// Files of the application's resources, found by name.

#include <string>

// Full path of the resource "base.ext" (split at the last dot); empty when
// the name has no dot or there is no such resource.
std::string getFullPathForResource(const char* name);
std::string getFullPathForResource(const char* name, const char* extension);
