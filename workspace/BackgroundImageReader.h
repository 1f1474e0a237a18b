#pragma once
#include "CIImage.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Reads the result view's background files, each on a thread of its own, so
// that the window never waits for a file: a newer read does not wait for an
// older one, which is stopped and left to end by itself (a decoder cannot be
// cut short, and a file on a slow disk may take long to come). Threads that
// have ended are joined as new reads start; the reader's end stops the rest
// and waits for them. Used from one thread (the main thread).
class BackgroundImageReader {
public:
    // What a read found: the file's pixel size as shown (orientation
    // applied) and its picture reduced to at most the working size a side;
    // both empty when the file could not be read.
    struct Result {
        CIImageRef source;
        QSize fileSize;
    };
    using Done = std::function<void(const Result&)>;

    BackgroundImageReader() = default;
    BackgroundImageReader(const BackgroundImageReader&) = delete;
    BackgroundImageReader& operator=(const BackgroundImageReader&) = delete;
    ~BackgroundImageReader();

    // Stops the read running, if any, and reads path; done is called on the
    // reading thread with what it found, unless the read was stopped first.
    // When no thread can be had, done is called at once with an empty result.
    // files (what path lies in) is held until the read has ended.
    void read(const QString& path, std::shared_ptr<const void> files, Done done);
    // The read running, if any, is no longer wanted: it ends as soon as it
    // can, and its done is not called unless it was already on its way (a
    // caller that must never see a stopped read's result numbers its reads).
    void stop();

private:
    struct Read {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> stop;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void joinEnded();

    std::vector<Read> m_reads;  // the newest last
};
