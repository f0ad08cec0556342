// The launch log file: its folder, rotation, the line format and the one
// writing path with the per-run byte budget.
#include "NebrikShared/Shared/System/LaunchDiagnosticsInternal.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/PrivateFile.h"
#include "Platform/Files/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <typeinfo>
#include <unistd.h>

namespace NebrikShared {

namespace LaunchDiagnostics {

namespace detail {

std::atomic<int> logFD{-1};
std::atomic<double> beganAt{0};
char breadcrumbStorage[breadcrumbCapacity] = {};

State& state()
{
    static State* s = new State;
    return *s;
}

Platform::Scheduler& clock()
{
    return Platform::Scheduler::shared();
}

double uptime()
{
    return clock().uptime();
}

void write(const QByteArray& text, Terminal terminal)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    const int fd = logFD.load();
    bool filed = false;
    if (fd >= 0 && s.sessionBytes < sessionByteBudget) {
        s.sessionBytes += text.size();
        Platform::PrivateFile::writeAll(fd, text);
        filed = true;
        // The line that crosses the budget is written whole, then the marker, once.
        if (s.sessionBytes >= sessionByteBudget)
            Platform::PrivateFile::writeAll(fd, QByteArrayView(budgetMarker, sizeof(budgetMarker) - 1));
    }
    // A person who started the program from a terminal sees only what went
    // wrong; the file keeps everything.
    if (!filed || terminal == Terminal::always)
        Platform::PrivateFile::writeAll(STDERR_FILENO, text);
}

void write(const QString& text, Terminal terminal)
{
    write(text.toUtf8(), terminal);
}

void prepareLogFile()
{
    const QString folder = directory().toLocalFile();
    if (folder.isEmpty()) {
        const QString why = Platform::StandardFolders::stateHome().isEmpty()
                                ? QStringLiteral("there is no usable home (HOME and XDG_STATE_HOME are unset or "
                                                 "not absolute paths)")
                                : QStringLiteral("the log folder below ") +
                                      escapeControlCharacters(Platform::StandardFolders::stateHome()) +
                                      QStringLiteral(" could not be made or belongs to another user");
        log(QStringLiteral("launch log unavailable: ") + why +
            QStringLiteral("; no log files are written, lines go to standard error only"));
        return;
    }
    const Platform::PrivateFile::LogFile file =
        Platform::PrivateFile::openLog(logURL().toLocalFile(), rotatedLogURL().toLocalFile(), rotationThreshold);
    logFD.store(file.fd);
    if (file.fd < 0)
        log(QStringLiteral("launch log unavailable: cannot open ") + escapeControlCharacters(logURL().toLocalFile()) +
            QStringLiteral(": ") + escapeControlCharacters(file.error) +
            QStringLiteral("; lines go to standard error only"));
    if (!file.movedAside.isEmpty()) {
        State& s = state();
        std::lock_guard guard(s.factsLock);
        s.notes << QStringLiteral("launch.log was no regular file of this user; moved aside to ") +
                       escapeControlCharacters(file.movedAside);
    }
}

QString demangledTypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type.name());
}

QString userInfoDescription(const std::exception& error)
{
    const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&error);
    if (!fsError)
        return {};
    QStringList entries;
    if (!fsError->path1().empty())
        entries << QStringLiteral("\"path1\": \"") +
                       escapeControlCharacters(QString::fromStdString(fsError->path1().string())) + QLatin1Char('"');
    if (!fsError->path2().empty())
        entries << QStringLiteral("\"path2\": \"") +
                       escapeControlCharacters(QString::fromStdString(fsError->path2().string())) + QLatin1Char('"');
    return entries.isEmpty() ? QString() : QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringList callStackSymbols()
{
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    QStringList lines;
    std::unique_ptr<char*, void (*)(void*)> symbols(::backtrace_symbols(frames, count), std::free);
    for (int i = 0; symbols && i < count; ++i)
        lines << QString::fromUtf8(symbols.get()[i]);
    return lines;
}

}  // namespace detail

using namespace detail;

QUrl directory()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    if (!s.directory)
        s.directory = Platform::StandardFolders::logs(BuildTarget::current().bundleIdentifier());
    return s.directory->isEmpty() ? QUrl() : QUrl::fromLocalFile(*s.directory);
}

namespace {
// A file of the log folder; empty without a folder.
QUrl inDirectory(const QString& name)
{
    const QString folder = directory().toLocalFile();
    return folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
}
}  // namespace

QUrl logURL()
{
    return inDirectory(QStringLiteral("launch.log"));
}

QUrl rotatedLogURL()
{
    return inDirectory(QStringLiteral("launch.log.1"));
}

QUrl stateURL()
{
    return inDirectory(QStringLiteral("launch-state.json"));
}

QUrl fatalSignalURL()
{
    return inDirectory(QStringLiteral("launch-signal"));
}

QString fixed(double value, int decimals, int width)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    const QString text =
        result.ec == std::errc() ? QString::fromLatin1(buffer, int(result.ptr - buffer)) : QStringLiteral("?");
    return width > 0 ? text.rightJustified(width, QLatin1Char(' ')) : text;
}

QString formatLine(const QDateTime& wallClock, double elapsedMilliseconds, const QString& message)
{
    return wallClock.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" [+") +
           fixed(elapsedMilliseconds, 1, 7) + QStringLiteral("ms] ") + message + QLatin1Char('\n');
}

namespace {

void logLine(const QString& message, Terminal terminal)
{
    const double elapsed = (clock().uptime() - beganAt.load()) * 1000.0;
    write(formatLine(clock().now(), elapsed, message), terminal);
}

}  // namespace

void detail::logFailure(const QString& message)
{
    logLine(message, Terminal::always);
}

void log(const QString& message)
{
    logLine(message, Terminal::whenNoFile);
}

void log(const QString& tag, const QString& message)
{
    log(QLatin1Char('[') + tag + QStringLiteral("] ") + message);
}

QString describe(const std::exception& error)
{
    const QString type = demangledTypeName(typeid(error));
    QString domain = type;
    qint64 code = 0;
    if (const auto* systemError = dynamic_cast<const std::system_error*>(&error)) {
        domain = QString::fromUtf8(systemError->code().category().name());
        code = systemError->code().value();
    }
    QString text = type + QStringLiteral(": ") + escapeControlCharacters(QString::fromUtf8(error.what())) +
                   QStringLiteral(" [domain=") + domain + QStringLiteral(" code=") + QString::number(code) +
                   QLatin1Char(']');
    const QString info = userInfoDescription(error);
    if (!info.isEmpty())
        text += QStringLiteral(" userInfo=") + info;
    return text;
}

QString describeCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return QStringLiteral("no exception");
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return describe(error);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        const QString name = type ? demangledTypeName(*type) : QStringLiteral("unknown");
        return name + QStringLiteral(": (not a std::exception) [domain=") + name + QStringLiteral(" code=0]");
    }
}

}  // namespace LaunchDiagnostics

}  // namespace NebrikShared
