/*
 * Gives a process its own document path by trying numbered lock files in turn until one can be
 * taken. acquire() and isDocumentName() build names from the same suffixes and the same limit, so
 * both must change together.
 */
#include "WorkingDocumentLock.h"

#include <QLockFile>
#include <QString>

namespace {

constexpr int kMaxInstances = 64;

// "" for the first instance, "-N" for the Nth.
std::string instanceSuffix(int n) { return n == 1 ? std::string() : "-" + std::to_string(n); }

}  // namespace

std::unique_ptr<WorkingDocumentLock> WorkingDocumentLock::acquire(const std::string& folder,
                                                                  const std::string& stem) {
    for (int n = 1; n <= kMaxInstances; ++n) {
        const std::string suffix = instanceSuffix(n);
        const std::string path = folder + "/" + stem + suffix + ".lkdb";
        auto lock = std::make_unique<QLockFile>(QString::fromStdString(path + ".lock"));
        // Held for the whole run: never stale by age, only when its process
        // is gone.
        lock->setStaleLockTime(0);
        // A timeout of 0 fails at once on a taken lock, and the loop moves on: n = 2 tries
        // stem-2.lkdb through stem-2.lkdb.lock.
        if (lock->tryLock(0))
            return std::unique_ptr<WorkingDocumentLock>(new WorkingDocumentLock(std::move(lock), path, suffix));
    }
    return nullptr;
}

bool WorkingDocumentLock::isDocumentName(const std::string& fileName, const std::string& stem) {
    for (int n = 1; n <= kMaxInstances; ++n)
        if (fileName == stem + instanceSuffix(n) + ".lkdb") return true;
    return false;
}

WorkingDocumentLock::WorkingDocumentLock(std::unique_ptr<QLockFile> lock, std::string path, std::string suffix)
    : m_lock(std::move(lock)), m_path(std::move(path)), m_suffix(std::move(suffix)) {}

// Defined here, where QLockFile is a complete type, as the unique_ptr needs to delete it; that
// deletion releases the lock.
WorkingDocumentLock::~WorkingDocumentLock() = default;
