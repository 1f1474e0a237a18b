/*
 * Owns a FreeType face opened from a path or a memory buffer and supplies its glyphs, kerning and
 * encodings. Both constructors finish in Opened, which either drops the handle cell or registers
 * the face and reads its properties. Size sets the scale and refreshes the kerning table that
 * KernAdvance reads. The shared m_err holds the latest recorded result, so a later call can
 * replace an earlier error.
 */
#include "FTFace.h"

#include "FTCleanup.h"
#include "FTLibrary.h"

FTFace::FTFace(const char* fontFilePath, bool precomputeKerning) {
    const FT_Library* library = FTLibrary::Instance();
    if (!library) {
        m_err = FT_Err_Invalid_Library_Handle;
        return;
    }
    if (!fontFilePath) {
        m_err = FT_Err_Cannot_Open_Resource;
        return;
    }
    // Opened deletes this cell when FreeType fails, so a non-null m_ftFace means an open face.
    m_ftFace = new FT_Face;
    m_err = FT_New_Face(*library, fontFilePath, 0, m_ftFace);
    Opened(precomputeKerning);
}

FTFace::FTFace(const unsigned char* pBufferBytes, size_t bufferSizeInBytes, bool precomputeKerning) {
    const FT_Library* library = FTLibrary::Instance();
    if (!library) {
        m_err = FT_Err_Invalid_Library_Handle;
        return;
    }
    if (!pBufferBytes) {
        m_err = FT_Err_Invalid_Argument;
        return;
    }
    m_ftFace = new FT_Face;
    // FreeType reads the buffer in place, so the caller must keep it alive as long as the face.
    m_err = FT_New_Memory_Face(*library, static_cast<const FT_Byte*>(pBufferBytes),
                               static_cast<FT_Long>(bufferSizeInBytes), 0, m_ftFace);
    Opened(precomputeKerning);
}

void FTFace::Opened(bool precomputeKerning) {
    if (m_err) {
        delete m_ftFace;
        m_ftFace = nullptr;
        return;
    }
    // The field's own address is registered, so this object must stay where it is until it
    // unregisters.
    FTCleanup::Instance()->RegisterObject(&m_ftFace);
    m_numGlyphs = static_cast<int>((*m_ftFace)->num_glyphs);
    m_hasKerningTable = FT_HAS_KERNING((*m_ftFace)) != 0;
    m_precomputeKerning = precomputeKerning;
    // The recorded size stays 0 here, so the first Size call with a real size rebuilds this table.
    if (m_hasKerningTable && precomputeKerning) BuildKerningCache();
}

FTFace::~FTFace() {
    delete[] m_kerningCache;
    m_kerningCache = nullptr;
    delete[] m_fontEncodingList;
    m_fontEncodingList = nullptr;
    // After process exit has begun the registry may have closed the face
    // already and nulled the field.
    if (m_ftFace) {
        // Unregistering keeps DestroyAll from later reaching into a destroyed object.
        FTCleanup::Instance()->UnregisterObject(&m_ftFace);
        FT_Done_Face(*m_ftFace);
        delete m_ftFace;
        m_ftFace = nullptr;
    }
}

bool FTFace::Attach(const char* fontFilePath) {
    // These early exits leave m_err untouched, so false does not always come with a new error.
    if (!m_ftFace || !fontFilePath) return false;
    m_err = FT_Attach_File(*m_ftFace, fontFilePath);
    return m_err == 0;
}

bool FTFace::Attach(const unsigned char* pBufferBytes, size_t bufferSizeInBytes) {
    if (!m_ftFace || !pBufferBytes) return false;
    FT_Open_Args open;
    // With this flag FreeType takes its input from memory_base and memory_size.
    open.flags = FT_OPEN_MEMORY;
    open.memory_base = static_cast<const FT_Byte*>(pBufferBytes);
    open.memory_size = static_cast<FT_Long>(bufferSizeInBytes);
    open.pathname = nullptr;
    open.stream = nullptr;
    open.driver = nullptr;
    open.num_params = 0;
    open.params = nullptr;
    m_err = FT_Attach_Stream(*m_ftFace, &open);
    return m_err == 0;
}

const FTSize& FTFace::Size(const unsigned int size, const unsigned int res) {
    m_charSize.CharSize(m_ftFace, size, res, res);
    m_err = m_charSize.Error();
    // The size comparison avoids needless rebuilds, each of which queries 128 x 128 = 16384 pairs.
    if (m_err == 0 && m_hasKerningTable && m_precomputeKerning &&
        (size != m_kerningSize || res != m_kerningResolution)) {
        // A table made before the size was set holds only zeros. A failed
        // rebuild leaves no table and its error stands, as it does when the
        // face is opened: the font reports it.
        BuildKerningCache();
        // Recorded only on success, so repeating a call whose rebuild failed tries again.
        if (m_err == 0) {
            m_kerningSize = size;
            m_kerningResolution = res;
        }
    }
    return m_charSize;
}

unsigned int FTFace::CharMapCount() const {
    return m_ftFace ? static_cast<unsigned int>((*m_ftFace)->num_charmaps) : 0;
}

FT_Encoding* FTFace::CharMapList() {
    // Built once and freed by the destructor, so callers must not delete it. At least one element
    // is allocated, so an open face without maps still gives a non-null list.
    if (!m_fontEncodingList && m_ftFace) {
        const unsigned int count = CharMapCount();
        m_fontEncodingList = new FT_Encoding[count ? count : 1];
        for (unsigned int i = 0; i < count; ++i)
            m_fontEncodingList[i] = (*m_ftFace)->charmaps[i]->encoding;
    }
    return m_fontEncodingList;
}

void FTFace::BuildKerningCache() {
    FT_Vector kernAdvance;
    delete[] m_kerningCache;
    m_kerningCache = new float[MAX_PRECOMPUTED * MAX_PRECOMPUTED * 2];
    for (unsigned int r = 0; r < MAX_PRECOMPUTED; ++r) {
        for (unsigned int l = 0; l < MAX_PRECOMPUTED; ++l) {
            // Unfitted kerning is scaled but not rounded to whole pixels, so -96 is kept as -1.5.
            m_err = m_kerningQuery(*m_ftFace, l, r, FT_KERNING_UNFITTED, &kernAdvance);
            if (m_err) {
                // One failing pair discards the whole table; KernAdvance then asks FreeType for
                // each pair.
                delete[] m_kerningCache;
                m_kerningCache = nullptr;
                return;
            }
            // Rows are right glyphs and columns left ones, two floats each: left 3 and right 2 use
            // 2 * (2 * 128 + 3) = 518 and 519. KernAdvance must use the same formula.
            const unsigned int at = 2 * (r * MAX_PRECOMPUTED + l);
            m_kerningCache[at] = static_cast<float>(kernAdvance.x) / 64.0f;
            m_kerningCache[at + 1] = static_cast<float>(kernAdvance.y) / 64.0f;
        }
    }
}

FTPoint FTFace::KernAdvance(unsigned int index1, unsigned int index2) {
    // The error then speaks of this lookup alone: a glyph that failed to load
    // earlier must not make every later pair look failed.
    m_err = 0;
    // Glyph index 0 is FreeType's missing glyph, so it gets no kerning.
    if (!m_hasKerningTable || !index1 || !index2 || !m_ftFace) return FTPoint(0, 0, 0);
    if (m_kerningCache && index1 < MAX_PRECOMPUTED && index2 < MAX_PRECOMPUTED) {
        const unsigned int at = 2 * (index2 * MAX_PRECOMPUTED + index1);
        return FTPoint(m_kerningCache[at], m_kerningCache[at + 1], 0.0);
    }
    FT_Vector kernAdvance;
    kernAdvance.x = kernAdvance.y = 0;
    m_err = m_kerningQuery(*m_ftFace, index1, index2, FT_KERNING_UNFITTED, &kernAdvance);
    if (m_err) return FTPoint(0, 0, 0);
    return FTPoint(static_cast<float>(kernAdvance.x) / 64.0f, static_cast<float>(kernAdvance.y) / 64.0f, 0.0);
}

FT_GlyphSlot FTFace::Glyph(unsigned int index, FT_Int load_flags) {
    if (!m_ftFace) {
        m_err = FT_Err_Invalid_Face_Handle;
        return nullptr;
    }
    m_err = FT_Load_Glyph(*m_ftFace, index, load_flags);
    if (m_err) return nullptr;
    // The slot belongs to the face and the next load overwrites it, so use or copy its contents
    // before then.
    return (*m_ftFace)->glyph;
}
