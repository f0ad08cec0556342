#include "NebrikShared/Shared/UI/PlaybackTransportBar.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "NebrikShared/Shared/UI/PlaybackTime.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <cmath>

namespace NebrikShared {

namespace {

constexpr int sliderSteps = 1000;

enum class Glyph { play, pause, speaker, speakerMuted };

// The button symbols, drawn in the text colour.
QIcon glyphIcon(Glyph glyph, const QColor& color)
{
    QPixmap pixmap(QSize(40, 40));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    switch (glyph) {
    case Glyph::play: painter.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(16, 10), QPointF(6, 16)})); break;
    case Glyph::pause:
        painter.drawRoundedRect(QRectF(5, 4, 3.5, 12), 1, 1);
        painter.drawRoundedRect(QRectF(11.5, 4, 3.5, 12), 1, 1);
        break;
    case Glyph::speaker:
    case Glyph::speakerMuted: {
        painter.drawPolygon(
            QPolygonF({QPointF(3, 8), QPointF(6, 8), QPointF(10, 4), QPointF(10, 16), QPointF(6, 12), QPointF(3, 12)}));
        painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        if (glyph == Glyph::speaker) {
            painter.drawArc(QRectF(8, 6.5, 5, 7), -60 * 16, 120 * 16);
            painter.drawArc(QRectF(8, 4, 9, 12), -60 * 16, 120 * 16);
        } else {
            painter.drawLine(QPointF(12.5, 7.5), QPointF(17, 12.5));
            painter.drawLine(QPointF(17, 7.5), QPointF(12.5, 12.5));
        }
        break;
    }
    }
    return QIcon(pixmap);
}

QToolButton* glyphButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setIconSize(QSize(20, 20));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    return button;
}

}  // namespace

PlaybackTransportBar::PlaybackTransportBar(MediaPlayback& playback, int sliderWidth, bool showsMuteToggle,
                                           std::function<void(bool)> onMuteToggled, QWidget* parent)
    : QWidget(parent), m_playback(&playback), m_onMuteToggled(std::move(onMuteToggled))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(8);

    m_play = glyphButton(this);
    connect(m_play, &QToolButton::clicked, this, [this] {
        if (m_playback)
            m_playback->togglePlayPause();
    });
    row->addWidget(m_play);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, sliderSteps);
    m_slider->setFixedWidth(sliderWidth);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        if (m_playback)
            m_playback->beginScrub();
    });
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) {
        if (m_playback)
            m_playback->scrub(double(value) / sliderSteps);
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_playback)
            m_playback->endScrub();
    });
    row->addWidget(m_slider);

    m_time = new QLabel(this);
    QFont font = m_time->font();
    font.setPixelSize(10);
    font.setWeight(QFont::Medium);
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    m_time->setFont(font);
    QPalette palette = m_time->palette();
    QColor secondary = palette.color(QPalette::WindowText);
    secondary.setAlphaF(0.6f);
    palette.setColor(QPalette::WindowText, secondary);
    m_time->setPalette(palette);
    m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_time);

    if (showsMuteToggle) {
        m_mute = glyphButton(this);
        connect(m_mute, &QToolButton::clicked, this, [this] {
            if (!m_playback)
                return;
            m_playback->toggleMute();
            if (m_onMuteToggled)
                m_onMuteToggled(m_playback->isMuted());
        });
        row->addWidget(m_mute);
    }

    connect(&playback, &MediaPlayback::isPlayingChanged, this, &PlaybackTransportBar::refresh);
    connect(&playback, &MediaPlayback::progressChanged, this, &PlaybackTransportBar::refresh);
    connect(&playback, &MediaPlayback::isMutedChanged, this, &PlaybackTransportBar::refresh);
    connect(&playback, &MediaPlayback::durationChanged, this, &PlaybackTransportBar::refresh);
    refresh();
}

QString PlaybackTransportBar::timeText(double progress, double duration)
{
    if (!(duration > 0))
        return QStringLiteral("0:00 / 0:00");
    return PlaybackTime::durationString(progress * duration) + QStringLiteral(" / ") +
           PlaybackTime::durationString(duration);
}

void PlaybackTransportBar::refresh()
{
    if (!m_playback)
        return;
    const QColor ink = palette().color(QPalette::WindowText);
    const bool playing = m_playback->isPlaying();
    m_play->setIcon(glyphIcon(playing ? Glyph::pause : Glyph::play, ink));
    m_play->setToolTip(L(playing ? QStringLiteral("playback.pause") : QStringLiteral("playback.play")));
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(int(std::lround(std::clamp(m_playback->progress(), 0.0, 1.0) * sliderSteps)));
    }
    m_time->setText(timeText(m_playback->progress(), m_playback->duration()));
    if (m_mute) {
        const bool muted = m_playback->isMuted();
        m_mute->setIcon(glyphIcon(muted ? Glyph::speakerMuted : Glyph::speaker, ink));
        m_mute->setToolTip(L(muted ? QStringLiteral("playback.unmute") : QStringLiteral("playback.mute")));
    }
}

void PlaybackTransportBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.85f);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

}  // namespace NebrikShared
