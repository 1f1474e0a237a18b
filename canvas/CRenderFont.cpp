/*
 * Loads one font file into three FTGL fonts and keeps them at the same size and character map.
 * Init builds the new set in local owners and swaps it in only after the texture font has loaded,
 * so the raw members are either all set or all null. SetSize and SetOutset then change the held
 * set, and ClearFontInfo deletes it.
 */
#include "CRenderFont.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "FTOutlineFont.h"
#include "FTPolygonFont.h"
#include "FTTextureFont.h"
#include "FontFileLookup.h"

namespace {

const float kOutsetTolerance = 0.0001f;

}  // namespace

CRenderFont::CRenderFont() = default;

CRenderFont::~CRenderFont() {
    ClearFontInfo();
}

void CRenderFont::ClearFontInfo() {
    delete m_pTextureFont;
    delete m_pPolygonFont;
    delete m_pOutlineFont;
    m_pTextureFont = nullptr;
    m_pPolygonFont = nullptr;
    m_pOutlineFont = nullptr;
    m_strPath.clear();
    m_strFile.clear();
    m_nEncoding = 0;
}

bool CRenderFont::Init(const std::string& path, int size, int encoding) {
    if (size <= 0) {
        printf("Error: a font size of %d cannot be drawn.\n", size);
        return false;
    }
    const std::string file = ResolveFontFile(path);
    if (file.empty()) {
        printf("Error: no font file is found for \"%s\".\n", path.c_str());
        return false;
    }
    // The new fonts replace the held ones only once they load: a refused
    // file leaves the layer with the font it had.
    std::unique_ptr<FTTextureFont> texture(new FTTextureFont(file.c_str()));
    std::unique_ptr<FTPolygonFont> polygon(new FTPolygonFont(file.c_str()));
    std::unique_ptr<FTOutlineFont> outline(new FTOutlineFont(file.c_str()));
    if (texture->Error() || !texture->FaceSize(size, 72)) {
        printf("Error: the font file %s cannot be loaded at size %d.\n", file.c_str(), size);
        return false;
    }
    polygon->FaceSize(size, 72);
    outline->FaceSize(size, 72);
    polygon->Outset(1.0f);
    outline->Outset(1.0f);
    outline->UseDisplayList(false);
    // 0 leaves the character map that each font selected on loading.
    if (encoding != 0) {
        const FT_Encoding charMap = static_cast<FT_Encoding>(encoding);
        texture->CharMap(charMap);
        polygon->CharMap(charMap);
        outline->CharMap(charMap);
    }
    // The old set is deleted only here, past the last failing return. The path, file and encoding
    // are assigned afterwards because this call resets them.
    ClearFontInfo();
    m_pTextureFont = texture.release();
    m_pPolygonFont = polygon.release();
    m_pOutlineFont = outline.release();
    // Matches the Outset calls above, so that SetOutset compares with what the new fonts really
    // have. An outset set before Init has to be set again.
    m_fOutset = 1.0f;
    m_strPath = path;
    m_strFile = file;
    m_nEncoding = encoding;
    return true;
}

void CRenderFont::SetSize(int size) {
    // HasFonts looks at the texture font alone, which stands for all three.
    if (!HasFonts()) return;
    m_pTextureFont->FaceSize(size, 72);
    m_pPolygonFont->FaceSize(size, 72);
    m_pOutlineFont->FaceSize(size, 72);
}

void CRenderFont::SetOutset(float outset) {
    // With 1.0 held, 1.00005 differs by 0.00005 and returns here, while 1.5 goes on to the
    // rebuild.
    if (!HasFonts() || std::fabs(outset - m_fOutset) < kOutsetTolerance) return;
    // The edge glyphs are built with the outset: the cached ones must go.
    SetSize(static_cast<int>(m_pTextureFont->FaceSize()));
    m_pPolygonFont->Outset(outset);
    m_pOutlineFont->Outset(outset);
    m_fOutset = outset;
}

int CRenderFont::GetSize() const {
    return m_pTextureFont ? static_cast<int>(m_pTextureFont->FaceSize()) : 0;
}

// The object keeps ownership; the pointer is dead after the next successful Init or ClearFontInfo.
FTFont* CRenderFont::GetTextureFont() const {
    return m_pTextureFont;
}

FTFont* CRenderFont::GetPolygonFont() const {
    return m_pPolygonFont;
}

FTFont* CRenderFont::GetOutlineFont() const {
    return m_pOutlineFont;
}
