#include "BackgroundImageReader.h"

#include "CIImageMemory.h"
#include "CIRender.h"
#include "PhotoImport.h"

#include <QImage>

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

}  // namespace

BackgroundImageReader::~BackgroundImageReader() {
    for (Read& r : m_reads)
        r.stop->store(true);
    for (Read& r : m_reads)
        r.thread.join();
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
    stop();
    joinEnded();
    m_reads.reserve(m_reads.size() + 1);  // the thread, once made, is kept
    Read r{{}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
    try {
        r.thread = std::thread([path, files = std::move(files), done, stop = r.stop, ended = r.ended]() mutable {
            Result result;
            try {
                result = readReduced(path, stop.get());
            } catch (const std::exception&) {
                result = Result();  // no memory for the picture: it cannot be shown
            }
            if (!stop->load())
                done(result);
            files.reset();
            ended->store(true);
        });
    } catch (const std::system_error&) {
        done(Result());
        return;
    }
    m_reads.push_back(std::move(r));
}
