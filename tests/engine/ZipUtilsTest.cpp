/*
 * Builds zlib, gzip, CCZ and zip data with known contents and runs it, whole and damaged, through
 * ZipUtils, ZipFile and CCFileUtils. Failing calls have to clear their outputs, so the tests
 * preset these with values that would show up if left alone. Ownership differs by call: buffers
 * from the in-memory inflaters and the zip readers are released with delete[], those from the gzip
 * and CCZ file inflaters with free.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchHome.h"
#include "platform/CCFileUtils.h"
#include "support/zip_support/ZipFile.h"
#include "support/zip_support/ZipUtils.h"
#include "zip.h"

using namespace cocos2d;

namespace {

using Bytes = std::vector<unsigned char>;

// Compressible but not trivial, so corrupting it is noticed.
Bytes pattern(size_t size)
{
    Bytes data(size);
    // The fixed seed gives the same bytes in every run, so expected data can be generated again or
    // compared directly.
    unsigned int x = 12345;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The period of 251 does not divide power-of-two buffer sizes, so a chunk copied to the
        // wrong place does not match. The two pseudo-random bits keep the data from being purely
        // periodic.
        data[i] = (unsigned char)((i % 251) ^ ((x >> 24) & 0x3));
    }
    return data;
}

// windowBits 15 gives a zlib stream, 15 + 16 a gzip one.
Bytes deflateBytes(const Bytes& data, int windowBits)
{
    z_stream s = {};
    EXPECT_EQ(deflateInit2(&s, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // All output has to fit, because one Z_FINISH call must reach the end of the stream.
    // deflateBound gives the worst case; the excess is cut off below.
    Bytes out(deflateBound(&s, data.size()) + 32);
    s.next_in = const_cast<unsigned char*>(data.data());
    s.avail_in = (uInt)data.size();
    s.next_out = out.data();
    s.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string writeFile(const std::string& name, const Bytes& data)
{
    const std::string path = velmora::test::scratchDir() + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    return path;
}

// Writes a 16-byte header and then a zlib stream. The header holds the signature, type and version
// in two bytes each, and the reserved field and the inflated length in four each. The length is
// passed in separately so that tests can make it disagree with the payload.
Bytes cczFile(const Bytes& payload, unsigned short type, unsigned short version, unsigned int len,
              unsigned int reserved = 0)
{
    Bytes file = {'C', 'C', 'Z', '!', (unsigned char)(type >> 8), (unsigned char)type,
                  (unsigned char)(version >> 8), (unsigned char)version};
    // High byte first: a length of 70000 is 0x00011170 and is written as 00 01 11 70.
    for (unsigned int v : {reserved, len})
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back((unsigned char)(v >> shift));
    const Bytes z = deflateBytes(payload, 15);
    file.insert(file.end(), z.begin(), z.end());
    return file;
}

}  // namespace

TEST(ZipUtils, InflatesPastTheHintIntact)
{
    // 600 KiB through the 256 KiB hint: the buffer has to double twice.
    const Bytes data = pattern(600 * 1024);
    Bytes z = deflateBytes(data, 15);
    unsigned char* out = nullptr;
    const int len = ZipUtils::ccInflateMemory(z.data(), (unsigned)z.size(), &out);
    ASSERT_EQ(len, 600 * 1024);
    EXPECT_EQ(Bytes(out, out + len), data);
    delete[] out;

    // A gzip block inflates alike, and a zero hint still grows.
    z = deflateBytes(data, 15 + 16);
    out = nullptr;
    // Doubling alone never gets away from 0, so this hint needs a starting size of its own. The
    // form with four arguments returns the length.
    EXPECT_EQ(ZipUtils::ccInflateMemoryWithHint(z.data(), (unsigned)z.size(), &out, 0u), 600 * 1024);
    EXPECT_EQ(Bytes(out, out + 600 * 1024), data);
    delete[] out;
}

TEST(ZipUtils, BadMemoryBlocksFail)
{
    const Bytes data = pattern(100000);
    const Bytes z = deflateBytes(data, 15);

    // Truncated: the input runs out before the stream ends. A small hint
    // would keep doubling forever if this were mistaken for a full buffer.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // Neither 1 nor 99 may survive a failure. The pointer is only compared, never followed.
    unsigned int outLength = 99;
    // The form with five arguments returns zlib's status and hands the length out separately, so
    // the cause of the failure can be checked here.
    EXPECT_EQ(ZipUtils::ccInflateMemoryWithHint(z.data(), (unsigned)z.size() / 2, &out, &outLength, 16),
              Z_BUF_ERROR);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outLength, 0u);

    Bytes corrupt = z;
    // Starts behind the two-byte zlib header, so the stream opens normally and fails while
    // inflating. The garbage below already fails at its header: the low four bits of 'n' (0x6E)
    // are 14, and deflate is 8.
    for (size_t i = 10; i < 40; ++i) corrupt[i] ^= 0x5A;
    const Bytes garbage = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
    for (const Bytes* in : std::vector<const Bytes*>{&corrupt, &garbage}) {
        out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::ccInflateMemory(in->data(), (unsigned)in->size(), &out), 0);
        EXPECT_EQ(out, nullptr);
    }
    out = reinterpret_cast<unsigned char*>(1);
    // No input at all is a failure too; the in-memory form reports failures as 0, the file forms
    // as -1.
    EXPECT_EQ(ZipUtils::ccInflateMemory(z.data(), 0, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(ZipUtils, GZipFiles)
{
    // Longer than two chunks of 512 KiB, so the output has to grow after the first and the pieces
    // must join without gaps.
    const Bytes data = pattern(1300 * 1024);
    unsigned char* out = nullptr;
    const std::string path = writeFile("big.gz", deflateBytes(data, 15 + 16));
    ASSERT_EQ(ZipUtils::ccInflateGZipFile(path.c_str(), &out), (int)data.size());
    EXPECT_EQ(Bytes(out, out + data.size()), data);
    std::free(out);

    // Exactly one full first chunk.
    const Bytes chunk = pattern(524288);
    const std::string exact = writeFile("exact.gz", deflateBytes(chunk, 15 + 16));
    out = nullptr;
    ASSERT_EQ(ZipUtils::ccInflateGZipFile(exact.c_str(), &out), 524288);
    EXPECT_EQ(Bytes(out, out + chunk.size()), chunk);
    std::free(out);
}

TEST(ZipUtils, BadGZipFilesFail)
{
    const Bytes gz = deflateBytes(pattern(200000), 15 + 16);
    Bytes corrupt = gz;
    // Begins behind the ten-byte gzip header, so the file is still recognised as gzip.
    for (size_t i = 20; i < 60; ++i) corrupt[i] ^= 0xA5;
    Bytes badCrc = gz;
    // The trailer is four bytes of CRC and four of length, so size - 6 is the third CRC byte. The
    // data inflates completely and only the final check can tell.
    badCrc[badCrc.size() - 6] ^= 0x01;  // the CRC in the trailer
    // zlib's own gzread passes a file without a gzip header through unchanged, so plain.gz has to
    // be refused explicitly. The missing file must fail in the same way as the damaged ones.
    const std::string paths[] = {
        writeFile("truncated.gz", Bytes(gz.begin(), gz.begin() + gz.size() / 2)),
        writeFile("corrupt.gz", corrupt),
        writeFile("badcrc.gz", badCrc),
        writeFile("plain.gz", pattern(1000)),  // no gzip header at all
        velmora::test::scratchDir() + "/missing.gz",
    };
    for (const std::string& path : paths) {
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::ccInflateGZipFile(path.c_str(), &out), -1) << path;
        EXPECT_EQ(out, nullptr) << path;
    }
}

TEST(ZipUtils, CCZFiles)
{
    const Bytes payload = pattern(70000);
    // The odd reserved value shows that this field is not checked.
    const std::string v2 = writeFile("v2.ccz", cczFile(payload, 0, 2, (unsigned)payload.size(), 0xDEADBEEF));
    unsigned char* out = nullptr;
    ASSERT_EQ(ZipUtils::ccInflateCCZFile(v2.c_str(), &out), (int)payload.size());
    EXPECT_EQ(Bytes(out, out + payload.size()), payload);
    std::free(out);
}

TEST(ZipUtils, BadCCZFilesFail)
{
    const Bytes payload = pattern(70000);
    const unsigned int n = (unsigned)payload.size();
    Bytes badSig = cczFile(payload, 0, 2, n);
    badSig[2] = 'X';
    Bytes corrupt = cczFile(payload, 0, 2, n);
    // Leaves the 16-byte header and the start of the zlib stream intact, so the failure comes from
    // the compressed data.
    for (size_t i = 30; i < 60; ++i) corrupt[i] ^= 0x33;
    const Bytes good = cczFile(payload, 0, 2, n);

    // Each case breaks one thing in an otherwise good file. The header's length must match the
    // inflated size exactly, so both 100 too many and 100 too few fail. The header-only file has
    // 10 of the 16 header bytes and ends inside the reserved field.
    struct { const char* name; Bytes file; } cases[] = {
        {"version3.ccz", cczFile(payload, 0, 3, n)},
        {"type1.ccz", cczFile(payload, 1, 2, n)},
        {"badsig.ccz", badSig},
        {"short.ccz", cczFile(payload, 0, 2, n + 100)},      // inflates short of the header
        {"long.ccz", cczFile(payload, 0, 2, n - 100)},       // more data than the header says
        {"absurd.ccz", cczFile(payload, 0, 2, 0xFFFFFFF0u)},  // no stream this small inflates to 4 GiB
        {"zero.ccz", cczFile(payload, 0, 2, 0)},
        {"corrupt.ccz", corrupt},
        {"truncated.ccz", Bytes(good.begin(), good.begin() + good.size() / 2)},
        {"header-only.ccz", Bytes(good.begin(), good.begin() + 10)},
        {"empty.ccz", Bytes()},
    };
    for (const auto& c : cases) {
        const std::string path = writeFile(c.name, c.file);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::ccInflateCCZFile(path.c_str(), &out), -1) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
}

namespace {

// A zip archive with stored (uncompressed) or deflated entries.
std::string makeZip(const std::string& name, const std::vector<std::pair<std::string, Bytes>>& entries,
                    int method)
{
    const std::string path = velmora::test::scratchDir() + "/" + name;
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zf, nullptr);
    for (const auto& e : entries) {
        // Zeroed entry info: no date or attributes are needed for these tests.
        zip_fileinfo info = {};
        EXPECT_EQ(zipOpenNewFileInZip(zf, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      method, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zf, e.second.data(), (unsigned)e.second.size()), ZIP_OK);
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, which readers use to find the entries; before this the
    // archive is not usable.
    zipClose(zf, nullptr);
    return path;
}

Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST(ZipFile, ListsEntriesUnderTheFilter)
{
    const Bytes png = pattern(5000);
    const std::string path =
        makeZip("assets.zip", {{"images/a.png", png}, {"sounds/a.wav", text("wav")}, {"images/empty", {}}},
                Z_DEFLATED);

    // Entries outside the prefix are treated as absent, both when asked for by name and when read.
    ZipFile zip(path, "images/");
    EXPECT_TRUE(zip.fileExists("images/a.png"));
    EXPECT_FALSE(zip.fileExists("sounds/a.wav"));
    unsigned long size = 99;
    unsigned char* data = zip.getFileData("images/a.png", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data, data + size), png);
    delete[] data;
    // An empty entry gives a non-null buffer with size 0, which keeps it distinct from a failure.
    // The buffer still has to be deleted.
    data = zip.getFileData("images/empty", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;
    EXPECT_EQ(zip.getFileData("sounds/a.wav", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(zip.getFileData("", &size), nullptr);

    // Setting a filter lists the archive afresh, so the sound entry hidden until now is found.
    EXPECT_TRUE(zip.setFilter(""));
    EXPECT_TRUE(zip.fileExists("sounds/a.wav"));

    // Constructing a ZipFile on a missing archive is allowed; each later call then reports
    // failure.
    ZipFile missing(velmora::test::scratchDir() + "/nothing.zip");
    EXPECT_FALSE(missing.setFilter(""));
    EXPECT_FALSE(missing.fileExists("images/a.png"));
    EXPECT_EQ(missing.getFileData("images/a.png", &size), nullptr);
}

TEST(ZipFile, DamagedEntriesAndArchivesFail)
{
    // Stored entries keep their bytes as they are, so one flipped byte is a
    // CRC error rather than an inflate error.
    const Bytes content = text(std::string(4000, 'q'));
    const std::string path = makeZip("stored.zip", {{"a.txt", content}, {"b.txt", text("fine")}}, 0);
    Bytes archive = readAll(path);
    const std::string needle(2000, 'q');
    // A run of 2000 is found only in the content of a.txt, not in names or headers, so the changed
    // byte is sure to be entry data.
    const auto at = std::search(archive.begin(), archive.end(), needle.begin(), needle.end());
    ASSERT_NE(at, archive.end());
    *at = 'Q';
    const std::string damaged = writeFile("damaged.zip", archive);

    ZipFile zip(damaged);
    unsigned long size = 99;
    EXPECT_EQ(zip.getFileData("a.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // The damage stays within one entry: after the failed read the same ZipFile still reads the
    // other.
    unsigned char* ok = zip.getFileData("b.txt", &size);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Bytes(ok, ok + size), text("fine"));
    delete[] ok;

    // The central directory is at the end of an archive, so half a file has none and lists
    // nothing, although the local header of a.txt is still there.
    const std::string truncated = writeFile("truncated.zip", Bytes(archive.begin(), archive.begin() + archive.size() / 2));
    ZipFile cut(truncated);
    EXPECT_FALSE(cut.fileExists("a.txt"));
    EXPECT_EQ(cut.getFileData("a.txt", &size), nullptr);
}

namespace {

// Sets the uncompressed size that the central directory (and the local
// header) claim for the first entry.
Bytes claimSize(Bytes archive, uint32_t size)
{
    // The lengths are given because the signatures hold raw bytes. The archive has one entry of
    // plain letters, so the first match is the real header.
    for (const std::string& signature : {std::string("PK\x01\x02", 4), std::string("PK\x03\x04", 4)}) {
        const auto at = std::search(archive.begin(), archive.end(), signature.begin(), signature.end());
        EXPECT_NE(at, archive.end());
        // The uncompressed size is at offset 24 in a central directory record and at 22 in a local
        // header; the third signature byte tells them apart. It is stored low byte first, so
        // 0xC0000000 becomes 00 00 00 C0.
        const size_t field = size_t(at - archive.begin()) + (signature[2] == 1 ? 24 : 22);
        for (int i = 0; i < 4; ++i) archive[field + i] = (unsigned char)(size >> (8 * i));
    }
    return archive;
}

}  // namespace

TEST(ZipFile, EntriesClaimingMoreThanTheArchiveCanHoldAreRefusedUnread)
{
    const std::string path = makeZip("claims.zip", {{"a.txt", text(std::string(100, 'a'))}}, 0);
    // 3 GiB claimed for 100 stored bytes. As a signed 32-bit number this would be negative, so the
    // comparison must hold for large unsigned sizes as well.
    const std::string lying = writeFile("claims-3g.zip", claimSize(readAll(path), 0xC0000000u));

    unsigned long size = 99;
    ZipFile zip(lying);
    // Listing does not judge sizes: the entry exists, and only reading it is refused.
    ASSERT_TRUE(zip.fileExists("a.txt"));
    EXPECT_EQ(zip.getFileData("a.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    // Set again because the call before left 0, which would hide a reader that does not touch the
    // size.
    size = 99;
    EXPECT_EQ(CCFileUtils::sharedFileUtils()->getFileDataFromZip(lying.c_str(), "a.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);

    // Deflate's real ratios stay within the bound: 4 MiB of zeros read whole.
    const Bytes zeros(4u << 20, 0);
    const std::string dense = makeZip("dense.zip", {{"zeros", zeros}}, Z_DEFLATED);
    // 4194304 bytes in fewer than 8000 is a ratio above 524 to 1. Deflate can reach about 1032 to
    // 1, so a tighter bound on claimed sizes would refuse honest archives like this one.
    ASSERT_LT(readAll(dense).size(), 8000u);
    ZipFile denseZip(dense);
    unsigned char* data = denseZip.getFileData("zeros", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, zeros.size());
    delete[] data;
    // CCFileUtils has an entry point of its own, so the same limit is checked there for both the
    // refused and the accepted archive.
    data = CCFileUtils::sharedFileUtils()->getFileDataFromZip(dense.c_str(), "zeros", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, zeros.size());
    delete[] data;
    CCFileUtils::purgeFileUtils();
}
