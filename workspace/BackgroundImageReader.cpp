#include "BackgroundImageReader.h"

#include "CIImageMemory.h"
#include "CIRender.h"
#include "Paths.h"
#include "PhotoImport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <exception>
#include <system_error>

namespace {

// The file as it is shown (a phone photo's orientation applied), reduced to
// the working size; empty when it cannot be read or when stop was set.
BackgroundImageReader::Result readReduced(const QString& path, const std::atomic<bool>* stop) {
    QImage file = readPooledImage(path, stop);
    if (file.isNull() || stop->load())
        return {};
    BackgroundImageReader::Result result;
    result.fileSize = file.size();
    int width = file.width(), height = file.height();
    if (resetImageSize(width, height)) {
        file = file.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        trimImageMemory();  // the full-size pixels are done with
        if (stop->load())
            return {};
    }
    result.source = CIImageFromQImage(file);
    if (!result.source)
        return {};
    return result;
}

// A folder of its own for a background's copy, in the program's temporary
// folder: it goes with the copy once nothing holds it. Null, with the
// reason, when none can be made.
std::shared_ptr<const QTemporaryDir> newBackgroundCopyFolder(QString* why) {
    const QString temporary = velmora::temporaryDirectory();
    if (temporary.isEmpty()) {
        *why = QStringLiteral("No private temporary folder could be made");
        return nullptr;
    }
    const QString parent = QDir(temporary).filePath(QStringLiteral("Backgrounds"));
    QDir().mkpath(parent);
    auto folder = std::make_shared<const QTemporaryDir>(QDir(parent).filePath(QStringLiteral("copy-XXXXXX")));
    if (!folder->isValid()) {
        *why = QStringLiteral("\u201c%1\u201d: %2").arg(parent, folder->errorString());
        return nullptr;
    }
    return folder;
}

// What the read of path (or of a private copy of it) found.
BackgroundImageReader::Result readBackground(const QString& path, std::shared_ptr<const void> files, bool copy,
                                             const std::atomic<bool>* stop) {
    BackgroundImageReader::Result failed;
    failed.error = kPhotoUnreadable;
    QString file = path;
    if (copy) {
        const std::shared_ptr<const QTemporaryDir> folder = newBackgroundCopyFolder(&failed.why);
        if (!folder) {
            failed.error = kPhotoNotStored;
            return failed;
        }
        // The file's own name: its suffix is the decoder's first guess, as for the file.
        file = QDir(folder->path()).filePath(QFileInfo(path).fileName());
        QString why;
        failed.error = copyPhotoFile(path, file, stop, &why);
        if (failed.error != kPhotoOk) {
            if (failed.error == kPhotoNotStored)
                failed.why = QStringLiteral("\u201c%1\u201d: %2").arg(folder->path(), why);
            return failed;
        }
        failed.error = kPhotoUnreadable;
        files = folder;
    }
    BackgroundImageReader::Result result = readReduced(file, stop);
    if (!result.source)
        return failed;
    result.file = file;
    result.files = std::move(files);
    return result;
}

}  // namespace

BackgroundImageReader::~BackgroundImageReader() { end(); }

void BackgroundImageReader::end() {
    for (Read& r : m_reads)
        r.stop->store(true);
    for (Read& r : m_reads)
        r.thread.join();
    m_reads.clear();
}

void BackgroundImageReader::stop() {
    if (!m_reads.empty())
        m_reads.back().stop->store(true);
}

void BackgroundImageReader::joinEnded() {
    auto ended = std::stable_partition(m_reads.begin(), m_reads.end(), [](const Read& r) { return !r.ended->load(); });
    for (auto it = ended; it != m_reads.end(); ++it)
        it->thread.join();
    m_reads.erase(ended, m_reads.end());
}

void BackgroundImageReader::read(const QString& path, std::shared_ptr<const void> files, Done done) {
    start(path, std::move(files), false, std::move(done));
}

void BackgroundImageReader::readCopy(const QString& path, Done done) { start(path, nullptr, true, std::move(done)); }

void BackgroundImageReader::start(const QString& path, std::shared_ptr<const void> files, bool copy, Done done) {
    stop();
    joinEnded();
    m_reads.reserve(m_reads.size() + 1);  // the thread, once made, is kept
    Read r{{}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
    try {
        r.thread = std::thread([path, files = std::move(files), copy, done, stop = r.stop, ended = r.ended]() mutable {
            Result result;
            try {
                result = readBackground(path, std::move(files), copy, stop.get());
            } catch (const std::exception&) {
                result = Result();  // no memory for the picture: it cannot be shown
                result.error = kPhotoUnreadable;
            }
            if (!stop->load())
                done(result);
            result = Result();  // the copy goes unless the answer holds it
            ended->store(true);
        });
    } catch (const std::system_error&) {
        Result none;
        none.error = kPhotoUnreadable;
        done(none);
        return;
    }
    m_reads.push_back(std::move(r));
}
