#pragma once

#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H

// Registry of the face-handle fields of open faces, so that faces still
// alive when FreeType shuts down are closed first.
class FTCleanup {
public:
    static FTCleanup* Instance();

    void RegisterObject(FT_Face** faceField);
    void UnregisterObject(FT_Face** faceField);

    // Closes every registered face and nulls its field, so the owner later
    // finds nothing to free; then the registry itself goes.
    static void DestroyAll();

    bool IsRegistered(FT_Face** faceField) const { return m_faces.count(faceField) != 0; }

private:
    FTCleanup() = default;
    std::set<FT_Face**> m_faces;
    static FTCleanup* s_instance;
};
