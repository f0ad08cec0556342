// The launch log file: its folder, rotation, the line format and the one
// writing path with the per-run byte budget.
#include "NebrikShared/Shared/System/LaunchDiagnosticsInternal.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/Scheduler.h"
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

double uptime()
{
    return Platform::Scheduler::shared().uptime();
}

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= std::size_t(n);
    }
}

void write(const QByteArray& text)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    const int fd = logFD.load();
    if (fd >= 0 && s.sessionBytes < sessionByteBudget) {
        s.sessionBytes += text.size();
        writeAll(fd, text.constData(), std::size_t(text.size()));
        // The line that crosses the budget is written whole, then the marker, once.
        if (s.sessionBytes >= sessionByteBudget)
            writeAll(fd, budgetMarker, sizeof(budgetMarker) - 1);
    }
    writeAll(STDERR_FILENO, text.constData(), std::size_t(text.size()));
}

void write(const QString& text)
{
    write(text.toUtf8());
}

void prepareLogFile()
{
    const QString folder = directory().toLocalFile();
    Platform::StandardFolders::ensurePrivateFolder(folder);
    const QByteArray logPath = QFile::encodeName(logURL().toLocalFile());
    const QByteArray rotatedPath = QFile::encodeName(rotatedLogURL().toLocalFile());
    struct stat info = {};
    if (::stat(logPath.constData(), &info) == 0 && info.st_size > rotationThreshold) {
        ::unlink(rotatedPath.constData());
        if (::rename(logPath.constData(), rotatedPath.constData()) == 0)
            ::chmod(rotatedPath.constData(), 0600);
    }
    // The log holds environment values and paths: readable by its owner only.
    const int fd = ::open(logPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::fchmod(fd, 0600);
    logFD.store(fd);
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
        entries << QStringLiteral("\"path1\": \"") + QString::fromStdString(fsError->path1().string()) +
                       QLatin1Char('"');
    if (!fsError->path2().empty())
        entries << QStringLiteral("\"path2\": \"") + QString::fromStdString(fsError->path2().string()) +
                       QLatin1Char('"');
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
    return QUrl::fromLocalFile(*s.directory);
}

QUrl logURL()
{
    return QUrl::fromLocalFile(directory().toLocalFile() + QStringLiteral("/launch.log"));
}

QUrl rotatedLogURL()
{
    return QUrl::fromLocalFile(directory().toLocalFile() + QStringLiteral("/launch.log.1"));
}

QUrl stateURL()
{
    return QUrl::fromLocalFile(directory().toLocalFile() + QStringLiteral("/launch-state.json"));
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

void log(const QString& message)
{
    const Platform::Scheduler& clock = Platform::Scheduler::shared();
    const double elapsed = (clock.uptime() - beganAt.load()) * 1000.0;
    write(formatLine(clock.now(), elapsed, message));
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
    QString text = type + QStringLiteral(": ") + QString::fromUtf8(error.what()) + QStringLiteral(" [domain=") +
                   domain + QStringLiteral(" code=") + QString::number(code) + QLatin1Char(']');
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
