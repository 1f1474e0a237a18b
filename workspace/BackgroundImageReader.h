#pragma once
#include "CIImage.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Reads the result view's background files on threads of its own, so that
// the window never waits for a file: a newer read does not wait for an
// older one, which is stopped and left to end by itself (a decoder cannot be
// cut short, and a file on a slow disk may take long to come). The threads
// are kept between reads, and one more is always waiting, started by the
// reading thread: a read begins without the window starting a thread, whose
// stack mapping would wait for any other thread's hold on the address space.
// The reader's end stops the reads and waits for every thread. Used from one
// thread (the main thread).
class BackgroundImageReader {
public:
    // What a read found: the file's pixel size as shown (orientation
    // applied) and its picture reduced to at most the working size a side;
    // both empty when the file could not be read.
    struct Result {
        CIImageRef source;
        QSize fileSize;
        // The file that was read, and what keeps it: for readCopy the
        // private copy and its folder, else the path and files given.
        QString file;
        std::shared_ptr<const void> files;
        // Why it could not be read (a PhotoImportError), and for a copy that
        // could not be written, the system's reason and where.
        int error = 0;
        QString why;
        // The decoder reported data missing or damaged: part of the picture
        // is the decoder's grey.
        bool incomplete = false;
    };
    using Done = std::function<void(const Result&)>;

    BackgroundImageReader();
    BackgroundImageReader(const BackgroundImageReader&) = delete;
    BackgroundImageReader& operator=(const BackgroundImageReader&) = delete;
    ~BackgroundImageReader();

    // Stops the read running, if any, and reads path; done is called on the
    // reading thread with what it found, unless the read was stopped first.
    // When no thread can be had, done is called at once with an empty result.
    // files (what path lies in) is held until the read has ended.
    void read(const QString& path, std::shared_ptr<const void> files, Done done);
    // The same for a file that is not ours, which another program may
    // rewrite or remove at any time: the reading thread first copies it into
    // a folder of its own in the program's temporary folder and reads the
    // copy, which the result holds, so what is shown and what a save reads
    // later are the same bytes.
    void readCopy(const QString& path, Done done);
    // The read running, if any, is no longer wanted: it ends as soon as it
    // can, and its done is not called unless it was already on its way (a
    // caller that must never see a stopped read's result numbers its reads).
    void stop();
    // Stops every read and waits for them to end: no done runs once it
    // returns. A read stuck in the system on the user's file is not waited
    // for beyond a second or two: it is left behind, its answer dropped, and
    // its copy removed when it ends (or at the next start).
    void end();

private:
    struct Job {
        QString path;
        std::shared_ptr<const void> files;
        bool copy = false;
        Done done;
        std::shared_ptr<std::atomic<bool>> stop;
    };
    struct Threads;
    // Starts a thread that serves first, if given, then waits for more;
    // throws std::system_error when no thread can be had, std::bad_alloc
    // when no memory for one.
    static void startThread(const std::shared_ptr<Threads>& threads, std::optional<Job> first);
    struct ThreadPlace;
    static void serve(const std::shared_ptr<Threads>& threads, ThreadPlace* self, std::optional<Job> job);
    static void run(const std::shared_ptr<Threads>& threads, ThreadPlace* self, Job& job);
    void start(const QString& path, std::shared_ptr<const void> files, bool copy, Done done);
    void joinEnded();

    std::shared_ptr<Threads> m_threads;
    std::shared_ptr<std::atomic<bool>> m_newest;  // the stop of the read started last
};
