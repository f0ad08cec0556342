// The stikto executable: creates the application on X11 and runs its event loop
// until it is asked to quit.
#include "Platform/System/TerminationSignals.h"

#include <QApplication>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv)
{
    preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stikto"));
    QApplication::setDesktopFileName(QStringLiteral(STIKTO_BUNDLE_IDENTIFIER));
    // Stickers and the main window come and go; the program lives on without them.
    QApplication::setQuitOnLastWindowClosed(false);

    Platform::TerminationSignals::install([](int) { QCoreApplication::quit(); });

    return app.exec();
}
