#include "NebrikShared/Capture/Recording/AudioHUDModel.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

void AudioHUDModel::setElapsed(double elapsed)
{
    m_elapsed = elapsed;
    Q_EMIT changed();
}

void AudioHUDModel::setPaused(bool paused)
{
    m_isPaused = paused;
    if (paused)
        m_audioLevel = 0;
    Q_EMIT changed();
}

void AudioHUDModel::report(float level)
{
    if (m_isPaused)
        return;
    m_audioLevel = std::max(m_audioLevel * 0.72, std::isfinite(level) ? double(level) : 0.0);
    Q_EMIT changed();
}

void AudioHUDModel::setSoundLost(bool lost)
{
    m_soundLost = lost;
    if (lost)
        m_audioLevel = 0;
    Q_EMIT changed();
}

void AudioHUDModel::reset()
{
    m_elapsed = 0;
    m_isPaused = false;
    m_audioLevel = 0;
    m_soundLost = false;
    Q_EMIT changed();
}

QString AudioHUDModel::timeText(double seconds)
{
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(std::min(seconds, 1e12))) : 0;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 rest = whole % 60;
    if (whole < 3600)
        return QStringLiteral("%1:%2").arg(whole / 60).arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

QPoint AudioHUDModel::defaultTopLeft(const QSize& size, const QPoint& pointer,
                                     const QList<QPair<QRect, QRect>>& screens)
{
    if (screens.isEmpty())
        return {};
    QRect work = screens.first().second;
    for (const auto& [frame, visible] : screens) {
        if (frame.contains(pointer)) {
            work = visible;
            break;
        }
    }
    const int x = work.x() + (work.width() - size.width()) / 2;
    const int y = work.y() + work.height() - 24 - size.height();
    return {x, y};
}

}  // namespace NebrikShared
