#include "Platform/System/SessionAccess.h"

#include "Platform/X11/X11Session.h"

namespace Platform::SessionAccess {

Session classify(bool onX11, const QString& sessionType, const QString& waylandDisplay)
{
    if (!onX11)
        return Session::none;
    if (sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 || !waylandDisplay.isEmpty())
        return Session::xwayland;
    return Session::x11;
}

Session current()
{
    return classify(X11Session::isAvailable(), qEnvironmentVariable("XDG_SESSION_TYPE"),
                    qEnvironmentVariable("WAYLAND_DISPLAY"));
}

bool screenContentsReachable()
{
    return current() == Session::x11;
}

bool otherProgramsKeysReachable()
{
    return current() == Session::x11;
}

}  // namespace Platform::SessionAccess
