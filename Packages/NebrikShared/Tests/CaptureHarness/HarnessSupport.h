#pragma once
// Small pieces the capture harness's modes share: window and rectangle JSON,
// running on the main thread, and the first frame of a window.
#include "HarnessOptions.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>
#include <xcb/xcb.h>

namespace CaptureHarness {

inline QString hexWindow(uint32_t window)
{
    return QStringLiteral("0x") + QString::number(window, 16);
}

inline QJsonArray rectJson(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Global points (y up) as root pixels, and back.
// A window as the output lines name it, or null.
inline QJsonValue windowJson(std::optional<uint32_t> window)
{
    return window ? QJsonValue(hexWindow(*window)) : QJsonValue();
}

inline QRect rootRect(const QRectF& global)
{
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    const double primaryHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return QRectF(global.x(), primaryHeight - global.bottom(), global.width(), global.height()).toRect();
}

inline QRectF globalRect(const QRect& root)
{
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    const double primaryHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    return QRectF(root.x(), primaryHeight - root.y() - root.height(), root.width(), root.height());
}

inline void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// A file given by path, looked at (or read, `read`) off the main thread: a
// FIFO or a slow disk never holds the harness. `done` runs on the main thread
// while `context` lives.
inline void withOptionFile(const QString& path, qint64 limit, bool read, QObject* context,
                           std::function<void(const OptionFile&)> done)
{
    QThreadPool::globalInstance()->start([path, limit, read, guard = QPointer<QObject>(context), done]() mutable {
        OptionFile file = read ? readOptionFile(path, limit) : checkOptionFile(path, limit);
        onMainThread([guard, done = std::move(done), file = std::move(file)] {
            if (guard)
                done(file);
        });
    });
}

// Calls back once the widget's first frame has reached the X server: after its
// first paint, Qt's connection is flushed and a round trip made.
class FirstFrame final : public QObject {
public:
    FirstFrame(QWidget* widget, std::function<void()> done) : QObject(widget), m_done(std::move(done))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_done) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                if (xcb_connection_t* c = Platform::X11Session::connection())
                    Platform::X11::Reply<xcb_get_input_focus_reply_t>(
                        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                if (auto done = std::exchange(m_done, nullptr))
                    done();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_done;
};

}  // namespace CaptureHarness
