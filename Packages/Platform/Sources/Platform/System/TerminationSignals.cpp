#include "Platform/System/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform::TerminationSignals {

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<SignalSafeHook> g_hook{nullptr};
// One flag per handled signal: set on the first delivery.
volatile sig_atomic_t g_seenTerm = 0;
volatile sig_atomic_t g_seenInt = 0;
volatile sig_atomic_t g_seenHup = 0;
// Set once the quit is in its bounded wait: repeats are let go.
volatile sig_atomic_t g_absorbing = 0;

volatile sig_atomic_t* seenFlag(int sig)
{
    switch (sig) {
    case SIGTERM: return &g_seenTerm;
    case SIGINT: return &g_seenInt;
    case SIGHUP: return &g_seenHup;
    default: return nullptr;
    }
}

void handler(int sig)
{
    const int savedErrno = errno;
    volatile sig_atomic_t* seen = seenFlag(sig);
    if (seen && *seen && g_absorbing) {
        errno = savedErrno;
        return;
    }
    if (seen && *seen) {
        // Second signal of the same kind: end now, the way the signal would.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        errno = savedErrno;
        return;
    }
    if (seen)
        *seen = 1;
    if (SignalSafeHook hook = g_hook.load())
        hook(sig);
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

void absorbRepeats()
{
    g_absorbing = 1;
}

void setSignalSafeHook(SignalSafeHook hook)
{
    g_hook.store(hook);
}

void install(std::function<void(int)> onSignal)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        unsigned char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1)
            onSignal(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal the parent chose to ignore (nohup ignores SIGHUP) stays ignored.
        struct sigaction current = {};
        if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &action, nullptr);
    }
}

}  // namespace Platform::TerminationSignals
