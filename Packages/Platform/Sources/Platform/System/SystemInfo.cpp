#include "Platform/System/SystemInfo.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <ctime>
#include <sys/utsname.h>
#include <unistd.h>

namespace Platform::SystemInfo {

namespace {

QByteArray readSmallFile(const QString& path, qint64 limit = 65536)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

// One value of an os-release file, with the shell quoting that file allows.
QString unquote(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        value = value.mid(1, value.size() - 2);
        if (quote == '"') {
            QByteArray out;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                out.append(value[i]);
            }
            value = out;
        }
    }
    return QString::fromUtf8(value);
}

}  // namespace

QString prettyNameFromOsRelease(const QByteArray& osRelease)
{
    for (const QByteArray& line : osRelease.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("PRETTY_NAME="))
            return unquote(trimmed.mid(int(sizeof("PRETTY_NAME=") - 1)));
    }
    return {};
}

OperatingSystemVersion versionFromOsRelease(const QByteArray& osRelease)
{
    OperatingSystemVersion version;
    for (const QByteArray& line : osRelease.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith("VERSION_ID="))
            continue;
        const QStringList parts = unquote(trimmed.mid(int(sizeof("VERSION_ID=") - 1))).split(QLatin1Char('.'));
        int* const fields[] = {&version.major, &version.minor, &version.patch};
        for (qsizetype i = 0; i < parts.size() && i < 3; ++i) {
            bool ok = false;
            const int value = parts[i].toInt(&ok);
            *fields[i] = ok && value >= 0 ? value : 0;
        }
        break;
    }
    return version;
}

OperatingSystemVersion operatingSystemVersion()
{
    QByteArray osRelease = readSmallFile(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = readSmallFile(QStringLiteral("/usr/lib/os-release"));
    return versionFromOsRelease(osRelease);
}

QString operatingSystemDescription()
{
    QByteArray osRelease = readSmallFile(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = readSmallFile(QStringLiteral("/usr/lib/os-release"));
    QString name = prettyNameFromOsRelease(osRelease);
    if (name.isEmpty())
        name = QStringLiteral("?");
    utsname uts{};
    const QString kernel = ::uname(&uts) == 0
                               ? QString::fromUtf8(uts.sysname) + QLatin1Char(' ') + QString::fromUtf8(uts.release)
                               : QStringLiteral("?");
    return name + QStringLiteral(" (") + kernel + QLatin1Char(')');
}

QString readKernelValue(const QString& path)
{
    QByteArray bytes = readSmallFile(path, 4096);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const qsizetype newline = bytes.indexOf('\n');
    if (newline >= 0)
        bytes.truncate(newline);
    bytes = bytes.trimmed();
    if (bytes.isEmpty())
        return QStringLiteral("?");
    return QString::fromUtf8(bytes);
}

QString hardwareModel()
{
    return readKernelValue(QStringLiteral("/sys/class/dmi/id/product_name"));
}

QString codeArchitecture()
{
#if defined(__x86_64__)
    return QStringLiteral("x86_64");
#elif defined(__aarch64__)
    return QStringLiteral("arm64");
#elif defined(__i386__)
    return QStringLiteral("i386");
#elif defined(__arm__)
    return QStringLiteral("arm");
#elif defined(__riscv) && __riscv_xlen == 64
    return QStringLiteral("riscv64");
#elif defined(__powerpc64__)
    return QStringLiteral("ppc64");
#else
    utsname uts{};
    return ::uname(&uts) == 0 ? QString::fromUtf8(uts.machine) : QStringLiteral("?");
#endif
}

int processorCount()
{
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 && n < INT_MAX ? int(n) : 0;
}

qint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * qint64(pageSize);
}

double processStartDelay()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot. The
    // command name (field 2) may hold blanks and parentheses, so count from the
    // last closing parenthesis.
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/self/stat"));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // After the parenthesis come fields 3, 4, ...: field 22 is at index 19.
    if (fields.size() < 20)
        return 0;
    bool ok = false;
    const qulonglong ticks = fields[19].toULongLong(&ok);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return 0;
    const double started = double(ticks) / double(ticksPerSecond);
    const double delay = double(now.tv_sec) + double(now.tv_nsec) / 1e9 - started;
    return delay > 0 ? delay : 0;
}

QString executablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString sandboxKind()
{
    if (!qEnvironmentVariableIsEmpty("FLATPAK_ID") || QFileInfo::exists(QStringLiteral("/.flatpak-info")))
        return QStringLiteral("flatpak");
    if (!qEnvironmentVariableIsEmpty("SNAP") && !qEnvironmentVariableIsEmpty("SNAP_NAME"))
        return QStringLiteral("snap");
    return {};
}

}  // namespace Platform::SystemInfo
