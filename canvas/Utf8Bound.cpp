#include "Utf8Bound.h"

#include <cstring>

#include "Utf8ToWide.h"

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

size_t Utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

}  // namespace

std::string BoundedUtf8(const char* text, size_t maxBytes) {
    if (!text) return std::string();
    // Decoding never shortens a character (a malformed byte grows to three),
    // so a character starting past maxBytes input bytes cannot fit: the
    // input needs reading only that far, plus one character's tail.
    const size_t length = strnlen(text, maxBytes + 3);
    const std::wstring decoded = UTF8toWchar(std::string(text, length));
    std::string out;
    out.reserve(length < maxBytes ? length : maxBytes);
    for (wchar_t c : decoded) {
        const char32_t cp = static_cast<char32_t>(c);
        if (out.size() + Utf8Length(cp) > maxBytes) break;
        AppendUtf8(out, cp);
    }
    return out;
}
