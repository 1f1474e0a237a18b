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
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <list>
#include <mutex>
#include <thread>

namespace {

constexpr int kKeptWaiting = 2;  // threads kept waiting once their reads end; more end with them
// How long the reader's end waits for a read stuck on the user's file.
constexpr std::chrono::milliseconds kStuckReadBound(1500);

// The file as it is shown (a phone photo's orientation applied), reduced to
// the working size; without a source, and with why, when it cannot be read,
// or when stop was set.
BackgroundImageReader::Result readReduced(const QString& path, const std::atomic<bool>* stop) {
    PooledImageRead read;
    QImage file = readPooledImage(path, stop, &read);
    BackgroundImageReader::Result result;
    result.error = read.error;
    if (file.isNull() || stop->load())
        return result;
    result.incomplete = read.incomplete;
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
        return {};  // no memory for the picture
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

// What the read of path (or of a private copy of it) found. inUserFile is
// set while the user's file itself is read: the one step that may be stuck
// in the system for good (a network mount gone away).
BackgroundImageReader::Result readBackground(const QString& path, std::shared_ptr<const void> files, bool copy,
                                             const std::atomic<bool>* stop, std::atomic<bool>* inUserFile) {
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
        inUserFile->store(true);
        failed.error = copyPhotoFile(path, file, stop, &why);
        inUserFile->store(false);
        if (failed.error != kPhotoOk) {
            if (failed.error == kPhotoNotStored)
                failed.why = QStringLiteral("\u201c%1\u201d: %2").arg(folder->path(), why);
            else if (failed.error == kPhotoNotPlainFile)
                failed.why = why;
            return failed;
        }
        if (stop->load())
            return failed;  // ended while the file came: its copy goes unread
        failed.error = kPhotoUnreadable;
        files = folder;
    }
    BackgroundImageReader::Result result = readReduced(file, stop);
    if (!result.source) {
        if (result.error != kPhotoOk)
            failed.error = result.error;
        return failed;
    }
    result.file = file;
    result.files = std::move(files);
    return result;
}

}  // namespace

struct BackgroundImageReader::ThreadPlace {
    std::thread thread;
    bool ended = false;
    bool leftBehind = false;              // ends after the read it is in, unjoined
    std::atomic<bool> inUserFile{false};  // reading the user's file itself
};

struct BackgroundImageReader::Threads {
    using Thread = ThreadPlace;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable threadEnded;
    // Held while an answer is handed over: once end() has taken it, no done
    // is running nor will run.
    std::mutex answering;
    bool answersDropped = false;
    std::deque<Job> jobs;  // handed to the waiting threads, not taken yet
    int waiting = 0;       // threads waiting for a job
    int starting = 0;      // spares being started
    bool ending = false;
    // Every thread started; ended ones are joined by the reader's own thread.
    // A list: a thread's place is made before it starts, and moves without
    // allocating.
    std::list<Thread> threads;
    // Threads stuck reading a user's file when the reader ended: their
    // places stay here until the last of them lets go of these threads.
    std::list<Thread> leftBehind;
};

BackgroundImageReader::BackgroundImageReader() : m_threads(std::make_shared<Threads>()) {}

BackgroundImageReader::~BackgroundImageReader() { end(); }

void BackgroundImageReader::startThread(const std::shared_ptr<Threads>& threads, std::optional<Job> first) {
    std::list<Threads::Thread> place(1);
    Threads::Thread* self = &place.front();
    self->thread = std::thread([threads, self, first = std::move(first)]() mutable {
        serve(threads, self, std::move(first));
        std::lock_guard<std::mutex> lock(threads->mutex);
        self->ended = true;
        threads->threadEnded.notify_all();
    });
    std::lock_guard<std::mutex> lock(threads->mutex);
    threads->threads.splice(threads->threads.end(), place);
}

void BackgroundImageReader::serve(const std::shared_ptr<Threads>& threads, ThreadPlace* self,
                                  std::optional<Job> job) {
    for (;;) {
        bool spare = false;
        {
            std::unique_lock<std::mutex> lock(threads->mutex);
            if (!job) {
                if (threads->ending || self->leftBehind || threads->waiting >= kKeptWaiting)
                    return;
                ++threads->waiting;
                threads->wake.wait(lock, [&] { return threads->ending || !threads->jobs.empty(); });
                --threads->waiting;
                if (threads->ending)
                    return;
                job = std::move(threads->jobs.front());
                threads->jobs.pop_front();
            }
            // The next read finds a thread waiting: this one, not the
            // window, maps the spare's stack.
            spare = !threads->ending &&
                    threads->waiting + threads->starting <= static_cast<int>(threads->jobs.size());
            if (spare)
                ++threads->starting;
        }
        if (spare) {
            try {
                startThread(threads, std::nullopt);
            } catch (const std::exception&) {
                // None to be had now: the next read starts its own.
            }
            std::lock_guard<std::mutex> lock(threads->mutex);
            --threads->starting;
        }
        run(threads, self, *job);
        job.reset();  // the files and the answer go before the thread waits again
    }
}

void BackgroundImageReader::run(const std::shared_ptr<Threads>& threads, ThreadPlace* self, Job& job) {
    if (job.stop->load())
        return;  // replaced before it began
    Result result;
    try {
        result = readBackground(job.path, std::move(job.files), job.copy, job.stop.get(), &self->inUserFile);
    } catch (const std::exception&) {
        result = Result();  // no memory for the picture: it cannot be shown
        result.error = kPhotoUnreadable;
    }
    self->inUserFile = false;
    std::lock_guard<std::mutex> answering(threads->answering);
    if (!job.stop->load() && !threads->answersDropped)
        job.done(result);
}

void BackgroundImageReader::end() {
    stop();
    {
        // From here on no answer is handed over: what done reaches may go.
        std::lock_guard<std::mutex> answering(m_threads->answering);
        m_threads->answersDropped = true;
    }
    // A read stuck in the system on the user's file (a network mount gone
    // away) is left behind after a while: its answer is dropped, and its copy
    // goes with it when it ends, or at the next start. Every other read ends
    // soon once stopped, and is waited for.
    const auto bound = std::chrono::steady_clock::now() + kStuckReadBound;
    // A thread may be starting a spare meanwhile: rounds until none is left.
    for (;;) {
        std::list<Threads::Thread> all;
        std::deque<Job> dropped;  // let go of outside the lock
        {
            std::unique_lock<std::mutex> lock(m_threads->mutex);
            m_threads->ending = true;
            dropped.swap(m_threads->jobs);
            m_threads->wake.notify_all();
            const auto settled = [&] {
                for (Threads::Thread& thread : m_threads->threads)
                    if (!thread.ended && !(thread.inUserFile && std::chrono::steady_clock::now() >= bound))
                        return false;
                return true;
            };
            while (!settled()) {
                if (std::chrono::steady_clock::now() < bound)
                    m_threads->threadEnded.wait_until(lock, bound);
                else
                    m_threads->threadEnded.wait_for(lock, std::chrono::milliseconds(50));
            }
            for (auto it = m_threads->threads.begin(); it != m_threads->threads.end();) {
                if (it->ended) {
                    all.splice(all.end(), m_threads->threads, it++);
                } else {
                    it->leftBehind = true;
                    it->thread.detach();
                    m_threads->leftBehind.splice(m_threads->leftBehind.end(), m_threads->threads, it++);
                }
            }
        }
        if (all.empty())
            break;
        for (Threads::Thread& thread : all)
            thread.thread.join();
    }
    std::lock_guard<std::mutex> lock(m_threads->mutex);
    m_threads->ending = false;
    std::lock_guard<std::mutex> answering(m_threads->answering);
    m_threads->answersDropped = false;
}

void BackgroundImageReader::stop() {
    if (m_newest)
        m_newest->store(true);
}

void BackgroundImageReader::joinEnded() {
    std::list<Threads::Thread> ended;
    {
        std::lock_guard<std::mutex> lock(m_threads->mutex);
        auto& all = m_threads->threads;
        for (auto it = all.begin(); it != all.end();)
            if (it->ended)
                ended.splice(ended.end(), all, it++);
            else
                ++it;
    }
    for (Threads::Thread& thread : ended)
        thread.thread.join();
}

void BackgroundImageReader::read(const QString& path, std::shared_ptr<const void> files, Done done) {
    start(path, std::move(files), false, std::move(done));
}

void BackgroundImageReader::readCopy(const QString& path, Done done) { start(path, nullptr, true, std::move(done)); }

void BackgroundImageReader::start(const QString& path, std::shared_ptr<const void> files, bool copy, Done done) {
    stop();
    joinEnded();
    m_newest = std::make_shared<std::atomic<bool>>(false);
    Job job{path, std::move(files), copy, done, m_newest};
    {
        std::lock_guard<std::mutex> lock(m_threads->mutex);
        if (m_threads->waiting > static_cast<int>(m_threads->jobs.size())) {
            m_threads->jobs.push_back(std::move(job));
            m_threads->wake.notify_one();
            return;
        }
    }
    // None is waiting (the first read, or the spare has not come yet).
    try {
        startThread(m_threads, std::move(job));
    } catch (const std::exception&) {  // no thread, or no memory for one
        Result none;
        none.error = kPhotoUnreadable;
        done(none);
    }
}
