#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"

#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageFrameCount.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageReduction.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedImagePanel.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenGeometry.h"

#include <QBuffer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace NebrikShared {

namespace {

// A press that moves no further than this is a click, not a drag.
constexpr double clickSlop = 2.0;

QColor accent(const QWidget& widget, double opacity)
{
    QColor color = widget.palette().color(QPalette::Highlight);
    color.setAlphaF(float(opacity));
    return color;
}

// The corners cut round once, into the picture itself, so that painting it is a
// plain copy rather than a clipped draw.
QImage withRoundedCorners(QImage image, double radius)
{
    if (image.isNull())
        return image;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainterPath corners;
    corners.addRect(QRectF(image.rect()));
    QPainterPath inside;
    inside.addRoundedRect(QRectF(image.rect()), radius, radius);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(corners.subtracted(inside), Qt::black);
    return image;
}

QPainterPath roundedOutline(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, PinnedImageAppearance::cornerRadius, PinnedImageAppearance::cornerRadius);
    return path;
}

}  // namespace

PinnedImageView::PinnedImageView(const QImage& image, const QByteArray& encoded, bool showsShadow,
                                 PinnedImageSessionController& session, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_session(&session)
    , m_callbacks(std::move(callbacks))
    , m_image(image)
    , m_encoded(encoded)
    , m_isMultiFrame(PinnedImageFrameCount::isMultiFrame(encoded))
    , m_showsShadow(showsShadow)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setToolTip(L("sticker.hint.image1") + L("sticker.hint.image2") + L("sticker.hint.imageClose"));
    connect(&session, &PinnedImageSessionController::changed, this, &PinnedImageView::sessionChanged);
    updateAnimation();
}

PinnedImageView::~PinnedImageView() = default;

void PinnedImageView::setShadowVisible(bool visible)
{
    if (visible == m_showsShadow)
        return;
    m_showsShadow = visible;
    update();
}

void PinnedImageView::replaceImage(const QImage& image)
{
    // The same picture with fewer pixels: what is drawn now stays until the size
    // or the transform changes.
    m_image = image;
}

bool PinnedImageView::isAnimating() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

double PinnedImageView::revealAlpha(double yFromTop, double height)
{
    const double span = std::min(height, 90.0);
    if (!(span > 0))
        return 0;
    return std::clamp(1.0 - yFromTop / span, 0.0, 1.0);
}

bool PinnedImageView::isPlainMode() const
{
    return m_session && !m_session->viewportUnitRect() && m_session->rotationQuarterTurns() % 4 == 0 &&
           !m_session->flipHorizontal() && !m_session->flipVertical();
}

bool PinnedImageView::isRevealed() const
{
    return m_session &&
           PinnedStickerTransparentRevealPolicy::hidesContent(m_session->opacity(),
                                                              m_session->isCommandRevealingTransparentSticker());
}

void PinnedImageView::sessionChanged()
{
    updateAnimation();
    update();
}

// An animation plays only while shown plainly and its text is not selected; it
// stands still while turned, mirrored or zoomed into a part.
void PinnedImageView::updateAnimation()
{
    const bool wanted = m_isMultiFrame && isPlainMode() && m_session && !m_session->isSelectingImageText();
    if (wanted && !m_movie) {
        m_movieBuffer = new QBuffer(&m_encoded, this);
        m_movieBuffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(m_movieBuffer, QByteArray(), this);
        m_movie->setCacheMode(QMovie::CacheNone);
        connect(m_movie, &QMovie::frameChanged, this, qOverload<>(&QWidget::update));
    }
    if (!m_movie)
        return;
    if (wanted && m_movie->state() != QMovie::Running)
        m_movie->start();
    else if (!wanted && m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
}

QImage PinnedImageView::currentFrame() const
{
    if (m_movie && m_movie->currentFrameNumber() >= 0) {
        QImage frame = m_movie->currentImage();
        if (!frame.isNull())
            return frame;
    }
    return m_image;
}

const QImage& PinnedImageView::displayImage()
{
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    DisplayKey key{pixels,
                   m_session ? ((m_session->rotationQuarterTurns() % 4) + 4) % 4 : 0,
                   m_session && m_session->flipHorizontal(),
                   m_session && m_session->flipVertical(),
                   m_session ? m_session->viewportUnitRect() : std::nullopt,
                   m_movie ? m_movie->currentFrameNumber() : -1};
    if (m_displayKey == key)
        return m_display;

    QImage source = currentFrame();
    if (source.isNull()) {
        m_display = QImage();
        m_displayKey = key;
        return m_display;
    }
    // Sizes here are in pixels; the source keeps its own pixel ratio (setting one
    // would copy a bitmap it shares).
    const bool odd = key.turns % 2 == 1;
    const QSizeF oriented = odd ? QSizeF(source.size()).transposed() : QSizeF(source.size());
    // The visible part in the turned image's pixels; the unit rectangle has its
    // origin at the bottom left.
    const QRectF unit = key.viewport.value_or(QRectF(0, 0, 1, 1));
    const QRectF visible(unit.x() * oriented.width(), (1.0 - unit.y() - unit.height()) * oriented.height(),
                         unit.width() * oriented.width(), unit.height() * oriented.height());
    const bool plain = !key.viewport && key.turns == 0 && !key.flipH && !key.flipV;
    if (plain) {
        m_display = withRoundedCorners(PinnedImageReduction::shrunk(source, pixels),
                                       PinnedImageAppearance::cornerRadius * ratio);
        m_display.setDevicePixelRatio(ratio);
        m_displayKey = key;
        return m_display;
    }
    // Shrink first by whole blocks (area averaging keeps a large picture sharp
    // and is cheap), then turn and mirror, which moves pixels without
    // resampling, then cut and fit exactly.
    // The visible part and the window are both in the turned orientation.
    const int block = int(std::min(visible.width() / pixels.width(), visible.height() / pixels.height()));
    if (block >= 2)
        source = PinnedImageReduction::shrunkByBlocks(source, block);
    if (key.turns != 0 || key.flipH || key.flipV) {
        QTransform transform;
        transform.rotate(90.0 * key.turns);
        transform.scale(key.flipH ? -1 : 1, key.flipV ? -1 : 1);
        source = source.transformed(transform);
    }
    const double sx = source.width() / oriented.width();
    const double sy = source.height() / oriented.height();
    const QRect cut = QRectF(visible.x() * sx, visible.y() * sy, visible.width() * sx, visible.height() * sy)
                          .toAlignedRect()
                          .intersected(source.rect());
    if (cut != source.rect())
        source = source.copy(cut);
    if (source.size() != pixels)
        source = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_display = withRoundedCorners(std::move(source), PinnedImageAppearance::cornerRadius * ratio);
    m_display.setDevicePixelRatio(ratio);
    m_displayKey = key;
    return m_display;
}

void PinnedImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Scale the picture while the window manager maps the window, so that the
    // first paint finds it ready.
    Platform::MainThread::post(this, [this] {
        if (isVisible())
            displayImage();
    });
}

void PinnedImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath outline = roundedOutline(bounds);
    if (!isRevealed()) {
        // The picture covers the whole view, corners included (cut transparent):
        // a plain copy, no blending.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(bounds, displayImage());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!m_reportedShown && m_callbacks.onShown) {
            m_reportedShown = true;
            Platform::MainThread::post(this, m_callbacks.onShown);
        }
    }
    if (m_session && m_session->isSelectingImageText()) {
        painter.fillPath(outline, accent(*this, 0.08));
        painter.setPen(QPen(accent(*this, 0.9), 1));
        painter.drawPath(roundedOutline(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
    if (isRevealed()) {
        painter.setPen(QPen(accent(*this, PinnedStickerTransparentRevealAppearance::borderOpacity),
                            PinnedStickerTransparentRevealAppearance::borderWidth));
        painter.drawPath(roundedOutline(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
}

void PinnedImageView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(true);
}

void PinnedImageView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_callbacks.onHoverChanged)
        m_callbacks.onHoverChanged(false);
}

void PinnedImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        PinnedImagePanel::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
        if (m_callbacks.onRightClick)
            m_callbacks.onRightClick(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    PinnedImagePanel::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
    if (!m_session)
        return;
    m_dragStartGlobal = Platform::ScreenGeometry::fromQt(event->globalPosition());
    m_dragStartOrigin = QPointF(m_session->frame().x(), m_session->frame().y());
    m_dragged = false;
}

void PinnedImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_callbacks.onPointerMoved)
        m_callbacks.onPointerMoved(revealAlpha(event->position().y(), height()));
    if (!m_dragStartGlobal || !m_session || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF delta = Platform::ScreenGeometry::fromQt(event->globalPosition()) - *m_dragStartGlobal;
    if (std::abs(delta.x()) > clickSlop || std::abs(delta.y()) > clickSlop)
        m_dragged = true;
    if (!m_dragged)
        return;
    QRectF frame = m_session->frame();
    frame.moveTo(m_dragStartOrigin + delta);
    m_session->setFrame(frame);
}

void PinnedImageView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragStartGlobal.reset();
    m_dragged = false;
}

void PinnedImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_dragStartGlobal.reset();
    if (event->button() == Qt::LeftButton && m_callbacks.onClose)
        m_callbacks.onClose();
}

}  // namespace NebrikShared
