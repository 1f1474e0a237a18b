/*
 * Indexes a zip archive by entry name and extracts single entries into memory. The constructor
 * opens the archive and setFilter walks it once, recording each matching entry's position and
 * claimed size; getFileData then jumps straight to that position. Lookups see just the names the
 * current filter let in. The one archive handle has a single current entry, moved by both
 * setFilter and getFileData, so calls to them on one object must not overlap.
 */
#include "support/zip_support/ZipFile.h"

#include <algorithm>
#include <map>
#include <new>

#include "support/zip_support/ZipUtils.h"
#include "unzip.h"

NS_CC_BEGIN

namespace {

// Longest entry name kept, in characters.
const int kMaxEntryName = 256;

}  // namespace

struct ZipEntryInfo {
    // Lets getFileData return to the entry without walking the archive again.
    unz_file_pos pos;
    uLong uncompressed_size;
    uLong compression_method;
};

class ZipFilePrivate
{
public:
    // Null when the archive could not be opened; the object then lists nothing and every read
    // fails.
    unzFile zipFile = nullptr;
    std::map<std::string, ZipEntryInfo> fileList;
    // What the archive really holds, against what its entries claim.
    unsigned long long archiveBytes = 0;
};

ZipFile::ZipFile(const std::string& zipFile, const std::string& filter)
    : m_data(new ZipFilePrivate)
{
    m_data->archiveBytes = ZipUtils::ccFileSize(zipFile.c_str());
    m_data->zipFile = unzOpen(zipFile.c_str());
    if (m_data->zipFile) setFilter(filter);
}

ZipFile::~ZipFile()
{
    if (m_data->zipFile) unzClose(m_data->zipFile);
    delete m_data;
}

bool ZipFile::setFilter(const std::string& filter)
{
    if (!m_data->zipFile) return false;
    m_data->fileList.clear();

    char szCurrentFileName[kMaxEntryName + 1];
    unz_file_info fileInfo;
    int err = unzGoToFirstFile(m_data->zipFile);
    while (err == UNZ_OK) {
        // An error partway through ends the walk but keeps the entries listed so far.
        unz_file_pos posInfo;
        if (unzGetFilePos(m_data->zipFile, &posInfo) != UNZ_OK ||
            unzGetCurrentFileInfo(m_data->zipFile, &fileInfo, szCurrentFileName,
                                  sizeof(szCurrentFileName) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // minizip leaves a name that fills the buffer unterminated. A 300-character name is cut at
        // 256 and listed under that shortened form.
        szCurrentFileName[std::min<uLong>(fileInfo.size_filename, kMaxEntryName)] = 0;
        const std::string currentFileName(szCurrentFileName);
        // A prefix test: "data/" lets in "data/a.png" but not "dat".
        if (filter.empty() || currentFileName.compare(0, filter.size(), filter) == 0) {
            ZipEntryInfo entry;
            entry.pos = posInfo;
            entry.uncompressed_size = fileInfo.uncompressed_size;
            entry.compression_method = fileInfo.compression_method;
            // When a name occurs twice, the later entry replaces the earlier one.
            m_data->fileList[currentFileName] = entry;
        }
        err = unzGoToNextFile(m_data->zipFile);
    }
    return true;
}

bool ZipFile::fileExists(const std::string& fileName) const
{
    return m_data->fileList.find(fileName) != m_data->fileList.end();
}

unsigned char* ZipFile::getFileData(const std::string& fileName, unsigned long* pSize)
{
    if (pSize) *pSize = 0;
    if (!m_data->zipFile || fileName.empty()) return nullptr;

    const auto it = m_data->fileList.find(fileName);
    if (it == m_data->fileList.end()) return nullptr;
    ZipEntryInfo entry = it->second;

    // Nothing is allocated for a size the archive cannot hold.
    if (!ZipUtils::ccZipEntrySizeIsPlausible(entry.compression_method, entry.uncompressed_size,
                                             m_data->archiveBytes))
        return nullptr;
    if (unzGoToFilePos(m_data->zipFile, &entry.pos) != UNZ_OK) return nullptr;
    if (unzOpenCurrentFile(m_data->zipFile) != UNZ_OK) return nullptr;

    const unsigned long size = entry.uncompressed_size;
    // An empty entry still gets one byte, so its result is a non-null block with size 0, distinct
    // from a failure.
    unsigned char* buffer = new (std::nothrow) unsigned char[size > 0 ? size : 1];
    bool ok = buffer != nullptr;

    // A damaged entry reads short or fails its CRC, which minizip checks
    // when the entry is closed after its last byte.
    unsigned long total = 0;
    while (ok && total < size) {
        // minizip returns the count as an int, so a read is capped at 1 GiB; an entry of 2.5 GiB
        // takes three reads.
        const unsigned long chunk = std::min<unsigned long>(size - total, 1ul << 30);
        const int n = unzReadCurrentFile(m_data->zipFile, buffer + total, (unsigned)chunk);
        // Zero here means the data ended before the claimed size.
        if (n <= 0) ok = false;
        else total += (unsigned long)n;
    }
    // Runs even when the allocation failed, since the entry was opened before it.
    if (unzCloseCurrentFile(m_data->zipFile) != UNZ_OK) ok = false;

    if (!ok) {
        delete[] buffer;
        return nullptr;
    }
    if (pSize) *pSize = size;
    return buffer;
}

NS_CC_END
