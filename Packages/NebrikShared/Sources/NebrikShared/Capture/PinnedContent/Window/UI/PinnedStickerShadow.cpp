#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedStickerShadow.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerShadowPicture.h"
#include "Platform/X11/X11CompositorWatch.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11ShadowWindow.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>

namespace NebrikShared {

// Shadows waiting for their windows, made a few a turn: each is more work
// for the compositor, which keeps the X server, and so every wait of the
// program's on it, busy. None is made while a board is being restored, nor
// while stickers keep coming (a restore of another kind): until none has asked
// for a while.
class PinnedStickerShadow::Queue {
public:
    static Queue& shared()
    {
        static Queue queue;
        return queue;
    }
    void add(PinnedStickerShadow* shadow)
    {
        m_waiting.emplace_back(shadow);
        m_lastAsked.start();
        if (!m_scheduled && m_holds == 0)
            schedule(m_waiting.size() > few ? quietMs : 0);
    }
    void hold(bool held)
    {
        m_holds = std::max(0, m_holds + (held ? 1 : -1));
        if (m_holds == 0 && !m_scheduled && !m_waiting.empty())
            schedule(0);
    }

private:
    void schedule(int ms)
    {
        m_scheduled = true;
        QTimer::singleShot(ms, [this] {
            m_scheduled = false;
            if (m_holds > 0)
                return;
            if (m_waiting.size() > few && m_lastAsked.elapsed() < quietMs)
                return schedule(int(quietMs - m_lastAsked.elapsed()));
            for (int made = 0; made < perTurn && !m_waiting.empty();) {
                QPointer<PinnedStickerShadow> shadow = m_waiting.front();
                m_waiting.pop_front();
                if (!shadow)
                    continue;
                shadow->m_queued = false;
                shadow->make();
                ++made;
            }
            if (!m_waiting.empty())
                schedule(0);
        });
    }

    static constexpr size_t few = 2;
    static constexpr int quietMs = 300;
    static constexpr int perTurn = 4;
    std::deque<QPointer<PinnedStickerShadow>> m_waiting;
    QElapsedTimer m_lastAsked;
    int m_holds = 0;
    bool m_scheduled = false;
};

void PinnedStickerShadow::holdNewShadows(bool held)
{
    Queue::shared().hold(held);
}

PinnedStickerShadow::PinnedStickerShadow(QWidget& window, Platform::X11CompositorWatch& compositor)
    : QObject(&window), m_compositor(compositor), m_window(&window)
{
    if (!Platform::X11Session::connection())
        return;
    if (const QWindow* handle = window.windowHandle())
        m_followed = Platform::X11ShadowWindow::follow(*handle);
    connect(&m_compositor, &Platform::X11CompositorWatch::runningChanged, this, &PinnedStickerShadow::update);
}

PinnedStickerShadow::~PinnedStickerShadow()
{
    m_shadow.reset();
    Platform::X11ShadowWindow::unfollow(m_followed);
}

void PinnedStickerShadow::setWanted(bool wanted)
{
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    update();
}

void PinnedStickerShadow::follow()
{
    update();
}

void PinnedStickerShadow::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    if (m_shadow)
        m_shadow->setOpacity(opacity);
}

void PinnedStickerShadow::close()
{
    m_closed = true;
    m_shadow.reset();
}

bool PinnedStickerShadow::shouldShow() const
{
    const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    return m_wanted && !m_closed && handle && handle->isVisible() && m_compositor.isRunning().value_or(false);
}

void PinnedStickerShadow::update()
{
    if (!Platform::X11Session::connection())
        return;
    if (!shouldShow()) {
        // Without a compositor the window would show its picture unblended:
        // it goes at once.
        if (m_closed || !m_compositor.isRunning().value_or(false))
            m_shadow.reset();
        else if (m_shadow)
            m_shadow->hide();
        return;
    }
    if (!m_shadow) {
        if (!m_queued && !m_unavailable) {
            m_queued = true;
            Queue::shared().add(this);
        }
        return;
    }
    const double ratio = m_window->devicePixelRatioF();
    const QRect geometry = m_window->geometry();
    const QRect around(QPoint(qRound(geometry.x() * ratio), qRound(geometry.y() * ratio)),
                       QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
    if (around.size() != m_pictureSize) {
        m_pictureSize = around.size();
        const PinnedStickerShadowPicture::Picture picture =
            PinnedStickerShadowPicture::make(around.size(), ratio, PinnedImageAppearance::cornerRadius);
        m_shadow->setPicture(picture.image, picture.margins, picture.clear, around);
    } else {
        m_shadow->place(around);
    }
    m_shadow->show();
}

void PinnedStickerShadow::make()
{
    const QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    if (!m_shadow && shouldShow() && handle) {
        if (const quint32 id = Platform::X11ShadowWindow::follow(*handle); id != m_followed) {
            // Qt made the native window anew.
            Platform::X11ShadowWindow::unfollow(m_followed);
            m_followed = id;
        }
        m_shadow = Platform::X11ShadowWindow::create(*handle);
        // No 32-bit visual: no soft shadow on this display, the edge alone.
        m_unavailable = !m_shadow;
        m_pictureSize = {};
        if (m_shadow && m_opacity < 1)
            m_shadow->setOpacity(m_opacity);
    }
    update();
}

}  // namespace NebrikShared
