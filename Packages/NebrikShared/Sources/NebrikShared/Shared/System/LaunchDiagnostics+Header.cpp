// The header that opens each run's section of the launch log, and the
// environment inventory logged once launching has finished.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/ByteCount.h"
#include "NebrikShared/Shared/System/LaunchDiagnosticsInternal.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "NebrikShared/Shared/System/SystemPermissions.h"

#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"
#include "Platform/System/RunningApplication.h"
#include "Platform/System/SessionAccess.h"
#include "Platform/System/SystemInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStorageInfo>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace NebrikShared {

namespace LaunchDiagnostics::detail {

namespace {

// Bumped by every fresh run (tests begin many), so that the main-thread tail of
// an older run's inventory does not write into a newer run's section.
std::atomic<int> inventoryGeneration{0};

QString label(const char* name)
{
    return QString::fromLatin1(name).leftJustified(11, QLatin1Char(' ')) + QStringLiteral(": ");
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The control characters and backslashes escaped first, then the quotes.
QString quoted(const QString& text)
{
    QString out = escapeControlCharacters(text);
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The NEBRIK_* variables as ["NAME": "value", ...], sorted by name.
QString nebrikVariables()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList names;
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("NEBRIK_")))
            names << name;
    if (names.isEmpty())
        return QStringLiteral("no NEBRIK_* variables");
    std::sort(names.begin(), names.end());
    QStringList pairs;
    for (const QString& name : names)
        pairs << quoted(name) + QStringLiteral(": ") + quoted(environment.value(name));
    return QLatin1Char('[') + pairs.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Other processes of this user running the same program.
QString otherRunningInstances()
{
    if (!Platform::MainBundle::identifier())
        return QStringLiteral("unknown");
    const QString executable = Platform::SystemInfo::executablePath();
    if (executable.isEmpty())
        return QStringLiteral("unknown");
    QStringList others;
    const QList<Platform::RunningApplication> instances =
        Platform::RunningApplication::instancesOfExecutable(QFileInfo(executable).fileName());
    for (const Platform::RunningApplication& app : instances) {
        if (app.processIdentifier == qint64(::getpid()))
            continue;
        others << QStringLiteral("pid=") + QString::number(app.processIdentifier) + QStringLiteral(" path=") +
                      escapeControlCharacters(app.executablePath.value_or(QStringLiteral("?")));
    }
    return others.isEmpty() ? QStringLiteral("none") : others.join(QStringLiteral("; "));
}

void writePreviousSession(const std::optional<SessionState>& previous, const QString& version, const QString& build)
{
    if (!previous) {
        State& s = state();
        std::optional<QString> unreadable;
        {
            std::lock_guard guard(s.factsLock);
            unreadable = s.unreadableState;
        }
        if (unreadable)
            log(label("lastSession") + QStringLiteral("unknown: launch-state.json is unreadable (") + *unreadable +
                QLatin1Char(')'));
        else
            log(label("lastSession") + QStringLiteral("none (first run with diagnostics, or logs were cleared)"));
        return;
    }
    // The record comes from a file: its texts are shown escaped.
    const QString stage = escapeControlCharacters(previous->stage);
    if (previous->version == version && previous->build == build)
        log(label("upgrade") + QStringLiteral("none (same version as last run)"));
    else
        log(label("UPGRADE") + escapeControlCharacters(previous->version) + QStringLiteral(" (build ") +
            escapeControlCharacters(previous->build) + QStringLiteral(") -> ") + version + QStringLiteral(" (build ") +
            build + QLatin1Char(')'));
    log(label("lastSession") + QStringLiteral("phase=") + toRaw(previous->phase) + QStringLiteral(" stage=") + stage +
        QStringLiteral(" startedAt=") + Platform::Json::iso8601(previous->startedAt) + QStringLiteral(" updatedAt=") +
        Platform::Json::iso8601(previous->updatedAt));
    switch (previous->phase) {
    case SessionState::Phase::launching:
        log(label("CRITICAL") + QStringLiteral("the previous LAUNCH never completed \u2014 it died during stage '") +
            stage + QLatin1Char('\''));
        break;
    case SessionState::Phase::running:
        log(label("NOTE") + QStringLiteral("the previous session never ran applicationWillTerminate (crash, force "
                                           "quit, or killall) \u2014 see the previous session's tail above"));
        break;
    case SessionState::Phase::exited: break;
    }
}

// A scale factor in its shortest decimal form, always with a fraction: 2.0, 1.25.
QString shortestDecimal(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    QString text =
        result.ec == std::errc() ? QString::fromLatin1(buffer, int(result.ptr - buffer)) : QStringLiteral("?");
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && text.at(text.size() - 1).isDigit())
        text += QStringLiteral(".0");
    return text;
}

QString byteCount(qint64 bytes)
{
    return ByteCount::format(bytes);
}

void logBackgroundInventory()
{
    // The family's clipboard application keeps its data here, whatever product runs.
    const QString supportDir = Platform::StandardFolders::dataHome() + QStringLiteral("/app.nebrik.Nebrik");
    log(QStringLiteral("env"), QStringLiteral("buildTarget = ") + BuildTarget::current().name());
    log(QStringLiteral("env"), QStringLiteral("sandboxed = ") + flag(!Platform::SystemInfo::sandboxKind().isEmpty()));
    log(QStringLiteral("env"), QStringLiteral("supportDir = ") + escapeControlCharacters(supportDir));
    for (const char* name : {"Nebrik.sqlite", "Nebrik.sqlite-wal", "Nebrik.sqlite-shm"}) {
        const QFileInfo file(supportDir + QLatin1Char('/') + QLatin1String(name));
        log(QStringLiteral("env"), QLatin1String(name) + QStringLiteral(" = ") +
                                       (file.exists() ? byteCount(file.size()) : QStringLiteral("missing")));
    }
    for (const char* name : {"thumbs", "attachments"}) {
        const QDir folder(supportDir + QLatin1Char('/') + QLatin1String(name));
        const bool listable = folder.exists() && folder.isReadable();
        const QString count =
            listable
                ? QString::number(
                      folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size()) +
                      QStringLiteral(" entries")
                : QStringLiteral("missing");
        log(QStringLiteral("env"), QLatin1String(name) + QStringLiteral("/ = ") + count);
    }
    const QStorageInfo home(QDir::homePath());
    if (home.isValid() && home.isReady() && home.bytesAvailable() >= 0)
        log(QStringLiteral("env"), QStringLiteral("freeDisk = ") + byteCount(home.bytesAvailable()));
    log(QStringLiteral("env"),
        QStringLiteral("localizationTable = ") + LocalizationManager::shared().diagnosticDescription());
    const std::optional<int> bookmarks = SecurityScopedFileAccess::storedCount();
    log(QStringLiteral("env"),
        QStringLiteral("fileBookmarks = ") + (bookmarks ? QString::number(*bookmarks) : QStringLiteral("n/a")));
}

void logMainThreadInventory()
{
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The session decides (SystemPermissions): a native X11 session lets every
    // client read input and the screen, XWayland keeps other programs' keys and
    // screen contents out of reach; without X nothing applies.
    const Platform::SessionAccess::Session session = Platform::SessionAccess::current();
    const QString keys =
        session == Platform::SessionAccess::Session::none
            ? QStringLiteral("n/a")
            : (SystemPermission::isGranted(NebrikSystemPermission::accessibility) ? QStringLiteral("true")
                                                                                  : QStringLiteral("false"));
    const QString screen =
        session == Platform::SessionAccess::Session::none
            ? QStringLiteral("n/a")
            : (SystemPermission::isGranted(NebrikSystemPermission::screenRecording) ? QStringLiteral("true")
                                                                                    : QStringLiteral("false"));
    log(QStringLiteral("env"), QStringLiteral("accessibilityTrusted = ") + keys);
    log(QStringLiteral("env"), QStringLiteral("screenRecordingGranted = ") + screen);
    QStringList screens;
    if (gui) {
        for (const QScreen* screen : QGuiApplication::screens())
            screens << QString::number(screen->geometry().width()) + QLatin1Char('x') +
                           QString::number(screen->geometry().height()) + QLatin1Char('@') +
                           shortestDecimal(screen->devicePixelRatio()) + QLatin1Char('x');
    }
    log(QStringLiteral("env"), QStringLiteral("screens = ") + screens.join(QStringLiteral(", ")));
}

void inventoryFinished()
{
    State& s = state();
    {
        std::lock_guard guard(s.factsLock);
        --s.inventoriesRunning;
    }
    s.inventoryDone.notify_all();
}

}  // namespace

void writeHeader()
{
    const QString version = Platform::MainBundle::shortVersion().value_or(QStringLiteral("?"));
    const QString build = Platform::MainBundle::buildNumber().value_or(QStringLiteral("?"));
    const QString executable = Platform::SystemInfo::executablePath();
    ++inventoryGeneration;

    write(QByteArray("\n"));
    write(QByteArray(78, '=') + '\n');
    log(QStringLiteral("Nebrik launch \u2014 ") + Platform::Json::iso8601(clock().now()));
    write(QByteArray(78, '-') + '\n');
    log(label("app") + BuildTarget::current().displayName() + QLatin1Char(' ') + version + QStringLiteral(" (build ") +
        build + QLatin1Char(')'));
    log(label("bundleID") + Platform::MainBundle::identifier().value_or(QStringLiteral("nil")));
    // The folder the program was started from stands for the bundle.
    log(label("bundlePath") +
        (executable.isEmpty() ? QStringLiteral("?") : escapeControlCharacters(QFileInfo(executable).absolutePath())));
    log(label("executable") + (executable.isEmpty() ? QStringLiteral("nil") : escapeControlCharacters(executable)));
    log(label("pid") + QString::number(::getpid()) + QStringLiteral("  uid=") + QString::number(::getuid()) +
        QStringLiteral("  euid=") + QString::number(::geteuid()));
    log(label("arch") + Platform::SystemInfo::codeArchitecture() + QStringLiteral("  rosetta=n/a"));
    log(label("os") + Platform::SystemInfo::operatingSystemDescription());
    log(label("hardware") + Platform::SystemInfo::hardwareModel() + QStringLiteral("  cpus=") +
        QString::number(Platform::SystemInfo::processorCount()) + QStringLiteral("  ram=") +
        QString::number(Platform::SystemInfo::physicalMemoryBytes() / 1048576) + QStringLiteral("MB"));
    const QLocale locale = QLocale::system();
    log(label("locale") + escapeControlCharacters(locale.name()) + QStringLiteral("  preferred=") +
        escapeControlCharacters(locale.uiLanguages().mid(0, 3).join(QLatin1Char(','))));
    log(label("launchDelay") + fixed(Platform::SystemInfo::processStartDelay() * 1000.0, 1) +
        QStringLiteral("ms from process start to begin()"));
    writePreviousSession(previousSession(), version, build);
    log(label("failedRuns") + QString::number(consecutiveFailedLaunches()) +
        QStringLiteral(" consecutive launches never finished"));
    log(label("safeMode") + flag(isSafeMode()));
    // Nothing on Linux moves or flags a downloaded program the way these lines report.
    log(label("translocated") + QStringLiteral("n/a"));
    log(label("quarantine") + QStringLiteral("n/a"));
    log(label("sandboxed") + flag(!Platform::SystemInfo::sandboxKind().isEmpty()));
    log(label("env") + nebrikVariables());
    log(label("otherInstances") + otherRunningInstances());
    QStringList notes;
    {
        State& s = state();
        std::lock_guard guard(s.factsLock);
        notes = s.notes;
    }
    for (const QString& note : notes)
        log(label("NOTE") + note);
    write(QByteArray(78, '-') + '\n');
}

void startEnvironmentInventory()
{
    // A process that ends while the inventory still writes would tear down what it
    // uses under it: the exit waits a little for it.
    static const bool waitsAtExit = [] {
        std::atexit([] { waitForInventory(2000); });
        return true;
    }();
    (void)waitsAtExit;
    State& s = state();
    {
        std::lock_guard guard(s.factsLock);
        ++s.inventoriesRunning;
    }
    const int generation = inventoryGeneration.load();
    try {
        std::thread([generation] {
            // A background chore: below the program's own work (on Linux the
            // nice value of "this process" is that of the calling thread).
            ::setpriority(PRIO_PROCESS, 0, 10);
            logBackgroundInventory();
            Platform::MainThread::post([generation] {
                if (generation == inventoryGeneration.load())
                    logMainThreadInventory();
            });
            inventoryFinished();
        }).detach();
    } catch (const std::system_error&) {
        inventoryFinished();
    }
}

}  // namespace LaunchDiagnostics::detail

}  // namespace NebrikShared
