/*
 * Keeps a background composed in m_pPicture, a canvas-sized texture, so that showing it costs one
 * draw. The source image, ratio, tile flag and logical view are the shared state; a new image,
 * ratio or view goes through Layout, which redraws m_pPicture either tiled or as one centred copy.
 * The Display methods only read m_pPicture and never lay it out again. Without an image Layout
 * does nothing, and m_pPicture keeps the colour it was last cleared to.
 */
#include "CMovingBackgroundTexture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "CDatabase.h"
#include "CDisplayTexture.h"
#include "CTexture2D.h"
#include "EventInfo.h"
#include "FileImageUtils.h"
#include "misc_nodes/CCRenderTexture.h"

namespace {

// The name that stands for no picture. It is matched exactly, and is stored in m_strName like any
// other name.
const char kNone[] = "null";

}  // namespace

CMovingBackgroundTexture::CMovingBackgroundTexture(CDatabase* database, int width, int height, STV_RECT view,
                                                   int strokeID)
    : m_rcView(view) {
    // Created before the history is read, because SetBackground clears or draws into it.
    m_pPicture.reset(new CDisplayTexture(width, height));
    m_pPicture->ClearFBO(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    if (!database) return;
    myeventinfo event;
    // The ratio is read before the picture: SetBackground by name lays the picture out with
    // m_fRatio. A missing event or a value that is not finite leaves the default of 1.
    if (database->GetMaxEventFromClass(&event, SET_BACKGROUND_RATIO, -1, strokeID) == 0 && std::isfinite(event.Para2))
        m_fRatio = event.Para2;
    m_fSavedRatio = m_fRatio;
    myeventinfo set;
    if (database->GetMaxEventFromClass(&set, SET_BACKGROUND, -1, strokeID) == 0) {
        const bool tile = set.Para3 != 0.0f;
        const bool fromResource = set.Para2 != 0.0f;
        if (SetBackground(set.FileName.c_str(), fromResource, tile) != 0) {
            // A picture gone since it was set leaves the plain colour; the
            // name stays, so the document still says what it asked for.
            m_strName = set.FileName;
            m_bTile = tile;
            m_bFromResource = fromResource;
        }
    }
}

// Defined here, not in the header, because the unique_ptr members need the complete texture types
// to delete them and the header only declares those.
CMovingBackgroundTexture::~CMovingBackgroundTexture() = default;

int CMovingBackgroundTexture::SetBackground(const char* name, bool fromResource, bool tile) {
    // A null name is refused, while the name "null" removes the picture. Each failure returns
    // before any member is touched, so the old background stays.
    if (!name) return -1;
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
    const bool none = strcmp(name, kNone) == 0;
    if (!none) {
        // The first call passes no buffer and only asks for the size, so the limit can be applied
        // before memory is taken.
        if (GetImageInfo(name, fromResource, &w, &h, nullptr, 1) != 0 || w <= 0 || h <= 0) {
            printf("Error: the background picture %s cannot be read.\n", name);
            return -1;
        }
        // The longer side becomes 2048 and the other keeps the proportion: 4096 x 1024 becomes
        // 2048 x 512. A very thin picture could round down to nothing, as 1 x 10000 gives a width
        // of 0, so each side is held at 1 or more.
        if (w > kMaxSide || h > kMaxSide) {
            const long long lw = w;
            const long long lh = h;
            if (w < h) {
                w = static_cast<int>(lw * kMaxSide / lh);
                h = kMaxSide;
            } else {
                h = static_cast<int>(lh * kMaxSide / lw);
                w = kMaxSide;
            }
            if (w < 1) w = 1;
            if (h < 1) h = 1;
        }
        try {
            pixels.resize(static_cast<size_t>(w) * h * 4);
        } catch (const std::bad_alloc&) {
            printf("Error: not enough memory for the background picture %s.\n", name);
            return -1;
        }
        // Read apart from the size: the file may have changed in between.
        if (GetImageInfo(name, fromResource, &w, &h, pixels.data(), 1) != 0) {
            printf("Error: the background picture %s cannot be read.\n", name);
            return -1;
        }
    }
    SetBackground(none ? nullptr : pixels.data(), w, h, tile, m_fRatio);
    m_strName = name;
    m_bFromResource = fromResource;
    m_bTile = tile;
    return 0;
}

int CMovingBackgroundTexture::SetBackground(unsigned char* pixels, int w, int h, bool tile, float ratio) {
    // Null pixels return before the tile flag and ratio are stored, so the current ratio also
    // serves the next picture set by name.
    if (!pixels) {
        m_pImage.reset();
        m_nPictureWidth = 0;
        m_nPictureHeight = 0;
        m_pPicture->ClearFBO(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
        return 0;
    }
    if (w <= 0 || h <= 0) return -1;
    m_nPictureWidth = w;
    m_nPictureHeight = h;
    m_bTile = tile;
    m_fRatio = ratio;
    m_pImage.reset(new CTexture2D(pixels, w, h));
    Layout();
    return 0;
}

void CMovingBackgroundTexture::Layout() {
    if (!m_pImage) return;
    if (m_bTile)
        DisplayTile();
    else
        DisplayToFBO();
}

int CMovingBackgroundTexture::SetBackgroundRatio(float ratio) {
    // Stored even without an image; the next picture set by name is then laid out with it.
    m_fRatio = ratio;
    Layout();
    return 0;
}

int CMovingBackgroundTexture::SetBackgroundSavedRatio(float ratio) {
    // Only remembered: no layout step reads the saved ratio.
    m_fSavedRatio = ratio;
    return 0;
}

int CMovingBackgroundTexture::SetBackgroundColor(int r, int g, int b, int a) {
    // Each cast keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
    m_colour[0] = static_cast<unsigned char>(r);
    m_colour[1] = static_cast<unsigned char>(g);
    m_colour[2] = static_cast<unsigned char>(b);
    m_colour[3] = static_cast<unsigned char>(a);
    m_pPicture->ClearFBO(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    return 0;
}

void CMovingBackgroundTexture::SetRectMovingTo(STV_RECT view) {
    m_rcView = view;
    Layout();
}

void CMovingBackgroundTexture::DisplayToFBO() {
    // An empty view would divide by zero below. Returning before the clear keeps the last composed
    // picture.
    if (!m_pImage || m_rcView.width <= 0 || m_rcView.height <= 0) return;
    const float pw = static_cast<float>(m_pPicture->GetWidth());
    const float ph = static_cast<float>(m_pPicture->GetHeight());
    const float vw = static_cast<float>(m_rcView.width);
    const float vh = static_cast<float>(m_rcView.height);
    const float k = m_fRatio;
    m_pPicture->ClearFBO(255, 255, 255, 255);
    // Logical (0, 0) is the picture's centre. With a canvas 1000 wide, a view of x -500 and width
    // 1000, and a picture 200 wide at ratio 1, x is 500 + (-100 - 0) = 400, so the picture spans
    // 400 to 600.
    const float x = pw / 2 + pw * (-m_nPictureWidth * k * 0.5f - (m_rcView.width / 2 + m_rcView.x)) / vw;
    const float y = ph / 2 + ph * (-m_nPictureHeight * k * 0.5f - (m_rcView.height / 2 + m_rcView.y)) / vh;
    // Both sides take the horizontal scale.
    const float w = m_nPictureWidth * k * pw / vw;
    const float h = m_nPictureHeight * k * pw / vw;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    m_pPicture->UpdateTextureToFBOInRect(m_pImage.get(), static_cast<float>(static_cast<int>(x)),
                                         static_cast<float>(static_cast<int>(y)),
                                         static_cast<float>(static_cast<int>(w)),
                                         static_cast<float>(static_cast<int>(h)), 1.0f, 1.0f, false);
}

void CMovingBackgroundTexture::ConvertRectToCellRect(int tw, int th, int& c0, int& r0, int& columns,
                                                     int& rows) const {
    // Integer division drops the fraction towards zero. With tw 100, a view x of -150 gives -249 /
    // 100 = -2, the column holding the left edge; x 250 gives 151 / 100 = 1, one column early. The
    // start is never too far right.
    c0 = (m_rcView.x + 1 - tw) / tw;
    r0 = (m_rcView.y + 1 - th) / th;
    columns = (m_rcView.width + tw + 1) / tw + 1;
    rows = (m_rcView.height + th + 1) / th + 1;
}

void CMovingBackgroundTexture::GetCellPos(int column, int row, int tw, int th, float& x, float& y, float& w,
                                          float& h) const {
    const long long pw = m_pPicture->GetWidth();
    const long long ph = m_pPicture->GetHeight();
    // Goes from logical units to picture pixels; the products are taken in 64 bits so they do not
    // overflow int. With pw 2000, view x -150 and width 1000, column -2 of 100-wide tiles starts
    // at (-200 + 150) * 2000 / 1000 = -100 and is 200 wide. The view must not be empty, which
    // DisplayTile checks first.
    x = static_cast<float>((static_cast<long long>(column) * tw - m_rcView.x) * pw) / m_rcView.width;
    y = static_cast<float>((static_cast<long long>(row) * th - m_rcView.y) * ph) / m_rcView.height;
    w = static_cast<float>(pw * tw) / m_rcView.width;
    h = static_cast<float>(ph * th) / m_rcView.height;
}

void CMovingBackgroundTexture::DisplayTile() {
    if (!m_pImage || m_rcView.width <= 0 || m_rcView.height <= 0) return;
    m_pPicture->ClearFBO(m_colour[0], m_colour[1], m_colour[2], m_colour[3]);
    const float fw = m_nPictureWidth * m_fRatio;
    const float fh = m_nPictureHeight * m_fRatio;
    // A tile under a pixel (or a ratio that is no number) has no layout:
    // the colour alone is shown rather than dividing by zero.
    if (!(fw >= 1.0f && fh >= 1.0f && fw < 1e9f && fh < 1e9f)) {
        printf("Error: a background ratio of %g gives no tiles.\n", m_fRatio);
        return;
    }
    // Tiles are cut to whole logical units, and the same tw and th give both spacing and size, so
    // neighbours meet: 15.5 becomes 15 for both.
    const int tw = static_cast<int>(fw);
    const int th = static_cast<int>(fh);
    int c0, r0, columns, rows;
    ConvertRectToCellRect(tw, th, c0, r0, columns, rows);
    cocos2d::CCRenderTexture* frame = m_pPicture->GetRenderTexture();
    if (!m_pPicture->IsValid()) return;
    // All tiles in one pass over the picture.
    frame->begin();
    {
        // The inner braces end the life of saved before frame->end(), so its destructor runs
        // inside the pass.
        PremultipliedBlend saved;
        saved.Set(false);
        const float areaWidth = static_cast<float>(m_pPicture->GetValidWidth());
        const float areaHeight = static_cast<float>(m_pPicture->GetValidHeight());
        for (int j = 0; j < rows; ++j) {
            // Here columns is the last offset drawn, while rows is a count.
            for (int i = 0; i <= columns; ++i) {
                float x, y, w, h;
                GetCellPos(c0 + i, r0 + j, tw, th, x, y, w, h);
                m_pImage->DrawInRect(x, y, w, h, areaWidth, areaHeight, 1.0f, 1.0f);
            }
        }
    }
    frame->end();
}

void CMovingBackgroundTexture::Display(int x, int y, int w, int h) {
    const int vw = m_pPicture->GetValidWidth();
    const int vh = m_pPicture->GetValidHeight();
    // Centres the picture in the rectangle without scaling: 800 wide in a width of 1000 starts 100
    // in, and a larger picture starts before x.
    m_pPicture->DrawInRect(static_cast<float>(x + w / 2 - vw / 2), static_cast<float>(y + h / 2 - vh / 2),
                           static_cast<float>(vw), static_cast<float>(vh), 1.0f, 1.0f);
}

void CMovingBackgroundTexture::Display2(lkpoint a, lkpoint b, lkpoint c, lkpoint d) {
    const float vw = static_cast<float>(m_pPicture->GetValidWidth());
    const float vh = static_cast<float>(m_pPicture->GetValidHeight());
    if (vw <= 0 || vh <= 0) return;
    // Points a and b are opposite corners in picture pixels, divided by the valid size into
    // texture coordinates; c and d are the corners drawn to. The size is cut from the difference,
    // not from the cut corners: 10.6 to 20.5 starts at 10 and is 9 wide.
    m_pPicture->Draw(static_cast<float>(static_cast<int>(c.x)), static_cast<float>(static_cast<int>(c.y)),
                     static_cast<float>(static_cast<int>(d.x - c.x)), static_cast<float>(static_cast<int>(d.y - c.y)),
                     a.x / vw, b.x / vw, a.y / vh, b.y / vh, nullptr);
}

int CMovingBackgroundTexture::DisplayToFBOTexture(CDisplayTexture* target) {
    if (!target) return -1;
    // The picture is stretched to the target's valid size, so the proportions change when the two
    // differ in shape.
    return target->UpdateTextureToFBOInRect(m_pPicture.get(), 0.0f, 0.0f,
                                            static_cast<float>(target->GetValidWidth()),
                                            static_cast<float>(target->GetValidHeight()), 1.0f, 1.0f, true, nullptr);
}
