// The stikto executable: creates the application on X11 and runs its event loop
// until it is asked to quit. Each step is a launch stage in the launch log. The
// composition root (AppServices) is made here and nowhere else.
//
// One copy runs per session. Before anything else, a start claims the program's
// name on the session bus; when another copy holds it, this start hands its URLs
// and files to that copy and ends, having written nothing.
//
// A start ends with status 1 when an argument of its own was not taken (a file
// that is not there), a first start once it quits, having run with the rest.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/UI/ScrollbarStyle.h"
#include "Platform/Build/BuildInfo.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/DataFolderLock.h"
#include "Platform/System/GraphicsDrivers.h"
#include "Platform/System/TerminationSignals.h"
#include "Platform/X11/X11HangUp.h"
#include "StiktoApp/AppLifecycle/AppServices.h"
#include "StiktoApp/AppLifecycle/ApplicationRequest.h"
#include "StiktoApp/AppLifecycle/CommandLineHelp.h"
#include "StiktoApp/AppLifecycle/LaunchArguments.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/ProcessEnd.h"
#include "StiktoApp/AppLifecycle/RequestReasons.h"
#include "StiktoApp/AppLifecycle/SingleInstance.h"
#include "StiktoApp/AppLifecycle/StuckHolder.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Branding/StiktoMark.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <memory>

namespace StiktoApp {

namespace {

// Placing windows above others, global hot keys and pointer queries need X11,
// so a Wayland session runs the program through XWayland.
void preferX11()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    if (session == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

using NebrikShared::L;

// How long a quit waits, in all, for the work still writing.
constexpr std::chrono::milliseconds kInFlightBound{4000};

QStringList arguments(int argc, char** argv)
{
    QStringList out;
    for (int i = 1; i < argc; ++i)
        out << QFile::decodeName(argv[i]);
    return out;
}

void printError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void print(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

QString executableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// The URIs of a request that is not refused whole, split into those taken and
// the files left out, each named on the terminal. A request refused whole is
// refused by the copy that handles it, which names a URI by its place among
// all.
LaunchArguments::Checked checkedFiles(const QStringList& uris, bool refusedWhole, bool logs)
{
    if (refusedWhole)
        return {uris, {}};
    LaunchArguments::Checked checked = LaunchArguments::checkFiles(uris, logs);
    for (const RequestReason& why : checked.refused)
        printError(RequestReasons::text({why}));
    return checked;
}

// Why the copy that owns the name cannot take a request, when it is kept by
// the kernel (see StuckHolder); `unanswered`: a request to it waited in vain.
std::optional<QString> stuckOwner(bool unanswered)
{
    const std::optional<qint64> owner = SingleInstance::ownerPid();
    if (!owner)
        return std::nullopt;
    const QString board = StickerBoardStore::defaultDirectory();
    return StuckHolder::explain(*owner, unanswered, board.isEmpty() ? QString() : board + u'/' + PendingPins::fileName);
}

// Claims the name, or hands the URIs taken to the copy that holds it (none
// when every one was left out). Answers the exit status when this start ends
// here.
std::optional<int> claimOrHandOff(ApplicationService& requests, const QStringList& uris, bool refusedWhole,
                                  SingleInstance::Claim& claim)
{
    std::optional<LaunchArguments::Checked> checked;
    for (int attempt = 0;; ++attempt) {
        claim = SingleInstance::claim(requests);
        if (claim.role != SingleInstance::Role::secondary)
            return std::nullopt;
        // Said once, however often the name is claimed.
        if (!checked)
            checked = checkedFiles(uris, refusedWhole, false);
        const int status = checked->refused.isEmpty() ? 0 : 1;
        if (!uris.isEmpty() && checked->taken.isEmpty())
            return status;
        // An owner that has ended, but is kept by a read that never returns,
        // will not answer: said at once, not after the request's timeout.
        if (const std::optional<QString> stuck = stuckOwner(false)) {
            printError(*stuck);
            return 1;
        }
        const std::optional<QString> failure = SingleInstance::handOff(checked->taken);
        if (!failure)
            return status;
        // The copy that held the name quit meanwhile: claim it once more.
        const bool ownerGone =
            !SingleInstance::sessionConnection().interface()->isServiceRegistered(SingleInstance::serviceName());
        if (!ownerGone || attempt > 0) {
            // The running copy's own refusals never read so.
            const bool unanswered = *failure == L("stikto.launch.noAnswer");
            const std::optional<QString> stuck = unanswered ? stuckOwner(true) : std::nullopt;
            printError(stuck ? *stuck : L("stikto.launch.handOffFailed", *failure));
            return 1;
        }
    }
}

// The data folder's lock, tried once for the whole run before the launch's
// evidence is claimed, and handed to the board: a lock let go between the two
// would let a copy starting meanwhile in another session claim the evidence
// too. None without a data folder.
std::shared_ptr<Platform::DataFolderLock> takeDataFolder()
{
    const QString board = StickerBoardStore::defaultDirectory();
    if (board.isEmpty())
        return nullptr;
    auto lock = std::make_shared<Platform::DataFolderLock>(QFileInfo(board).absolutePath());
    lock->tryLock();
    return lock;
}

// With NEBRIK_TEST_MODE=1, NEBRIK_TEST_QUIT_WORK=<ms> stands for work still on
// its way to the disk when the loop ends (a picture being stored): held that
// long, so that the tests can reach the quit's wait.
void holdWorkForTest(Platform::Scheduler& scheduler)
{
    bool given = false;
    const int milliseconds = qEnvironmentVariableIntValue("NEBRIK_TEST_QUIT_WORK", &given);
    if (qEnvironmentVariable("NEBRIK_TEST_MODE") != QLatin1String("1") || !given || milliseconds <= 0)
        return;
    auto hold =
        std::make_shared<Platform::InFlightWork::Hold>(Platform::InFlightWork::begin(QStringLiteral("test work")));
    scheduler.after(milliseconds / 1000.0, [hold] { hold->reset(); });
}

void configure(const Platform::UserDefaults& defaults)
{
    QApplication::setApplicationName(QStringLiteral("Stikto"));
    QApplication::setDesktopFileName(Platform::BuildInfo::bundleIdentifier());
    QApplication::setWindowIcon(StiktoMark::applicationIcon());
    NebrikShared::ScrollbarStyle::applyToApplication(defaults);
    // Stickers and the main window come and go; the program lives on without them.
    QApplication::setQuitOnLastWindowClosed(false);
    // SIGTERM (a logout), SIGINT and SIGHUP end the event loop, so the
    // termination work runs and the run is recorded as a clean exit. exit(),
    // not quit(): quit() first asks every window to close, and a sticker answers
    // that by closing itself for good and refusing, so the program would lose
    // its stickers and keep running.
    Platform::TerminationSignals::install([](int) { QCoreApplication::exit(0); });
}

}  // namespace

}  // namespace StiktoApp

int main(int argc, char** argv)
{
    namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;
    using namespace StiktoApp;
    const LaunchArguments::Parsed parsedArguments = LaunchArguments::parse(arguments(argc, argv), QDir::currentPath());
    const QStringList& uris = parsedArguments.uris;
    // The process-wide instances: main hands them to the composition root, which
    // hands them on.
    Platform::Scheduler& scheduler = Platform::Scheduler::shared();
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    // From the first line printed on, this start speaks the interface language
    // the running copy answers in: the one chosen in the settings, else the
    // session's. Reading the setting writes nothing.
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::SettingsStore::storedLanguage(defaults));
    // An option or a command nobody knows is refused before anything runs:
    // a start that went on would do something other than what was asked.
    if (!parsedArguments.unknownOptions.isEmpty() || !parsedArguments.unknownCommands.isEmpty()) {
        for (const QString& option : parsedArguments.unknownOptions)
            printError(L("stikto.launch.unknownOption", option));
        for (const QString& command : parsedArguments.unknownCommands)
            printError(L("stikto.launch.unknownCommand", command));
        return 2;
    }
    if (parsedArguments.helpAsked || parsedArguments.versionAsked) {
        print(parsedArguments.helpAsked
                  ? CommandLineHelp::usage(CommandLineHelp::documentationFolder(executableFolder()))
                  : CommandLineHelp::version());
        return 0;
    }
    // A file that cannot be pinned (not there, a FIFO, a device) is named on
    // the terminal at once, at a first start as at a later one, and left out
    // of the request; once launched, a first start tells it on screen too.
    const ParsedRequest own = uris.isEmpty() ? ParsedRequest{} : ApplicationRequests::open(uris);
    const bool refusedWhole = !uris.isEmpty() && !own.request;
    auto requests = std::make_unique<ApplicationService>(scheduler);
    SingleInstance::Claim claim;
    // A second start writes no launch diagnostics: its section would make the
    // running copy's next start count a launch that never finished.
    if (const std::optional<int> status = claimOrHandOff(*requests, uris, refusedWhole, claim))
        return *status;

    // How this run ends is recorded once it holds the data folder: a copy in
    // another session sharing the home must leave the holder's evidence alone.
    LaunchDiagnostics::begin(LaunchDiagnostics::Evidence::whenClaimed);
    // Before the application exists, so that the platform plugin's own warnings
    // reach the launch log too.
    LaunchDiagnostics::installQtMessageHandler();
    const std::shared_ptr<Platform::DataFolderLock> dataFolder = takeDataFolder();
    LaunchDiagnostics::claimEvidence(!dataFolder || dataFolder->isLocked() ||
                                     dataFolder->failure() != Platform::DataFolderLock::Failure::heldByAnother);
    NebrikShared::ScrollbarStyle::applyOverride(defaults);
    if (claim.role == SingleInstance::Role::alone) {
        // The why is the bus library's, in English: it stays in the log.
        qCInfo(lcApp).noquote() << "running without the session service:" << claim.detail;
        printError(L("stikto.launch.alone"));
    }
    // This start's own URLs and files are opened once launching has finished.
    const LaunchArguments::Checked checked = checkedFiles(uris, refusedWhole, true);
    const QList<RequestReason>& unpinnable = checked.refused;
    bool leftOut = !unpinnable.isEmpty();
    if (!uris.isEmpty()) {
        if (!refusedWhole) {
            if (!checked.taken.isEmpty())
                if (std::optional<ApplicationRequest> taken = ApplicationRequests::open(checked.taken).request)
                    requests->submit(std::move(*taken));
        } else {
            leftOut = true;
            // The person is told on the terminal in the interface language;
            // the log keeps it without echoing it there once more.
            qCInfo(lcApp).noquote() << "arguments refused:" << own.error;
            printError(L("stikto.launch.argumentsRefused", own.error));
        }
    }
    preferX11();
    LaunchDiagnostics::stage(QStringLiteral("NSApplication.shared"));
    QApplication app(argc, argv);
    LaunchDiagnostics::stage(QStringLiteral("StiktoAppDelegate.init"));
    configure(defaults);
    const AppServices::Foundations foundations = AppServices::processFoundations();
    AppServices::Desktop desktop = AppServices::runningDesktop(foundations);
    desktop.delegate.dataFolderLock = dataFolder;
    AppServices services(foundations, std::move(requests), std::move(desktop));
    services.connectApplication(app);
    if (!unpinnable.isEmpty())
        services.delegate().tellAtStart(RequestReasons::text(unpinnable));
    LaunchDiagnostics::stage(QStringLiteral("NSApplication.run"));
    LaunchDiagnostics::runCrashTestIfRequested();
    const int loopStatus = app.exec();
    const int status = loopStatus == 0 && leftOut ? 1 : loopStatus;
    // Work that runs on past the loop (a picture or a recording being
    // written, a history line) reaches the disk first: quick_exit below waits
    // for no thread or queue. Bounded, so that a quit never hangs on it; a
    // quit asked for again meanwhile (a second Ctrl+C, the tray's Quit) does
    // not shorten it.
    Platform::TerminationSignals::absorbRepeats();
    holdWorkForTest(scheduler);
    if (const QStringList pending = Platform::InFlightWork::pending(); !pending.isEmpty())
        LaunchDiagnostics::log(QStringLiteral("quit: waiting for ") + pending.join(QStringLiteral(", ")));
    Platform::InFlightWork::waitUntilDone(kInFlightBound, scheduler);
    // The termination work has run: the board, the history and the pending
    // pins are on disk. The calls still waiting are answered now, and the
    // bus name given back: a call that returns once the answers sent before
    // it have left.
    services.endRequests();
    // Let go of here, not left to the process's end: a thread still waiting
    // in a read from a share that stopped answering holds the process, and
    // all it has open, until the share answers or goes; a start meanwhile
    // must find the data folder and the name free.
    if (dataFolder)
        dataFolder->unlock();
    if (claim.role == SingleInstance::Role::primary)
        SingleInstance::sessionConnection().interface()->unregisterService(SingleInstance::serviceName());
#ifdef STIKTO_SANITIZED
    // The heap is checked for leaks on the way out: everything is taken down.
    Platform::GraphicsDrivers::keepLoadedUntilExit();
    return status;
#else
    // Its windows go now, with the connection, rather than with the process.
    Platform::X11Session::hangUp();
    // Nothing else is left to keep but the settings changed last.
    endProcessAtOnce(defaults, status);
#endif
}
