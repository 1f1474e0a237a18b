#pragma once

#include <string>

// One wide character per code point; malformed bytes become U+FFFD.
std::wstring UTF8toWchar(const char* text);
std::wstring UTF8toWchar(const std::string& text);
