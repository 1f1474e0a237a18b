#pragma once
#include <memory>
#include <string>

class QLockFile;

// A running instance's claim on its working document. The first instance
// works on "<folder>/<stem>.lkdb"; while that one is locked by a live
// process, a second instance takes "<stem>-2.lkdb", and so on, so no instance
// ever deletes or shares another's document. The lock goes with the object;
// a crashed instance's lock is taken over.
class WorkingDocumentLock {
public:
    // Null when no candidate could be locked.
    static std::unique_ptr<WorkingDocumentLock> acquire(const std::string& folder, const std::string& stem);
    // Whether acquire() may give some instance a document of this file name.
    static bool isDocumentName(const std::string& fileName, const std::string& stem);
    ~WorkingDocumentLock();

    // The working document this instance owns.
    const std::string& path() const { return m_path; }
    // "" for the first instance, "-N" for the others: the same suffix names
    // the instance's other private documents.
    const std::string& suffix() const { return m_suffix; }

private:
    WorkingDocumentLock(std::unique_ptr<QLockFile> lock, std::string path, std::string suffix);

    std::unique_ptr<QLockFile> m_lock;
    std::string m_path;
    std::string m_suffix;
};
