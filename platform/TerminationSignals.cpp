/*
 * Turns SIGTERM and SIGINT into a call made from the event loop: the handler's byte crosses a
 * socket pair, a QSocketNotifier wakes the loop, and its slot restores the default actions and
 * then calls quit. The pair is set up once and stays open as long as the process runs.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

// The handler only writes the signal's number down this pipe; the main
// thread reads it in its event loop, where anything may be done.
int s_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signal) {
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &number, 1);
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void quitOnTerminationSignals(std::function<void()> quit) {
    // Once the pair exists a further call returns here, so the first quit stays in force.
    if (s_pipe[0] >= 0 || !QCoreApplication::instance()) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, quit = std::move(quit)] {
        char number = 0;
        [[maybe_unused]] const ssize_t read = ::read(s_pipe[0], &number, 1);
        notifier->setEnabled(false);
        // Restored before quit runs, so a second signal can still end a quit that hangs.
        handle(SIGTERM, SIG_DFL);
        handle(SIGINT, SIG_DFL);
        if (quit) quit();
    });
    // Installed last, so both ends exist before the handler can write.
    handle(SIGTERM, onTerminationSignal);
    handle(SIGINT, onTerminationSignal);
}

}  // namespace velmora
