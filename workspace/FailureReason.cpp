/*
 * Sorts exceptions by their dynamic type into those that mean memory ran out and the others, and
 * words them for the user. Both functions share the test for a thread that could not start.
 */
#include "FailureReason.h"

#include <opencv2/core.hpp>

#include <new>
#include <system_error>

namespace {

// A thread whose stack cannot be mapped fails to start with EAGAIN.
bool isThreadStartFailure(const std::system_error& e) {
    return e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory;
}

}  // namespace

bool isShortOfMemory(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return true;
    if (const auto* cv = dynamic_cast<const cv::Exception*>(&e))
        return cv->code == cv::Error::StsNoMem;
    if (const auto* system = dynamic_cast<const std::system_error*>(&e))
        return isThreadStartFailure(*system);
    return false;
}

QString failureReason(const std::exception& e) {
    if (const auto* cv = dynamic_cast<const cv::Exception*>(&e)) {
        // The err field holds only the message, while what() adds more around it. "Failed to
        // allocate 100 bytes" becomes "Not enough memory (failed to allocate 100 bytes)."
        QString said = QString::fromStdString(cv->err);
        if (!said.isEmpty())
            said[0] = said[0].toLower();
        if (cv->code == cv::Error::StsNoMem)
            return said.isEmpty() ? QStringLiteral("Not enough memory.")
                                  : QStringLiteral("Not enough memory (%1).").arg(said);
        return said.isEmpty() ? QString::fromUtf8(cv->what()) : said;
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        // Other system errors, such as a missing file, fall through to their own what() at the
        // end.
        if (isThreadStartFailure(*system))
            return QStringLiteral("Not enough memory for a thread (%1).")
                .arg(QString::fromStdString(system->code().message()));
    }
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QStringLiteral("Not enough memory.");
    return QString::fromUtf8(e.what());
}
