#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Reads a user's file on a thread of its own and answers on the main thread,
// so that the window never waits on the file: not on a slow disk, not on a
// network mount gone away. A pipe, a device or a socket is never opened (see
// readPhotoFile). The newest read wins: an older one is left to end by
// itself and its answer is dropped. Nothing waits for a read, not even the
// reader's end: a read stuck in the system is left behind, and ends with the
// process. Used from the main thread.
class UserFileReader {
public:
    struct Result {
        int error = 0;   // a PhotoImportError: kPhotoOk, or why the file was not read
        QString why;     // for kPhotoNotPlainFile, which file and what it is
        QByteArray bytes;
    };
    using Done = std::function<void(const Result&)>;

    UserFileReader();
    UserFileReader(const UserFileReader&) = delete;
    UserFileReader& operator=(const UserFileReader&) = delete;
    // Drops every answer still to come, without waiting.
    ~UserFileReader();

    // Reads path, or its first maxBytes when given; done runs on the main
    // thread with what was found, unless a newer read or stop() came first.
    void read(const QString& path, Done done, qint64 maxBytes = -1);
    // The read asked for last is no longer wanted.
    void stop();
    // A read was asked for and has not answered yet.
    bool reading() const;

    // Reads whose threads have not ended yet, those left behind included.
    static int running();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
