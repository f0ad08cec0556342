#include "Platform/X11/X11DropAnswer.h"

#include "Platform/X11/X11Atoms.h"

#include <QCoreApplication>
#include <QPointer>
#include <xcb/xcb.h>

namespace Platform {

namespace {
// One drag runs at a time in a process, so at most one drop waits.
QPointer<X11DropAnswer> waiting;
}  // namespace

void X11DropAnswer::await(QObject* context, int timeoutMs, bool fallback, std::function<void(bool)> done)
{
    const uint32_t finished = X11::atom("XdndFinished");
    if (finished == 0) {
        done(fallback);
        return;
    }
    new X11DropAnswer(finished, timeoutMs, fallback, std::move(done), context);
}

void X11DropAnswer::settleWaiting()
{
    if (waiting)
        waiting->answer(waiting->m_fallback);
}

X11DropAnswer::X11DropAnswer(uint32_t finishedAtom, int timeoutMs, bool fallback, std::function<void(bool)> done,
                             QObject* parent)
    : QObject(parent), m_finished(finishedAtom), m_fallback(fallback), m_done(std::move(done))
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { answer(m_fallback); });
    m_timeout.start(timeoutMs);
    settleWaiting();
    waiting = this;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11DropAnswer::~X11DropAnswer()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool X11DropAnswer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_done || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->type == m_finished && client->format == 32)
        answer((client->data.data32[1] & 1) != 0);
    // Qt's drag reads it too, to let go of the dropped data.
    return false;
}

void X11DropAnswer::answer(bool taken)
{
    if (!m_done)
        return;
    m_timeout.stop();
    const std::function<void(bool)> done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    done(taken);
}

}  // namespace Platform
