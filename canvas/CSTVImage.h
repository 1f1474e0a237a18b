#pragma once
// A picture held twice: as premultiplied RGBA bytes in memory and as a GL
// texture with a copy of them. Row 0 of the buffer is the texture's first
// row; a picture built from layer cells has its bottom row there.
// Main thread only (the texture), with the GL context current.

#include <memory>
#include <vector>

#include "StvRect.h"

class CTexture2D;

class CSTVImage {
public:
    CSTVImage();
    CSTVImage(int width, int height, unsigned* pixels);
    CSTVImage(const CSTVImage& other);
    CSTVImage& operator=(const CSTVImage&) = delete;
    virtual ~CSTVImage();

    // Replaces the picture by width x height pixels (transparent for null)
    // and a new texture of them. 0; -1 for a size without pixels, which
    // leaves the image empty.
    int Init(int width, int height, unsigned char* pixels);
    int Free();
    // other drops what it held and takes this picture; this one is empty.
    int TransferTo(CSTVImage& other);
    // The buffer into the texture; -1 without a texture.
    int UpdateDataToTexture();
    // Unfinished: clears the shared scratch picture and returns an empty image.
    CSTVImage ResizeAndCrop(STV_RECT rect, int width, int height);

    unsigned char* GetData() { return m_data.empty() ? nullptr : m_data.data(); }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    CTexture2D* GetTexture() const { return m_pTexture.get(); }
    bool IsEmpty() const { return m_data.empty(); }

private:
    std::vector<unsigned char> m_data;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::unique_ptr<CTexture2D> m_pTexture;
};
