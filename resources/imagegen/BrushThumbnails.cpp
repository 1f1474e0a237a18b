// Brush thumbnails "<brush>_prev.png": every brush of the brush package
// paints one S-shaped stroke with the project's own paint engine, so each
// thumbnail shows what the brush really does.

#include <fcntl.h>
#include <unistd.h>
#include <unzip.h>

#include <QPainter>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Drawing.h"
#include "Families.h"
#include "STVPaint.h"
#include "TileMemory.h"

namespace imagegen {

namespace {

constexpr int kTile = 64;
// Painted at this size, then scaled down: the brushes' radii are made for
// a canvas, not for a 48-pixel button.
constexpr int kCanvas = 128;
constexpr int kThumbnail = 48;
constexpr unsigned kStrokeColour = 0x00e8e8e8;  // 0x00BBGGRR

// The cells the paint engine draws into: zero-filled on first use.
class Tiles {
public:
    unsigned char* tile(int tx, int ty) {
        std::vector<unsigned char>& cell = m_cells[{tx, ty}];
        if (cell.empty()) cell.assign(kTile * kTile * 4, 0);
        return cell.data();
    }
    void setPixel(int x, int y, const QColor& c) {
        if (x < 0 || y < 0) return;
        unsigned char* p = tile(x / kTile, y / kTile) + ((y % kTile) * kTile + x % kTile) * 4;
        p[0] = static_cast<unsigned char>(c.red());
        p[1] = static_cast<unsigned char>(c.green());
        p[2] = static_cast<unsigned char>(c.blue());
        p[3] = 255;
    }
    // Premultiplied RGBA, row 0 first, of the canvas square.
    QImage image() {
        QImage out(kCanvas, kCanvas, QImage::Format_RGBA8888_Premultiplied);
        for (int y = 0; y < kCanvas; ++y) {
            uchar* row = out.scanLine(y);
            for (int x = 0; x < kCanvas; ++x) {
                const unsigned char* p = tile(x / kTile, y / kTile) + ((y % kTile) * kTile + x % kTile) * 4;
                std::copy(p, p + 4, row + x * 4);
            }
        }
        return out;
    }

private:
    std::map<std::pair<int, int>, std::vector<unsigned char>> m_cells;
};

// The entry names of the package that are brushes, without ".bru".
std::vector<std::string> brushNames(const std::string& package) {
    std::vector<std::string> names;
    unzFile zip = unzOpen64(package.c_str());
    if (!zip) return names;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[256];
        if (unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        const std::string entry = name;
        if (entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".bru") == 0)
            names.push_back(entry.substr(0, entry.size() - 4));
    }
    unzClose(zip);
    return names;
}

// The paint engine logs every canvas and smudge dab on standard output; a
// build tool keeps its output to what went wrong.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink >= 0) {
            dup2(sink, STDOUT_FILENO);
            close(sink);
        }
    }
    ~QuietStdout() {
        std::fflush(stdout);
        if (m_saved >= 0) {
            dup2(m_saved, STDOUT_FILENO);
            close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

// What the stroke needs under it to show: blurs smear green and blue
// stripes into each other, erasers clear a light card; other brushes paint
// on nothing.
void backdrop(Tiles& tiles, const std::string& name, Brush* brush) {
    const bool blur = name.find("Blur_") != std::string::npos;
    const bool eraser = STV_GetBrushParam(nullptr, brush, 29) > 0.5f;
    if (!blur && !eraser) return;
    const int inset = 10;
    for (int y = inset; y < kCanvas - inset; ++y)
        for (int x = inset; x < kCanvas - inset; ++x)
            tiles.setPixel(x, y, blur ? ((x - inset) / 27 % 2 ? palette::selected : palette::foreground) : palette::glyph);
}

QImage paintThumbnail(const std::string& name, Brush* brush) {
    Tiles tiles;
    backdrop(tiles, name, brush);
    QuietStdout quiet;
    PAINT_CANVAS* canvas = STV_CreateCanvas();
    STV_SetContext(canvas, &tiles);
    {
        STV_BeginOneStroke(canvas);
        // A sideways S across the square; the pressure swells towards the
        // middle so that pressure-driven brushes show their range.
        const int steps = 160;
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const int x = int(std::lround(18 + t * (kCanvas - 36)));
            const int y = int(std::lround(kCanvas / 2.0 - 30 * std::sin(2 * M_PI * t)));
            const float pressure = float(0.35 + 0.55 * std::sin(M_PI * t));
            STV_StrokeTo(canvas, brush, kStrokeColour, x, y, pressure, i == 0 ? 10.0f : 0.008f);
        }
        STV_StrokeTo(canvas, brush, kStrokeColour, 0, 0, 0, -1.0f);
        STV_EndOneStroke(canvas);
    }
    STV_DestroyCanvas(canvas);

    QImage thumbnail(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(palette::window);
    {
        QPainter p(&thumbnail);
        p.drawImage(0, 0, tiles.image());
    }
    return thumbnail.scaled(kThumbnail, kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

bool addBrushThumbnails(ImageSet& set, const QString& packagePath) {
    const std::string package = packagePath.toStdString();
    if (STV_Init(package.c_str()) != 0) {
        std::fprintf(stderr, "velmora_imagegen: cannot open the brush package %s\n", package.c_str());
        return false;
    }
    const std::vector<std::string> names = brushNames(package);
    bool ok = !names.empty();
    for (const std::string& name : names) {
        Brush* brush = STV_CreateBrushFromPackage(nullptr, (name + ".bru").c_str());
        if (!brush) {
            std::fprintf(stderr, "velmora_imagegen: the brush %s cannot be loaded\n", name.c_str());
            ok = false;
            continue;
        }
        set.add(QString::fromStdString(name + "_prev.png"), kThumbnail, kThumbnail) = paintThumbnail(name, brush);
        STV_DestroyBursh(nullptr, brush);
    }
    STV_Exit();
    return ok;
}

}  // namespace imagegen

unsigned char* STVD_GetTileMemory(void* context, int tileX, int tileY, int) {
    return static_cast<imagegen::Tiles*>(context)->tile(tileX, tileY);
}
