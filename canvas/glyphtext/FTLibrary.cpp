/*
 * Starts FreeType once on first request and shuts it down when the static library object is
 * destroyed.
 */
#include "FTLibrary.h"

#include "FTCleanup.h"

const FT_Library* FTLibrary::Instance() {
    // A function-local static is made once even under concurrent first use.
    static FTLibrary library;
    return library.m_library;
}

FTLibrary::FTLibrary() { Initialise(); }

FTLibrary::~FTLibrary() {
    // Has to come first, because FT_Done_FreeType itself destroys the faces still open.
    FTCleanup::DestroyAll();
    if (m_library) {
        FT_Done_FreeType(*m_library);
        delete m_library;
        m_library = nullptr;
    }
}

bool FTLibrary::Initialise() {
    if (m_library) return true;
    m_library = new FT_Library;
    m_err = FT_Init_FreeType(m_library);
    if (m_err) {
        // Instance() then returns a null pointer, so callers must check it before dereferencing.
        delete m_library;
        m_library = nullptr;
        return false;
    }
    return true;
}
