#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// The process's FreeType library. Made on first use; at process exit every
// face still open is closed before FreeType itself shuts down.
class FTLibrary {
public:
    // Address of the library handle cell; the handle is null when FreeType
    // could not be initialised.
    static const FT_Library* Instance();

    FT_Error Error() const { return m_err; }

    ~FTLibrary();
    FTLibrary(const FTLibrary&) = delete;
    FTLibrary& operator=(const FTLibrary&) = delete;

private:
    FTLibrary();
    bool Initialise();

    FT_Library* m_library = nullptr;
    FT_Error m_err = 0;
};
