/*
 * Counts Qt's warnings per thread: one handler for the whole process adds to the counter its
 * thread points at and passes other messages to the handler it replaced.
 */
#include "DecoderWarnings.h"

#include <QtGlobal>

#include <mutex>

namespace {

thread_local int* t_decoderWarnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void collectDecoderWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (t_decoderWarnings && (type == QtWarningMsg || type == QtCriticalMsg)) {
        ++*t_decoderWarnings;
        return;
    }
    if (g_previousHandler) g_previousHandler(type, context, text);
}

}  // namespace

DecoderWarnings::DecoderWarnings() {
    static std::once_flag once;
    std::call_once(once, [] { g_previousHandler = qInstallMessageHandler(collectDecoderWarnings); });
    // Objects may nest: the inner one counts alone until its destructor restores this pointer.
    m_previous = t_decoderWarnings;
    t_decoderWarnings = &m_count;
}

DecoderWarnings::~DecoderWarnings() { t_decoderWarnings = m_previous; }
