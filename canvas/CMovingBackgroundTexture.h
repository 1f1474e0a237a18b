#pragma once
// The canvas background: a canvas-sized picture filled with a colour and,
// when a picture is set, with that picture centred at logical (0, 0) and
// scaled by a ratio, or tiled at that ratio. Pictures larger than 2048 a
// side are stored fitted into 2048 x 2048. The history's newest background
// events give its state when a document opens.
// Main thread only, with the GL context current.

#include <memory>
#include <string>

#include "LKPoint.h"
#include "StvRect.h"

class CDatabase;
class CDisplayTexture;
class CTexture2D;

class CMovingBackgroundTexture {
public:
    // strokeID limits the history read (-1 for all of it).
    CMovingBackgroundTexture(CDatabase* database, int width, int height, STV_RECT view, int strokeID);
    ~CMovingBackgroundTexture();
    CMovingBackgroundTexture(const CMovingBackgroundTexture&) = delete;
    CMovingBackgroundTexture& operator=(const CMovingBackgroundTexture&) = delete;

    // A picture by file or resource name, "null" for none. 0; -1 when the
    // picture cannot be read (nothing changes).
    int SetBackground(const char* name, bool fromResource, bool tile);
    // A w x h RGBA picture (bottom row first), or none for null pixels. 0;
    // -1 for a size without pixels.
    int SetBackground(unsigned char* pixels, int w, int h, bool tile, float ratio);
    int SetBackgroundRatio(float ratio);
    float GetBackgroundRaito() const { return m_fRatio; }
    int SetBackgroundSavedRatio(float ratio);
    float GetBackgroundSavedRatio() const { return m_fSavedRatio; }
    // Stores the colour and clears the picture to it (the image is not redrawn).
    int SetBackgroundColor(int r, int g, int b, int a);
    void EnableTile(bool tile) { m_bTile = tile; }
    // The logical rectangle the picture is laid out for; redraws.
    void SetRectMovingTo(STV_RECT view);

    // The picture on the screen, as the canvas display draws its pictures.
    void Display(int x, int y, int w, int h);
    void Display2(lkpoint a, lkpoint b, lkpoint c, lkpoint d);
    // Composes the picture over the whole of target.
    int DisplayToFBOTexture(CDisplayTexture* target);

    // Layout steps.
    void ConvertRectToCellRect(int tileWidth, int tileHeight, int& c0, int& r0, int& columns, int& rows) const;
    void GetCellPos(int column, int row, int tileWidth, int tileHeight, float& x, float& y, float& w,
                    float& h) const;
    void DisplayTile();
    void DisplayToFBO();

    const std::string& GetName() const { return m_strName; }
    bool IsTile() const { return m_bTile; }
    bool IsFromResource() const { return m_bFromResource; }
    int GetPictureWidth() const { return m_nPictureWidth; }
    int GetPictureHeight() const { return m_nPictureHeight; }
    CDisplayTexture* GetPicture() const { return m_pPicture.get(); }
    bool HasImage() const { return m_pImage != nullptr; }

    // Longest side a stored picture keeps.
    static const int kMaxSide = 2048;

private:
    void Layout();

    unsigned char m_colour[4] = {255, 255, 255, 255};
    std::string m_strName;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    bool m_bTile = false;
    bool m_bFromResource = false;
    STV_RECT m_rcView;
    std::unique_ptr<CDisplayTexture> m_pPicture;
    std::unique_ptr<CTexture2D> m_pImage;
    float m_fRatio = 1.0f;
    float m_fSavedRatio = 1.0f;
};
