// How a run that dies leaves its trace: the fatal-signal crash block, the
// killed-by-signal line, the uncaught-exception block, and the crash test that
// provokes each of them on request.
//
// The signal handlers use only write(2), fsync(2), backtrace and fixed buffers
// prepared at install time: no locks, no allocation, no formatted output.
#include "NebrikShared/Shared/System/LaunchDiagnosticsInternal.h"

#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/System/TerminationSignals.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace NebrikShared {

namespace LaunchDiagnostics {

using namespace detail;

namespace {

constexpr int maxFrames = 128;
constexpr std::size_t alternateStackSize = 524288;

void* frameStorage[maxFrames] = {};
std::atomic<int> crashDepth{0};
alignas(16) char alternateStack[alternateStackSize];

constexpr int fatalSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGSYS};
constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Set while a line that tells of no failure is written: it then reaches the
// terminal only when there is no log file.
volatile sig_atomic_t rawQuiet = 0;

// Raw output: to the log file when it is open, then to standard error.
void rawWrite(const char* data, std::size_t size)
{
    const int fd = logFD.load();
    if (fd >= 0)
        Platform::PrivateFile::writeAll(fd, QByteArrayView(data, qsizetype(size)));
    if (fd < 0 || rawQuiet == 0)
        Platform::PrivateFile::writeAll(STDERR_FILENO, QByteArrayView(data, qsizetype(size)));
}

void rawWrite(const char* text)
{
    rawWrite(text, std::strlen(text));
}

void rawWriteInteger(long long value)
{
    char buffer[24];
    std::size_t position = sizeof(buffer);
    const bool negative = value < 0;
    // Work on the magnitude as unsigned so the smallest value does not overflow.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        buffer[--position] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        buffer[--position] = '-';
    rawWrite(buffer + position, sizeof(buffer) - position);
}

void rawWriteBreadcrumb()
{
    std::size_t length = 0;
    while (length < breadcrumbCapacity && breadcrumbStorage[length] != '\0')
        ++length;
    rawWrite(breadcrumbStorage, length);
}

void syncLog()
{
    const int fd = logFD.load();
    if (fd >= 0)
        ::fsync(fd);
}

// The signal's number on a line of launch-signal, when the program raised it
// itself: a fault the kernel reports (si_code above zero) or its own raise()
// or abort(). The same signal sent by another process is a kill, not a crash.
void recordFatalSignal(int signalNumber, const siginfo_t* info)
{
    const int fd = signalFD.load();
    if (fd < 0 || !info || (info->si_code <= 0 && info->si_pid != ::getpid()))
        return;
    char line[16];
    std::size_t position = sizeof(line);
    line[--position] = '\n';
    unsigned value = unsigned(signalNumber);
    do {
        line[--position] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && position > 0);
    const ssize_t written = ::write(fd, line + position, sizeof(line) - position);
    static_cast<void>(written);
}

void fatalHandler(int signalNumber, siginfo_t* info, void*)
{
    // A second fault while the first report is being written: give up at once.
    if (crashDepth.exchange(1) != 0)
        ::_exit(128 + signalNumber);
    recordFatalSignal(signalNumber, info);
    rawWrite("\n=== NEBRIK CRASH ===\nsignal : ");
    rawWriteInteger(signalNumber);
    rawWrite("\nstage  : ");
    rawWriteBreadcrumb();
    rawWrite("\nthread : ");
    rawWriteInteger(static_cast<long long>(::syscall(SYS_gettid)));
    rawWrite("\nbacktrace:\n");
    const int frames = ::backtrace(frameStorage, maxFrames);
    const int fd = logFD.load();
    if (fd >= 0)
        ::backtrace_symbols_fd(frameStorage, frames, fd);
    ::backtrace_symbols_fd(frameStorage, frames, STDERR_FILENO);
    rawWrite("=== END CRASH ===\n");
    syncLog();
    // The disposition is the default again. The signal stays blocked while its
    // handler runs, so unblock it to end the process by that signal now (the
    // parent and the core dump see the real cause); exit as a last resort.
    ::raise(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signalNumber);
}

void writeKilledBySignal(int signalNumber)
{
    // Being asked to quit is no failure.
    rawQuiet = 1;
    rawWrite("\n--- NEBRIK killed by signal ");
    rawWriteInteger(signalNumber);
    rawWrite(" (external quit, not a crash) at stage: ");
    rawWriteBreadcrumb();
    rawWrite("\n");
    rawQuiet = 0;
    syncLog();
}

// Before the event loop exists (and for SIGQUIT always) a termination signal
// ends the process the default way once the line is written.
void terminationHandler(int signalNumber, siginfo_t*, void*)
{
    writeKilledBySignal(signalNumber);
    ::raise(signalNumber);
}

void installHandler(int signalNumber, void (*handler)(int, siginfo_t*, void*))
{
    struct sigaction action = {};
    action.sa_sigaction = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_SIGINFO;
    ::sigaction(signalNumber, &action, nullptr);
}

[[noreturn]] void terminateHandler()
{
    static std::atomic<bool> entered{false};
    if (!entered.exchange(true)) {
        if (const std::exception_ptr current = std::current_exception()) {
            QString name;
            QString reason = QStringLiteral("nil");
            QString info;
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& error) {
                name = demangledTypeName(typeid(error));
                reason = QString::fromUtf8(error.what());
                info = userInfoDescription(error);
            } catch (...) {
                const std::type_info* type = abi::__cxa_current_exception_type();
                name = type ? demangledTypeName(*type) : QStringLiteral("unknown");
            }
            logFailure(QStringLiteral("=== UNCAUGHT EXCEPTION ==="));
            logFailure(QStringLiteral("name   : ") + name);
            logFailure(QStringLiteral("reason : ") + reason);
            if (!info.isEmpty())
                logFailure(QStringLiteral("info   : ") + info);
            for (const QString& frame : callStackSymbols())
                logFailure(QStringLiteral("  ") + frame);
            logFailure(QStringLiteral("=== END EXCEPTION ==="));
        }
    }
    // Ending the process is left to abort, whose signal the fatal handler reports.
    std::abort();
}

// The fault a bad decoder would cause. The undefined-behaviour checker would
// stop the process at this store with an error status of its own; left out here,
// a sanitized build dies of the signal and leaves the crash block as any other.
[[gnu::noinline]] __attribute__((no_sanitize("null"))) void storeThroughNull()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

volatile bool keepRecursing = true;

[[gnu::noinline]] int recurseForever(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (keepRecursing)
        return recurseForever(depth + 1) + frame[0];
    return frame[0];
}

[[noreturn]] void fatalError(const char* message)
{
    rawWrite("Fatal error: ");
    rawWrite(message);
    rawWrite("\n");
    __builtin_trap();
}

}  // namespace

namespace detail {

std::atomic<int> signalFD{-1};

std::optional<int> takeFatalSignalRecord(const QString& previousRun, const QString& run, bool peek)
{
    const QString path = fatalSignalURL().toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    // The run's id on the first line, the signal on the second.
    const Platform::PrivateFile::ReadResult file =
        Platform::PrivateFile::read(path, Platform::PrivateFile::Links::refuse, Platform::PrivateFile::Owner::thisUser,
                                    4096);
    std::optional<int> signal;
    if (file.status == Platform::PrivateFile::ReadResult::Status::ok) {
        const QList<QByteArray> lines = file.data.split('\n');
        bool number = false;
        const int read = lines.value(1).toInt(&number);
        if (!previousRun.isEmpty() && lines.value(0) == previousRun.toLatin1() && number && read > 0)
            signal = read;
    }
    if (peek)
        return signal;
    // Anything but a regular file in its place (a link, a folder, a FIFO) is
    // moved aside, never followed or opened.
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        const QString aside = Platform::AtomicFile::moveAside(path);
        std::lock_guard guard(state().factsLock);
        state().notes.append(aside.isEmpty()
                                 ? QStringLiteral("launch-signal is no regular file and cannot be moved aside")
                                 : QStringLiteral("launch-signal was no regular file: moved aside to ") +
                                       escapeControlCharacters(aside));
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        std::lock_guard guard(state().factsLock);
        state().notes.append(QStringLiteral("launch-signal cannot be opened (") +
                             QString::fromLocal8Bit(std::strerror(error)) +
                             QStringLiteral("): a crash of this run will read as a kill at the next start"));
    } else {
        // One left by an earlier build may have been made with other bits.
        ::fchmod(fd, 0600);
        Platform::PrivateFile::writeAll(fd, QByteArray(run.toLatin1() + '\n'));
        const int old = signalFD.exchange(fd);
        if (old >= 0)
            ::close(old);
    }
    return signal;
}

void installCrashHandlers()
{
    std::memset(breadcrumbStorage, 0, breadcrumbCapacity);
    std::memset(frameStorage, 0, sizeof(frameStorage));
    crashDepth.store(0);
    breadcrumb(QStringLiteral("begin"));

    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // backtrace loads its unwinder on first use, which is not safe inside a
    // signal handler: use it once now.
    ::backtrace(frameStorage, maxFrames);
    std::memset(frameStorage, 0, sizeof(frameStorage));

    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = alternateStackSize;
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);

    for (int signalNumber : fatalSignals)
        installHandler(signalNumber, fatalHandler);
    for (int signalNumber : terminationSignals) {
        // Leave a signal the parent ignores (nohup) or one already handled
        // (the orderly quit of the event loop) as it is.
        struct sigaction current = {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        installHandler(signalNumber, terminationHandler);
    }
    // Once the event loop takes SIGTERM, SIGINT and SIGHUP over for an orderly
    // quit, it still writes the killed-by-signal line first.
    Platform::TerminationSignals::setSignalSafeHook(writeKilledBySignal);
}

void installExceptionHandler()
{
    std::set_terminate(terminateHandler);
}

}  // namespace detail

void runCrashTestIfRequested()
{
    if (!qEnvironmentVariableIsSet("NEBRIK_CRASH_TEST"))
        return;
    const QString mode = qEnvironmentVariable("NEBRIK_CRASH_TEST");
    // Those wait for their picture.
    if (mode == QLatin1String("decode") || mode == QLatin1String("decode-overflow"))
        return;
    log(QStringLiteral("NEBRIK_CRASH_TEST=") + escapeControlCharacters(mode) +
        QStringLiteral(" \u2014 crashing on purpose"));
    breadcrumb(QStringLiteral("crash test: ") + escapeControlCharacters(mode));
    if (mode == QLatin1String("segv")) {
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
        return;
    }
    if (mode == QLatin1String("abort"))
        std::abort();
    if (mode == QLatin1String("overflow")) {
        recurseForever(0);
        return;
    }
    if (mode == QLatin1String("exception"))
        throw std::runtime_error("crash test");
    if (mode == QLatin1String("fatal"))
        fatalError("crash test");
    log(QStringLiteral("unknown NEBRIK_CRASH_TEST mode: ") + escapeControlCharacters(mode));
}

void runDecodeCrashTestIfRequested(const QByteArray& encoded)
{
    // Only where the tests run the program, and only in these two modes: every
    // other run returns here, before looking at the picture's bytes.
    enum class DecodeCrash { none, storeThroughNull, overflow };
    static const DecodeCrash crash = [] {
        if (qEnvironmentVariable("NEBRIK_TEST_MODE") != QLatin1String("1"))
            return DecodeCrash::none;
        const QString mode = qEnvironmentVariable("NEBRIK_CRASH_TEST");
        if (mode == QLatin1String("decode"))
            return DecodeCrash::storeThroughNull;
        if (mode == QLatin1String("decode-overflow"))
            return DecodeCrash::overflow;
        return DecodeCrash::none;
    }();
    if (crash == DecodeCrash::none || !encoded.contains(decodeCrashMarker))
        return;
    if (crash == DecodeCrash::storeThroughNull)
        storeThroughNull();
    else
        recurseForever(0);
}

}  // namespace LaunchDiagnostics

}  // namespace NebrikShared
