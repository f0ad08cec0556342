#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureHUDModel.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

template <typename T>
bool assign(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

}  // namespace

void ScrollCaptureHUDModel::set(Switch s, bool on)
{
    if (is(s) == on)
        return;
    m_switches.setFlag(s, on);
    Q_EMIT changed();
}

void ScrollCaptureHUDModel::setCapturedPoints(double points)
{
    if (assign(m_capturedPoints, points))
        Q_EMIT changed();
}

void ScrollCaptureHUDModel::setPreview(std::optional<QImage> preview)
{
    // Images are not compared: every new snapshot is news.
    m_preview = std::move(preview);
    Q_EMIT changed();
}

void ScrollCaptureHUDModel::setReachedBottom(bool on)
{
    set(Switch::reachedBottom, on);
}

void ScrollCaptureHUDModel::setPaused(bool on)
{
    set(Switch::paused, on);
}

void ScrollCaptureHUDModel::setAwaitingPointer(bool on)
{
    set(Switch::awaitingPointer, on);
}

void ScrollCaptureHUDModel::setAutoMode(bool on)
{
    set(Switch::autoMode, on);
}

void ScrollCaptureHUDModel::setAutoAvailable(bool on)
{
    set(Switch::autoAvailable, on);
}

void ScrollCaptureHUDModel::setProgress(std::optional<double> progress)
{
    if (assign(m_progress, progress))
        Q_EMIT changed();
}

void ScrollCaptureHUDModel::setSidebarDetected(bool on)
{
    set(Switch::sidebarDetected, on);
}

QString ScrollCaptureHUDModel::hintKey() const
{
    if (is(Switch::awaitingPointer))
        return QStringLiteral("scroll.hud.pointerOutside");
    if (is(Switch::paused))
        return QStringLiteral("scroll.hud.paused");
    if (is(Switch::reachedBottom))
        return QStringLiteral("scroll.hud.bottom");
    if (is(Switch::sidebarDetected))
        return QStringLiteral("scroll.hud.sidebar");
    if (is(Switch::autoMode))
        return QStringLiteral("scroll.hud.autoHint");
    return QStringLiteral("scroll.hud.hint");
}

QString ScrollCaptureHUDModel::measureText() const
{
    const double points = std::isfinite(m_capturedPoints) ? std::clamp(m_capturedPoints, 0.0, 1e9) : 0.0;
    QString text = QString::number(qint64(std::trunc(points))) + QStringLiteral(" pt");
    if (m_progress && std::isfinite(*m_progress))
        text += QStringLiteral(" \u00B7 ") +
                QString::number(qint64(std::round(std::clamp(*m_progress, 0.0, 1.0) * 100))) + QLatin1Char('%');
    return text;
}

QString ScrollCaptureHUDModel::iconName() const
{
    if (warns())
        return QStringLiteral("warning");
    return is(Switch::autoMode) ? QStringLiteral("auto") : QStringLiteral("document");
}

namespace ScrollCaptureChromeGeometry {

QRectF borderFrame(const QRectF& region)
{
    return region.adjusted(-3, -3, 3, 3);
}

QRectF visibleArea(const QRectF& region, const QList<QRectF>& screenFrames, const QList<QRectF>& visibleFrames)
{
    for (qsizetype i = 0; i < screenFrames.size() && i < visibleFrames.size(); ++i) {
        if (screenFrames[i].intersects(region))
            return visibleFrames[i];
    }
    return region;
}

QPointF hudOrigin(QSizeF size, const QRectF& region, const QRectF& visible)
{
    const double w = size.width();
    const double h = size.height();
    // y up: region.top() is the bottom edge.
    double y = region.top() - h - 12;
    if (y < visible.top() + 8)
        y = std::min(region.bottom() + 12, visible.bottom() - h - 8);
    const double x = std::min(visible.right() - w - 8, std::max(region.center().x() - w / 2, visible.left() + 8));
    return {x, y};
}

QSizeF previewSize(const QRectF& region, const QRectF& visible)
{
    return {200, std::min(std::max(region.height(), 200.0), visible.height() - 24)};
}

QPointF previewOrigin(QSizeF size, const QRectF& region, const QRectF& visible)
{
    const double pw = size.width();
    const double ph = size.height();
    double x = region.right() + 12;
    if (x + pw > visible.right() - 8)
        x = region.left() - 12 - pw;
    x = std::max(x, visible.left() + 8);
    x = std::min(x, visible.right() - pw - 8);
    double y = region.center().y() - ph / 2;
    y = std::max(y, visible.top() + 8);
    y = std::min(y, visible.bottom() - ph - 8);
    return {x, y};
}

}  // namespace ScrollCaptureChromeGeometry

}  // namespace NebrikShared
