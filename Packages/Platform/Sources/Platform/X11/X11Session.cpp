#include "Platform/X11/X11Session.h"

#include <QGuiApplication>

namespace Platform::X11Session {

bool isAvailable()
{
    return connection() != nullptr;
}

xcb_connection_t* connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

}  // namespace Platform::X11Session
