#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerViewport.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerGeometry.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerOrientation.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerScreenPlace.h"
#include "Platform/Geometry/ScreenList.h"

#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {
bool isUsableSize(const std::optional<QSizeF>& size)
{
    return size && std::isfinite(size->width()) && std::isfinite(size->height()) && size->width() >= 1 &&
           size->height() >= 1;
}
}  // namespace

PinnedStickerViewport::PinnedStickerViewport(QSizeF baseSize, double scale) : m_baseSize(baseSize)
{
    setScaleAndPercent(scale);
}

void PinnedStickerViewport::setScaleAndPercent(double scale)
{
    m_scale = scale;
    m_percent = int(std::round(scale * 100));
}

QSizeF PinnedStickerViewport::windowSize(double scale, int quarterTurns) const
{
    const QSizeF unscaled = PinnedStickerOrientation::turned(m_baseSize, quarterTurns);
    return {std::max(std::round(scale * unscaled.width()), 1.0), std::max(std::round(scale * unscaled.height()), 1.0)};
}

QSizeF PinnedStickerViewport::viewportWindowSize(int quarterTurns, bool viewportZoom, double maxLength) const
{
    QSizeF size = windowSize(m_scale, quarterTurns);
    if (viewportZoom)
        size = {std::min(size.width(), maxLength), std::min(size.height(), maxLength)};
    return size;
}

double PinnedStickerViewport::textureSafeMaxScale(double backingScale) const
{
    const double longest = std::max(m_baseSize.width(), m_baseSize.height()) * backingScale;
    if (!(longest > 0))
        return maxScale;
    return std::max(PinnedStickerScreenPlace::maxDevicePixels / longest, minScale);
}

std::optional<double> PinnedStickerViewport::zoom(double requested, double upper)
{
    double clamped = requested;
    if (!(clamped > minScale))
        clamped = minScale;
    if (clamped > upper)
        clamped = upper;
    if (std::abs(clamped - m_scale) <= threshold)
        return std::nullopt;
    const double ratio = clamped / m_scale;
    setScaleAndPercent(clamped);
    return ratio;
}

PinnedStickerViewport::Framing PinnedStickerViewport::zoomed(const QRectF& current, QPointF anchorScreen, double ratio,
                                                             int quarterTurns, const std::optional<QRectF>& screen,
                                                             double maxLength, bool viewportZoom)
{
    const QSizeF target = windowSize(m_scale, quarterTurns);
    const QPointF virtualOrigin = current.topLeft() - m_contentOrigin;
    const QPointF pivot = Platform::rectContains(current, anchorScreen) ? anchorScreen : current.center();
    const QPointF newVirtualOrigin(std::round(pivot.x() - ratio * (pivot.x() - virtualOrigin.x())),
                                   std::round(pivot.y() - ratio * (pivot.y() - virtualOrigin.y())));
    const QRectF virtualFrame(newVirtualOrigin, target);
    QRectF frame;
    if (!viewportZoom)
        frame = screen ? PinnedStickerScaleGeometry::frameShifted(*screen, virtualFrame) : virtualFrame;
    else
        frame = PinnedStickerViewportGeometry::windowFrame(virtualFrame, screen, maxLength);
    m_contentOrigin = viewportZoom ? frame.topLeft() - newVirtualOrigin : QPointF();
    return {frame, crop(target, frame)};
}

PinnedStickerViewport::Framing PinnedStickerViewport::dragged(const QRectF& current, QPointF delta, int quarterTurns,
                                                              const std::optional<QRectF>& screen, double maxLength)
{
    const QSizeF target = windowSize(m_scale, quarterTurns);
    const QPointF virtualOrigin = current.topLeft() - m_contentOrigin + delta;
    const QRectF frame = PinnedStickerViewportGeometry::windowFrame(QRectF(virtualOrigin, target), screen, maxLength);
    m_contentOrigin = frame.topLeft() - virtualOrigin;
    return {frame, crop(target, frame)};
}

std::optional<QRectF> PinnedStickerViewport::crop(QSizeF target, const QRectF& windowFrame)
{
    if (target.width() > 0 && target.height() > 0 &&
        (windowFrame.width() < target.width() - 0.5 || windowFrame.height() < target.height() - 0.5))
        return QRectF(m_contentOrigin.x() / target.width(), m_contentOrigin.y() / target.height(),
                      windowFrame.width() / target.width(), windowFrame.height() / target.height());
    m_contentOrigin = QPointF();
    return std::nullopt;
}

std::optional<QRectF> PinnedStickerViewport::applyRotatedViewport(int quarterTurns, QSizeF window, bool viewportZoom)
{
    if (!viewportZoom) {
        m_contentOrigin = QPointF();
        return std::nullopt;
    }
    const QSizeF virtualSize = windowSize(m_scale, quarterTurns);
    const QPointF offset(std::max((virtualSize.width() - window.width()) / 2, 0.0),
                         std::max((virtualSize.height() - window.height()) / 2, 0.0));
    m_contentOrigin = offset;
    if (window.width() < virtualSize.width() - 0.5 || window.height() < virtualSize.height() - 0.5)
        return QRectF(offset.x() / virtualSize.width(), offset.y() / virtualSize.height(),
                      window.width() / virtualSize.width(), window.height() / virtualSize.height());
    m_contentOrigin = QPointF();
    return std::nullopt;
}

bool PinnedStickerViewport::setUnitRect(const std::optional<QRectF>& rect)
{
    if (!rect)
        m_contentOrigin = QPointF();
    if (rect == m_unitRect)
        return false;
    m_unitRect = rect;
    return true;
}

void PinnedStickerViewport::takeScale(double scale)
{
    setScaleAndPercent(scale);
}

void PinnedStickerViewport::rebase(QSizeF baseSize)
{
    m_baseSize = baseSize;
    setScaleAndPercent(1.0);
}

void PinnedStickerViewport::adoptBase(QSizeF baseSize)
{
    m_baseSize = baseSize;
    m_contentOrigin = QPointF();
}

bool PinnedStickerViewport::takeStoredBase(const std::optional<QSizeF>& baseSize, double maxLength)
{
    if (!isUsableSize(baseSize) || std::max(baseSize->width(), baseSize->height()) * minScale > maxLength)
        return false;
    m_baseSize = *baseSize;
    return true;
}

void PinnedStickerViewport::restoreScale(double stored, bool viewportZoom, double backingScale)
{
    const double limit = viewportZoom ? PinnedStickerScreenPlace::maxDevicePixels / backingScale /
                                            std::max({m_baseSize.width(), m_baseSize.height(), 1.0})
                                      : textureSafeMaxScale(backingScale);
    // A damaged record (NaN) keeps the plain size.
    const double scale = std::isnan(stored) ? 1.0 : stored;
    setScaleAndPercent(std::min(std::max(scale, minScale), std::min(limit, maxScale)));
    m_contentOrigin = QPointF();
}

}  // namespace NebrikShared
