// The stikto executable: creates the application on X11 and runs its event loop
// until it is asked to quit. Each step is a launch stage in the launch log.
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Platform/Build/BuildInfo.h"
#include "Platform/System/TerminationSignals.h"

#include <QApplication>
#include <QTimer>

namespace StiktoApp {

namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;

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

void configure(QApplication& app)
{
    QApplication::setApplicationName(QStringLiteral("Stikto"));
    QApplication::setDesktopFileName(Platform::BuildInfo::bundleIdentifier());
    // Stickers and the main window come and go; the program lives on without them.
    QApplication::setQuitOnLastWindowClosed(false);
    // SIGTERM (a logout), SIGINT and SIGHUP quit the event loop, so the
    // termination work runs and the run is recorded as a clean exit.
    Platform::TerminationSignals::install([](int) { QCoreApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { LaunchDiagnostics::willTerminate(); });
    // Launching has finished once the event loop turns for the first time.
    QTimer::singleShot(0, &app, [] { LaunchDiagnostics::launchDidFinish(); });
}

}  // namespace

}  // namespace StiktoApp

int main(int argc, char** argv)
{
    namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;
    LaunchDiagnostics::begin();
    StiktoApp::preferX11();
    LaunchDiagnostics::stage(QStringLiteral("NSApplication.shared"));
    QApplication app(argc, argv);
    LaunchDiagnostics::stage(QStringLiteral("StiktoAppDelegate.init"));
    StiktoApp::configure(app);
    LaunchDiagnostics::stage(QStringLiteral("NSApplication.run"));
    LaunchDiagnostics::runCrashTestIfRequested();
    return app.exec();
}
