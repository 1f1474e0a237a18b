/*
 * Runs each read on a detached thread and hands its result to the main thread, where it is either
 * delivered or dropped. Reader, thread and pending answer share one State, so an answer can arrive
 * after the reader is gone. Each read() or stop() raises the newest number, which makes earlier
 * requests stale.
 */
#include "UserFileReader.h"

#include <atomic>
#include <exception>
#include <thread>

#include "MainThread.h"
#include "PhotoImport.h"

namespace {

std::atomic<int> g_running{0};

}  // namespace

struct UserFileReader::State {
    // Touched on the main thread only, but for the answer of a read whose
    // thread runs it after the application has gone.
    std::atomic<bool> alive{true};
    std::atomic<unsigned> newest{0};
    std::atomic<bool> waiting{false};
};

UserFileReader::UserFileReader() : m_state(std::make_shared<State>()) {}

UserFileReader::~UserFileReader() { m_state->alive = false; }

int UserFileReader::running() { return g_running.load(); }

bool UserFileReader::reading() const { return m_state->waiting.load(); }

void UserFileReader::stop() {
    ++m_state->newest;
    m_state->waiting = false;
}

void UserFileReader::read(const QString& path, Done done, qint64 maxBytes) {
    const unsigned request = ++m_state->newest;
    m_state->waiting = true;
    std::shared_ptr<State> state = m_state;
    auto answer = [state, request, done](Result result) {
        velmora::runOnMainThread([state, request, done, result = std::move(result)] {
            // If request 1 answers after request 2 was made, newest is 2, so it returns without
            // clearing the waiting flag that now belongs to request 2.
            if (!state->alive || state->newest != request) return;
            // Cleared before done, so that a done which starts another read leaves reading() true.
            state->waiting = false;
            done(result);
        });
    };
    // Counted before the thread exists, so its decrement can't come first.
    ++g_running;
    try {
        std::thread([path, maxBytes, answer]() mutable {
            Result result;
            try {
                result.error = readPhotoFile(path, result.bytes, &result.why, maxBytes);
            } catch (const std::bad_alloc&) {
                // A fresh Result lets go of whatever was read before memory ran out.
                result = Result();
                result.error = kPhotoTooLarge;
            }
            if (result.error != kPhotoOk) result.bytes = QByteArray();
            answer(std::move(result));
            --g_running;
        }).detach();
    } catch (const std::exception&) {  // no thread, or no memory for one
        // No thread will run to lower the count, so it is undone here.
        --g_running;
        Result none;
        none.error = kPhotoUnreadable;
        answer(std::move(none));
    }
}
