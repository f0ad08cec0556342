#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedVideoView.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

// The frames and the paused glyph; takes no pointer input.
class PinnedVideoView::FrameLayer final : public QWidget {
public:
    FrameLayer(PinnedVideoView& owner) : QWidget(&owner), m_owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const MediaPlayback& playback = *m_owner.m_playback;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool hidden = m_owner.m_session && PinnedStickerTransparentRevealPolicy::hidesContent(
                                                     m_owner.m_session->opacity(),
                                                     m_owner.m_session->isCommandRevealingTransparentSticker());
        if (!playback.videoFrame().isNull() && !hidden) {
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), PinnedImageAppearance::cornerRadius,
                                PinnedImageAppearance::cornerRadius);
            painter.setClipPath(clip);
            painter.drawImage(QRectF(rect()), playback.videoFrame());
            painter.setClipping(false);
        }
        if (playback.isPlaying() || hidden)
            return;
        // A dark disc with a play triangle, nudged right so that it looks centred.
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.38 * 255)));
        painter.drawEllipse(centre, 29, 29);
        painter.setBrush(QColor(255, 255, 255, int(0.92 * 255)));
        const QPointF c = centre + QPointF(2, 0);
        painter.drawPolygon(QPolygonF({c + QPointF(-7, -10), c + QPointF(10, 0), c + QPointF(-7, 10)}));
    }

private:
    PinnedVideoView& m_owner;
};

PinnedVideoView::PinnedVideoView(PinnedImageView* imageView, const QString& videoPath, PinnedContentSession& session,
                                 Platform::Scheduler& scheduler, MediaPlayback::EngineFactory engineFactory,
                                 QWidget* parent)
    : QWidget(parent)
    , m_imageView(imageView)
    , m_session(&session)
    , m_clicks(PinnedWindowDragPointer::Callbacks{{}, {}, [this] { m_playback->togglePlayPause(); }})
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_imageView->setParent(this);
    m_imageView->installEventFilter(this);
    // Autoplay, muted, looping, and the mute may change.
    m_playback = new MediaPlayback(videoPath, scheduler, true, true, true, true, std::move(engineFactory), this);
    m_frames = new FrameLayer(*this);
    connect(m_playback, &MediaPlayback::videoFrameChanged, m_frames, qOverload<>(&QWidget::update));
    connect(m_playback, &MediaPlayback::isPlayingChanged, m_frames, qOverload<>(&QWidget::update));
    connect(&session, &PinnedContentSession::changed, this, &PinnedVideoView::sessionChanged);
    connect(&session, &PinnedContentSession::visibleChanged, this,
            [this](bool visible) { m_playback->setWindowVisible(visible); });
    m_playback->setWindowVisible(session.isVisible());
    sessionChanged();
}

bool PinnedVideoView::showsPausedGlyph() const
{
    return !m_playback->isPlaying();
}

void PinnedVideoView::sessionChanged()
{
    if (!m_session)
        return;
    // Faded to full transparency, the content counts as not visible.
    m_playback->setContentVisible(m_session->opacity() > 0.0001);
    m_frames->update();
}

void PinnedVideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_imageView->setGeometry(rect());
    m_frames->setGeometry(rect());
    m_frames->raise();
}

void PinnedVideoView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Space reaches the sticker's window, whichever child has the focus.
    if (m_keyWindow != window()) {
        if (m_keyWindow)
            m_keyWindow->removeEventFilter(this);
        m_keyWindow = window();
        m_keyWindow->installEventFilter(this);
    }
}

bool PinnedVideoView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_keyWindow && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !(key->modifiers() & ~Qt::KeypadModifier) && !key->isAutoRepeat()) {
            m_playback->togglePlayPause();
            return true;
        }
    }
    if (watched != m_imageView)
        return false;
    // Only the mouse events below are QMouseEvents: the type decides before the cast.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            m_clicks.press(Platform::ScreenGeometry::fromQt(mouse->globalPosition()), QRectF());
        break;
    case QEvent::MouseMove: m_clicks.drag(Platform::ScreenGeometry::fromQt(mouse->globalPosition())); break;
    case QEvent::MouseButtonRelease:
        // A click, not the end of a move, pauses or resumes.
        if (mouse->button() == Qt::LeftButton)
            m_clicks.release();
        else
            m_clicks.cancel();
        break;
    default: break;
    }
    return false;
}

}  // namespace NebrikShared
