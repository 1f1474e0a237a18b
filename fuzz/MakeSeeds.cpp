// Writes the starting inputs of every harness into one folder per harness:
// the project's own files (brushes, the brush package, photos) and files of
// each format made the way the tests make their fixtures.
//   fuzz_make_seeds <source dir> <built resources dir> <seed dir>

#include <QImage>
#include <QString>

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CDatabase.h"
#include "DocumentFuzzSupport.h"
#include "CImageFilterInfo.h"
#include "SerialFormats.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Set once in main from the third argument, before a helper runs. Finished seeds go into one
// subfolder per harness; the intermediate files of zipOf, encoded and historyDatabase lie directly
// in this folder and are deleted again.
fs::path g_seeds;

// The stream is a temporary, so the file is flushed and closed when the statement ends. main
// depends on that when it later copies the image seeds to another harness. A seed of the same name
// is overwritten.
void seed(const std::string& harness, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = g_seeds / harness;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Keeps the file's own name in the harness folder and replaces an older copy. A missing file is
// only reported on stderr: the run goes on and the exit code does not show it.
void copySeed(const std::string& harness, const fs::path& file)
{
    if (!fs::is_regular_file(file))
    {
        std::fprintf(stderr, "fuzz_make_seeds: %s is missing\n", file.c_str());
        return;
    }
    fs::create_directories(g_seeds / harness);
    fs::copy_file(file, g_seeds / harness / file.filename(), fs::copy_options::overwrite_existing);
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
// an error.
Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stores v with the lowest byte first, whatever the byte order of the machine: 52 becomes 34 00 00
// 00 in hex. The string must already hold at least at + 4 bytes, since nothing here grows it.
void le32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Compresses in one call. windowBits picks the wrapper zlib writes: 15 gives a zlib stream, 31 (15
// + 16) a gzip file.
Bytes zlibBlock(const Bytes& data, int windowBits)
{
    z_stream s;
    // Zeroed allocator fields make zlib use its own allocation functions.
    std::memset(&s, 0, sizeof(s));
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. A buffer of at least that size lets the single
    // Z_FINISH call below complete, so there is no output loop.
    Bytes out(deflateBound(&s, data.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // total_out has to be read before deflateEnd; it trims the buffer to the bytes really written.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

Bytes ccz(const Bytes& data)
{
    // "CCZ!", zlib, version 2, reserved, inflated length; big-endian.
    Bytes header = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    // Appends the length from the highest byte down: the 224 bytes of main's sample text give 00
    // 00 00 E0. That brings the header to 16 bytes, with the zlib stream right behind it.
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>(data.size() >> shift));
    return header + zlibBlock(data, 15);
}

// minizip writes to a file here, so the archive is built at `path`, read back and deleted. The
// read must follow zipClose, which writes the central directory at the end of the archive.
Bytes zipOf(const fs::path& path, const std::vector<std::pair<std::string, Bytes>>& entries)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& entry : entries)
    {
        zipOpenNewFileInZip(zip, entry.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    const Bytes bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

// A 52-byte version 2 header followed by the pixels. Height comes before width, and fields not set
// here stay zero, among them the mipmap count at offset 12.
Bytes pvrV2(uint32_t width, uint32_t height, uint32_t formatCode, const Bytes& data)
{
    Bytes file(52, '\0');
    le32(file, 0, 52);
    le32(file, 4, height);
    le32(file, 8, width);
    le32(file, 16, formatCode);
    le32(file, 20, static_cast<uint32_t>(data.size()));
    le32(file, 40, 0xFF000000u);
    std::memcpy(&file[44], "PVR!", 4);
    le32(file, 48, 1);
    return file + data;
}

// The version 3 header is also 52 bytes. The last field, the metadata size at offset 48, stays
// zero, so the pixels start directly after the header.
Bytes pvrV3(uint32_t width, uint32_t height, const char pixelFormat[8], uint32_t mipmaps, const Bytes& data)
{
    Bytes file(52, '\0');
    std::memcpy(&file[0], "PVR\x03", 4);
    // Copied as eight raw bytes because the format may contain zeros, as the "a" format in main
    // does; a string copy would stop at the first one.
    std::memcpy(&file[8], pixelFormat, 8);
    le32(file, 24, height);
    le32(file, 28, width);
    le32(file, 32, 1);
    le32(file, 36, 1);
    le32(file, 40, 1);
    le32(file, 44, mipmaps);
    return file + data;
}

// `format` serves both as the extension of the temporary file and as the name of Qt's writer. A
// quality of -1 leaves the choice to Qt.
Bytes encoded(const QImage& image, const char* format, int quality = -1)
{
    const fs::path path = g_seeds / (std::string("image.") + format);
    image.save(QString::fromStdString(path.string()), format, quality);
    const Bytes bytes = readFile(path);
    fs::remove(path);
    return bytes;
}

// Builds a small history through CDatabase itself: three layers, four strokes of three events each
// and one text event. `folder` holds the database only until copySeed has taken it.
void historyDatabase(const fs::path& folder)
{
    const fs::path path = folder / "document.lkdb";
    // A database left by an interrupted run would otherwise be opened and added to.
    fs::remove(path);
    {
        // The inner block ends the object's life before the file is copied and removed.
        CDatabase db(path.c_str(), 64);
        for (int id : {1, 2, 3})
        {
            lk_layer_info layer;
            layer.layerID = id;
            layer.layerType = id == 3 ? 1 : 0;
            layer.dOrder = id;
            layer.bActive = id == 1;
            db.UpdateOrCreateLayer(&layer);
        }
        std::vector<unsigned char> cell(64 * 64 * 4);
        for (int stroke = 1; stroke <= 4; ++stroke)
        {
            // The cast keeps the low eight bits, so each stroke gets its own pattern: at i = 100,
            // stroke 1 stores 100 and stroke 4 stores 400 - 256 = 144.
            for (size_t i = 0; i < cell.size(); ++i) cell[i] = static_cast<unsigned char>(i * stroke);
            // For strokes 1 to 4 the second and third arguments are (1, -1), (2, -2), (0, -3) and
            // (1, -4), so negative values are covered. The last alternates between 2 and 1, both
            // ids of layers made above.
            db.SaveCellInfo(cell.data(), stroke % 3, -stroke, stroke, 1 + stroke % 2);
            myeventinfo begin;
            // Three indices per stroke keep the events apart and ascending: stroke 1 takes 3, 4
            // and 5, stroke 4 takes 12, 13 and 14. The copies below inherit StrokeID and Para1.
            begin.EventIndex = 3 * stroke;
            begin.EventClass = 10;
            begin.StrokeID = stroke;
            begin.Para1 = 1;
            db.SaveEventInfo(&begin);
            myeventinfo point = begin;
            point.EventIndex += 1;
            point.EventClass = 5;
            point.Para2 = 10.5f;
            db.SaveEventInfo(&point);
            myeventinfo end = begin;
            end.EventIndex += 2;
            end.EventClass = 11;
            db.SaveEventInfo(&end);
        }
        myeventinfo text;
        // Beyond the last stroke event at 14, which leaves a gap in the numbering. Para1 is 3, the
        // id of the one layer created with type 1.
        text.EventIndex = 20;
        text.EventClass = 60;
        text.StrokeID = 5;
        text.Para1 = 3;
        text.FileName = "Hello";
        db.SaveEventInfo(&text);
        db.CloseDB();
    }
    copySeed("history_database", path);
    fs::remove(path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <source dir> <built resources dir> <seed dir>\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path resources = argv[2];
    g_seeds = argv[3];
    fs::create_directories(g_seeds);

    // The iterator throws when the brushes folder does not exist, unlike copySeed, which only
    // reports a missing file.
    for (const auto& entry : fs::directory_iterator(source / "resources/brushes"))
    {
        if (entry.path().extension() == ".bru") copySeed("brush_file", entry.path());
    }
    // Covers what a brush line may hold: a bare value, one input curve after the bar, two curves
    // on one line, and a negative curve point.
    seed("brush_file", "mapped.bru", "opaque 1\nopaque_multiply 0|pressure (0 0), (1 1)\n"
                                     "radius_logarithmic 2|pressure (0 -0.5), (0.5 0.25), (1 1)|speed1 (0 0), (4 1)\n"
                                     "smudge 0.5\nsmudge_length 0.4\nhardness 0.7\ndabs_per_actual_radius 3\n");

    copySeed("brush_package", resources / "brush.dat");

    seed("property_list", "dictionary.plist",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
         "<key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{32,32}}</string>"
         "<key>rotated</key><false/><key>offset</key><string>{0,0}</string></dict></dict>"
         "<key>metadata</key><dict><key>format</key><integer>2</integer><key>scale</key><real>1.5</real>"
         "<key>list</key><array><string>x</string><integer>-3</integer><true/></array></dict></dict></plist>\n");
    // The harness reads every input both as a dictionary and as an array, so there is a seed with
    // each kind of root.
    seed("property_list", "array.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>k</key><string>v</string></dict>"
         "<array/><string>&amp;&lt;</string></array></plist>");

    const Bytes text = "Velmora compressed file\n" + Bytes(200, 'z');
    seed("compressed_file", "block.zlib", zlibBlock(text, 15));
    seed("compressed_file", "file.gz", zlibBlock(text, 31));
    seed("compressed_file", "file.ccz", ccz(text));
    seed("compressed_file", "archive.zip", zipOf(g_seeds / "archive.zip.part", {{"a.txt", text}, {"b/c.txt", "c"}}));
    copySeed("compressed_file", resources / "brush.dat");

    const Bytes rgba16(4 * 4 * 4, '\x7F');
    seed("pvr", "rgba8888-v2.pvr", pvrV2(4, 4, 0x12, rgba16));
    seed("pvr", "rgba8888-v3.pvr", pvrV3(4, 4, "rgba\x08\x08\x08\x08", 1, rgba16));
    // Three mipmap levels at one byte per pixel: 4 x 4, 2 x 2 and 1 x 1 make 16 + 4 + 1 bytes.
    seed("pvr", "a8-v3-mipmaps.pvr", pvrV3(4, 4, "a\0\0\0\x08\0\0\0", 3, Bytes(16 + 4 + 1, '\x40')));
    seed("pvr", "rgba8888-v2.pvr.ccz", ccz(pvrV2(4, 4, 0x12, rgba16)));
    seed("pvr", "rgba8888-v2.pvr.gz", zlibBlock(pvrV2(4, 4, 0x12, rgba16), 31));

    Bytes glyphs;
    const char ids[] = "AVWa ";
    for (int k = 0; ids[k]; ++k)
    {
        // Glyphs are 12 wide and placed 12 apart, so the fifth ends at 48 + 12 = 60, inside the
        // atlas width of 64. The number of characters in `ids` must match "chars count=5" below;
        // the kerning pairs are A (65) and V (86).
        glyphs += "char id=" + std::to_string(static_cast<int>(ids[k])) + " x=" + std::to_string(k * 12) +
                  " y=0 width=12 height=16 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n";
    }
    seed("bitmap_font", "font.fnt",
         "info face=\"Fixture\" size=16 bold=0 italic=0 padding=1,2,3,4 spacing=1,1\n"
         "common lineHeight=16 base=13 scaleW=64 scaleH=64 pages=1 packed=0\n"
         "page id=0 file=\"atlas.png\"\nchars count=5\n" + glyphs +
         "kernings count=2\nkerning first=65 second=86 amount=-3\nkerning first=86 second=65 amount=-2\n");

    DRAWING_TEXT_FORMAT format;
    // Fields not assigned below are written as zero instead of whatever was on the stack.
    std::memset(&format, 0, sizeof(format));
    format.FontColor = 0x00FF0000;
    format.EdgeColor = 0xFF208060;
    format.TxtMode = 1;
    format.Spacing = 1.5f;
    format.BPx0 = 0.1234567f;
    format.BPy0 = -100.25f;
    format.BPx3 = 800.0f;
    format.bEdge = 1;
    format.EWidth = 2.0f;
    format.Align = 2;
    format.LineW = 400;
    format.TextStyleIndex = 11;
    seed("serial_formats", "text-format.txt", SerialStringDrawingTextFormat(&format));
    std::vector<_structAlgorithmItem> chain;
    for (int id : {4, 11, 12, 20})
    {
        _structAlgorithmItem item;
        // Zero means the id was found; an unknown id is left out of the chain without a message.
        if (CImageFilterInfo::GetImageFilterInfoInstance()->GetAlogorithmItem(id, item) == 0) chain.push_back(item);
    }
    seed("serial_formats", "filter-chain.txt", SerialStringAlgorithms(chain));
    seed("serial_formats", "empty-chain.txt", SerialStringAlgorithms({}));

    seed("utf8", "mixed.txt", "abc \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 end");
    seed("utf8", "malformed.txt", "a\x80z\xE2\x82\xC0\xAF\xF8\x88\x80\x80\x80\xED\xA0\x80");

    QImage picture(16, 12, QImage::Format_RGBA8888);
    // The largest values are 240, 220 and 190 for red, green and alpha, so nothing wraps and every
    // pixel is translucent. That gives the harness's premultiplication check something to test.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) picture.setPixel(x, y, qRgba(x * 16, y * 20, 128, 40 + x * 10));
    seed("image_decode", "small.png", encoded(picture, "png"));
    seed("image_decode", "small.jpg", encoded(picture, "jpg", 80));
    seed("image_decode", "small.bmp", encoded(picture, "bmp"));
    seed("image_decode", "small.tiff", encoded(picture, "tiff"));
    seed("image_decode", "small-lossy.webp", encoded(picture, "webp", 50));
    // Qt's WebP writer switches to lossless at quality 100.
    seed("image_decode", "small-lossless.webp", encoded(picture, "webp", 100));
    const QImage photo(QString::fromStdString((source / "resources/files/photos/chelsea.png").string()));
    // A photo that cannot be read just leaves out these two seeds.
    if (!photo.isNull())
    {
        const QImage reduced = photo.scaled(64, 43);
        seed("image_decode", "chelsea.png", encoded(reduced, "png"));
        seed("image_decode", "chelsea.jpg", encoded(reduced, "jpg", 90));
    }

    historyDatabase(g_seeds);
    copySeed("canvas_document", g_seeds / "history_database" / "document.lkdb");
    // Frees the name document.lkdb, which CopySeedDocument writes in the same folder below. The
    // rename throws if the copy above was not made.
    fs::rename(g_seeds / "canvas_document" / "document.lkdb", g_seeds / "canvas_document" / "history.lkdb");
    velmora::fuzz::PrepareCanvas();
    velmora::fuzz::CopySeedDocument((g_seeds / "canvas_document" / "document.lkdb").string());

    // Row edits (table, operation, row, column, value): a cell past the
    // grid, a stroke at INT_MAX, a cell cut short, a layer offset past an
    // int, a deleted layer row, an event parameter past an int, an event
    // renumbered far ahead.
    const std::vector<std::pair<std::string, Bytes>> edits = {
        {"cell-column", Bytes("\0\1\0\1\x09", 5)},     {"cell-stroke", Bytes("\0\1\0\0\x0d", 5)},
        {"cell-cut", Bytes("\0\6\2\4\5\0", 6)},       {"layer-offset", Bytes("\1\1\1\4\x0d", 5)},
        {"layer-deleted", Bytes("\1\0\1\0", 4)},        {"event-parameter", Bytes("\2\7\5\x08\x0e\0", 6)},
        {"event-gap", Bytes("\2\1\3\0\x14", 5)}};
    for (const auto& edit : edits) {
        // The edits were built with explicit lengths because they contain zero bytes, at which a
        // plain literal would end. The playback harness applies the same bytes through EditRows.
        seed("canvas_rows", edit.first, edit.second);
        seed("playback", edit.first, edit.second);
    }

    // A GIF whose screen is vast and whose one frame is 2 x 2, and one
    // without a screen whose frame claims 11308 x 11308.
    seed("image_decode", "vast-screen.gif",
         Bytes("GIF89a\x16\xC0\x7D\x80\0\0\0\x2C\0\0\0\0\x02\0\x02\0\x80\0\0\0\xFF\xFF\xFF"
               "\x02\x03\x84\xA1\0\0\x3B",
               36));
    // Both frame sides are the bytes 2C 2C: 44 * 256 + 44 = 11308.
    seed("image_decode", "frame-without-screen.gif",
         Bytes("GIF89a\0\0\0\0\x80\0\0\0\0\0\xFF\xFF\xFF\x2C\0\0\0\0\x2C\x2C\x2C\x2C\0"
               "\x02\x03\x44\x01\0\0\x3B",
               36));
    // A WebP whose extended header declares 27377 x 25009: 2.7 GB of RGBA.
    seed("image_decode", "vast-canvas.webp", Bytes("RIFF\x16\0\0\0WEBPVP8X\x0A\0\0\0\0\0\0\0\xF0\x6A\0\xB0\x61\0", 30));
    // 110 bytes of an MNG that the platform's MNG reader made a picture of
    // 8233 x 31564 of, and a PNG of that size whose one data chunk is tiny.
    copySeed("image_decode", source / "tests/workspace/fixtures/tiny-damaged-mng-8233x31564.png");
    seed("image_decode", "tiny-idat.png",
         Bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x20\x29\0\0\x7b\x4c\x08\x06\0\0\0\x98\xaa\x95\x19"
               "\0\0\0\x07IDATgarbage\0\0\0\0\0\0\0\0IEND\xae\x42\x60\x82",
               64));
    // Must come after the last image_decode seed, or later ones would be absent from photo_import.
    for (const auto& entry : fs::directory_iterator(g_seeds / "image_decode")) copySeed("photo_import", entry.path());
    // A JPEG cut short.
    const Bytes jpeg = encoded(picture, "jpg", 80);
    // Multiplying before dividing keeps the integer arithmetic useful: 1000 bytes are cut to 600,
    // while 3 / 5 alone would be 0.
    seed("photo_import", "cut.jpg", jpeg.substr(0, jpeg.size() * 3 / 5));
    std::printf("fuzz seeds written to %s\n", g_seeds.c_str());
    return 0;
}
