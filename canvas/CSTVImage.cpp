/*
 * Keeps a picture's bytes, its size and its texture in step. Init and Free replace or drop all of
 * them together, and TransferTo moves them to another image. Changes made to the bytes through
 * GetData reach the texture only when UpdateDataToTexture is called.
 */
#include "CSTVImage.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "CDisplayTexture.h"
#include "CTexture2D.h"
#include "DocumentLimits.h"

namespace {

// A side past the largest picture a layer holds is no picture of this
// program (and would overflow sizes).
const int kMaxSide = doclimits::kMaxPictureSide;

}  // namespace

CSTVImage::CSTVImage() = default;

CSTVImage::CSTVImage(int width, int height, unsigned* pixels) {
    Init(width, height, reinterpret_cast<unsigned char*>(pixels));
}

CSTVImage::CSTVImage(const CSTVImage& other) {
    // An empty source is skipped, leaving this image empty too; otherwise the copy gets a buffer
    // and a texture of its own.
    if (!other.IsEmpty()) Init(other.m_nWidth, other.m_nHeight, const_cast<unsigned char*>(other.m_data.data()));
}

CSTVImage::~CSTVImage() {
    Free();
}

int CSTVImage::Init(int width, int height, unsigned char* pixels) {
    // The old picture goes first, even if the new size is then refused. pixels must therefore not
    // point into this image's own buffer.
    Free();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        if (width != 0 || height != 0) printf("Error: no picture of %d x %d can be held.\n", width, height);
        return -1;
    }
    // The cast makes the whole product size_t arithmetic: 100 x 50 gives 20000 bytes.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    try {
        if (pixels)
            m_data.assign(pixels, pixels + bytes);
        else
            m_data.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        printf("Error: not enough memory for a picture of %d x %d.\n", width, height);
        m_data.clear();
        return -1;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_pTexture.reset(new CTexture2D(m_data.data(), width, height));
    return 0;
}

int CSTVImage::Free() {
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<unsigned char>().swap(m_data);
    m_pTexture.reset();
    m_nWidth = 0;
    m_nHeight = 0;
    return 0;
}

int CSTVImage::TransferTo(CSTVImage& other) {
    // Without this test, other.Free() would destroy the very picture to be moved.
    if (&other == this) return 0;
    other.Free();
    other.m_data.swap(m_data);
    other.m_nWidth = m_nWidth;
    other.m_nHeight = m_nHeight;
    other.m_pTexture = std::move(m_pTexture);
    Free();
    return 0;
}

int CSTVImage::UpdateDataToTexture() {
    if (!m_pTexture || m_data.empty()) return -1;
    return m_pTexture->UpdateData(m_data.data(), m_nWidth, m_nHeight);
}

CSTVImage CSTVImage::ResizeAndCrop(STV_RECT, int, int) {
    if (CDisplayTexture* temp = CDisplayTexture::GetTempFBOTexture()) temp->ClearFBO(0, 0, 0, 0);
    return CSTVImage();
}
