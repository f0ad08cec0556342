#include "NebrikShared/Capture/PinnedContent/Image/UI/PinnedImageView.h"

#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentSession.h"
#include "NebrikShared/Capture/PinnedContent/ContentHost/PinnedContentWindow.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageCGConversion.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageReduction.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageFrameCount.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerAppearance.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerHints.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerTransparentRevealPolicy.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/UI/LiveTextOverlayView.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/System/AlternateSignalStack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

namespace NebrikShared {

namespace {

constexpr double frameInterval = 1.0 / 60.0;

double easeInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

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
    // A converted copy: converting a deeper picture (16-bit, float) in place
    // reallocates its pixels, and the painter below then wrote into freed memory.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
                                 PinnedContentSession& session, Platform::Scheduler& scheduler, Callbacks callbacks,
                                 QWidget* parent)
    : QWidget(parent)
    , m_session(&session)
    , m_scheduler(scheduler)
    , m_callbacks(std::move(callbacks))
    , m_image(image)
    , m_encoded(encoded)
    , m_isMultiFrame(PinnedImageFrameCount::isMultiFrame(encoded))
    , m_showsShadow(showsShadow)
    , m_pointer(PinnedImagePointer::Callbacks{[this](QPointF origin) {
                                                  if (!m_session)
                                                      return;
                                                  QRectF frame = m_session->frame();
                                                  frame.moveTo(origin);
                                                  m_session->setFrame(frame);
                                              },
                                              [this](QPointF delta) {
                                                  // Zoomed into a part: the drag pans the image under the window.
                                                  if (m_session)
                                                      m_session->dragViewport(delta);
                                              },
                                              [this](const QRectF& start, PinnedImageResizeEdge edge,
                                                     QPointF startScreen, QPointF currentScreen) {
                                                  if (m_session)
                                                      m_session->resizeFromEdge(start, edge, startScreen,
                                                                                currentScreen);
                                              },
                                              [this] {
                                                  if (m_callbacks.onClose)
                                                      m_callbacks.onClose();
                                              }})
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // One sentence a line: a hint as wide as a sentence fits beside any sticker.
    setToolTip(
        PinnedStickerHints::lines({L("sticker.hint.image1"), L("sticker.hint.image2"), L("sticker.hint.imageClose")}));
    connect(&session, &PinnedContentSession::changed, this, &PinnedImageView::sessionChanged);
    session.setAnimationHost(this);
    applyLiveTextMode();
    updateAnimation();
}

PinnedImageView::~PinnedImageView()
{
    // Going mid-animation calls none of its callbacks; the session hears of it
    // through the host's lifetime instead, while this view is still whole and
    // no longer listening.
    m_tick.cancel();
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    notifyGone();
}

QSizeF PinnedImageView::spinBounds(QSizeF size)
{
    const double side = (size.width() + size.height()) / std::sqrt(2.0);
    return {std::max(side, 1.0), std::max(side, 1.0)};
}

bool PinnedImageView::isZoomedIntoPart() const
{
    return m_session && m_session->viewportUnitRect().has_value();
}

std::optional<PinnedImageResizeEdge> PinnedImageView::resizeEdge(QPointF point) const
{
    if (!m_session)
        return std::nullopt;
    return PinnedImagePointer::edgeAt(point, QSizeF(size()), isZoomedIntoPart());
}

void PinnedImageView::applyViewportUnitRect(const std::optional<QRectF>&)
{
    // The viewport is the session's; the next paint shows it.
    update();
}

void PinnedImageView::commitDisplayedTransform(int, bool, bool)
{
    update();
}

void PinnedImageView::animateRotation90Clockwise(const QRectF& targetWindowFrame, std::function<void()> onSpinFinished,
                                                 std::function<void()> completion)
{
    const QRectF frame = m_session ? m_session->frame() : QRectF();
    if (!m_session || !isVisible() || m_image.isNull() || !(width() > 0) || !(height() > 0)) {
        // Nothing to spin: the turn applies at once, the window in its new shape.
        onSpinFinished();
        if (m_session)
            m_session->setFrame(targetWindowFrame);
        completion();
        return;
    }
    Animation animation{Animation::Kind::spin,     m_scheduler.uptime(), spinDuration,
                        displayImage().copy(),     QSizeF(size()),       targetWindowFrame,
                        std::move(onSpinFinished), std::move(completion)};
    m_animation = std::move(animation);
    m_progress = 0;
    // The window grows to the bounds of the turning picture, about its centre.
    const QSizeF bounds = spinBounds(frame.size());
    const QPointF centre = frame.center();
    m_session->setFrame(QRectF(std::round(centre.x() - bounds.width() / 2),
                               std::round(centre.y() - bounds.height() / 2), std::round(bounds.width()),
                               std::round(bounds.height())));
    tick();
}

void PinnedImageView::animateFlipHorizontal(std::function<void()> completion)
{
    animateFlip(true, std::move(completion));
}

void PinnedImageView::animateFlipVertical(std::function<void()> completion)
{
    animateFlip(false, std::move(completion));
}

void PinnedImageView::animateFlip(bool horizontal, std::function<void()> completion)
{
    if (!isVisible() || m_image.isNull()) {
        completion();
        return;
    }
    m_animation = Animation{horizontal ? Animation::Kind::flipHorizontal : Animation::Kind::flipVertical,
                            m_scheduler.uptime(),
                            flipDuration,
                            displayImage().copy(),
                            QSizeF(size()),
                            {},
                            nullptr,
                            std::move(completion)};
    m_progress = 0;
    tick();
}

void PinnedImageView::tick()
{
    if (!m_animation)
        return;
    const double elapsed = m_scheduler.uptime() - m_animation->start;
    m_progress = std::clamp(elapsed / m_animation->duration, 0.0, 1.0);
    update();
    if (m_progress < 1.0) {
        const QPointer<PinnedImageView> self(this);
        m_tick = m_scheduler.after(frameInterval, [self] {
            if (self)
                self->tick();
        });
        return;
    }
    Animation ended = std::move(*m_animation);
    m_animation.reset();
    if (ended.kind == Animation::Kind::spin) {
        ended.onSpinFinished();
        if (m_session)
            m_session->setFrame(ended.targetFrame);
    }
    ended.completion();
    update();
}

void PinnedImageView::paintAnimation(QPainter& painter)
{
    const Animation& animation = *m_animation;
    const double t = easeInOut(m_progress);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    switch (animation.kind) {
    case Animation::Kind::spin: painter.rotate(90.0 * t); break;
    case Animation::Kind::flipHorizontal: painter.scale(std::cos(M_PI * t), 1); break;
    case Animation::Kind::flipVertical: painter.scale(1, std::cos(M_PI * t)); break;
    }
    const QSizeF size = animation.snapshotSize;
    painter.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), animation.snapshot);
}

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
    ++m_imageGeneration;
}

void PinnedImageView::showSharperImage(const QImage& image)
{
    m_image = image;
    ++m_imageGeneration;
    m_displayKey.reset();
    update();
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
    applyLiveTextMode();
    updateAnimation();
    update();
}

void PinnedImageView::applyLiveTextMode()
{
    const bool selecting = m_session && m_session->isSelectingImageText();
    if (selecting == m_liveTextSelecting)
        return;
    m_liveTextSelecting = selecting;
    if (!selecting) {
        if (m_liveText) {
            m_liveText->hide();
            // A recognition still running is dropped with the words.
            m_liveTextAnalyzer->clear(m_liveText->overlay());
        }
        return;
    }
    if (!m_liveText) {
        if (!m_imageAnalyzer || !m_imageAnalyzer->isSupported())
            return;
        m_liveTextAnalyzer = new LiveTextImageAnalyzer(*m_imageAnalyzer, this);
        m_liveText = new LiveTextOverlayView(this, m_pasteboard);
        m_liveText->installEventFilter(this);
    }
    m_liveText->show();
    m_liveText->raise();
    // Selecting ends any turn or flip in progress and any zoom into a part, so
    // the words are found where they show: on the whole picture as turned and
    // mirrored now.
    const QImage shown = PinnedImageCGConversion::transformed(currentFrame(), m_session->rotationQuarterTurns(),
                                                              m_session->flipHorizontal(), m_session->flipVertical());
    const QPointer<LiveTextOverlayView> overlay(m_liveText);
    m_liveTextAnalyzer->analyze(shown, m_liveText->overlay(), [overlay] {
        // Every word is outlined at once, without asking.
        if (overlay)
            overlay->overlay()->setHighlightsSelectableItems(true);
    });
}

bool PinnedImageView::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a word is the overlay's, but it is still a click on the sticker.
    if (watched == m_liveText &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this,
                                                           quint32(static_cast<QMouseEvent*>(event)->timestamp()));
    }
    return QWidget::eventFilter(watched, event);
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
    if (m_displayKey == key && !m_displayIsSample)
        return m_display;
    const QImage source = currentFrame();
    const bool plain = key.turns == 0 && !key.flipH && !key.flipV && !key.viewport;
    // Turned, mirrored or cut, the picture is drawn as it is at once: a sample
    // of it as it was would show the wrong way round until the worker is done.
    if (!plain || qint64(source.width()) * source.height() <= reducedOffThreadPixels ||
        (source.width() <= pixels.width() && source.height() <= pixels.height())) {
        m_display = displayedPicture(source, pixels, ratio, key.turns, key.flipH, key.flipV, key.viewport);
        m_displayKey = key;
        m_displayIsSample = false;
        return m_display;
    }
    if (m_displayKey != key) {
        // Every pixel of the sample read from one of the picture's: a few
        // milliseconds, however large the picture.
        m_display = withRoundedCorners(source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                                       PinnedImageAppearance::cornerRadius * ratio);
        m_display.setDevicePixelRatio(ratio);
        m_displayKey = key;
        m_displayIsSample = true;
    }
    reduceOffThread(source, key, ratio);
    return m_display;
}

QThreadPool& PinnedImageView::reductionWorkers()
{
    // Ended with the application, which waits for them as it does for the
    // shared pool, before the main thread's queue goes.
    static QPointer<QThreadPool> workers;
    if (!workers)
        workers = new QThreadPool(QCoreApplication::instance());
    return *workers;
}

void PinnedImageView::reduceOffThread(const QImage& source, const DisplayKey& key, double ratio)
{
    if (m_reducing)
        return;
    m_reducing = key;
    const QPointer<PinnedImageView> self(this);
    reductionWorkers().start([self, source, key, ratio, generation = m_imageGeneration] {
        Platform::AlternateSignalStack::ensureForThisThread();
        QImage display = displayedPicture(source, key.pixels, ratio, 0, false, false, std::nullopt);
        Platform::MainThread::post([self, display = std::move(display), key, generation] {
            if (!self)
                return;
            self->m_reducing.reset();
            // Made for what the view still shows: drawn. Otherwise the next
            // paint asks again for what it shows then.
            if (self->m_displayIsSample && self->m_displayKey == key && self->m_imageGeneration == generation) {
                self->m_display = display;
                self->m_displayIsSample = false;
            }
            self->update();
        });
    });
}

QImage PinnedImageView::displayedPicture(QImage source, QSize pixels, double ratio, int quarterTurns,
                                         bool flipHorizontal, bool flipVertical, std::optional<QRectF> unitRect)
{
    // Nothing to show: no picture, no room, or no visible part of it.
    if (source.isNull() || source.width() < 1 || source.height() < 1 || pixels.width() < 1 || pixels.height() < 1)
        return QImage();
    if (unitRect && !(unitRect->width() > 0 && unitRect->height() > 0))
        return QImage();
    const int turns = ((quarterTurns % 4) + 4) % 4;
    // Sizes here are in pixels; the source keeps its own pixel ratio (setting one
    // would copy a bitmap it shares).
    const bool odd = turns % 2 == 1;
    const QSizeF oriented = odd ? QSizeF(source.size()).transposed() : QSizeF(source.size());
    // The visible part in the turned image's pixels; the unit rectangle has its
    // origin at the bottom left.
    const QRectF unit = unitRect.value_or(QRectF(0, 0, 1, 1));
    const QRectF visible(unit.x() * oriented.width(), (1.0 - unit.y() - unit.height()) * oriented.height(),
                         unit.width() * oriented.width(), unit.height() * oriented.height());
    const bool plain = !unitRect && turns == 0 && !flipHorizontal && !flipVertical;
    if (plain) {
        QImage display = withRoundedCorners(PinnedImageReduction::shrunk(source, pixels),
                                            PinnedImageAppearance::cornerRadius * ratio);
        display.setDevicePixelRatio(ratio);
        return display;
    }
    // Shrink first by whole blocks (area averaging keeps a large picture sharp
    // and is cheap), then turn and mirror, which moves pixels without
    // resampling, then cut and fit exactly.
    // The visible part and the window are both in the turned orientation.
    const int block = int(std::min(visible.width() / pixels.width(), visible.height() / pixels.height()));
    if (block >= 2)
        source = PinnedImageReduction::shrunkByBlocks(source, block);
    if (turns != 0 || flipHorizontal || flipVertical) {
        // Turned first, then mirrored as it shows on screen.
        source = PinnedImageCGConversion::transformed(source, turns, flipHorizontal, flipVertical);
    }
    const double sx = source.width() / oriented.width();
    const double sy = source.height() / oriented.height();
    const QRect cut = QRectF(visible.x() * sx, visible.y() * sy, visible.width() * sx, visible.height() * sy)
                          .toAlignedRect()
                          .intersected(source.rect());
    if (cut.isEmpty())
        return QImage();
    if (cut != source.rect())
        source = source.copy(cut);
    if (source.size() != pixels)
        source = source.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage display = withRoundedCorners(std::move(source), PinnedImageAppearance::cornerRadius * ratio);
    display.setDevicePixelRatio(ratio);
    return display;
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
    if (m_animation) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintAnimation(painter);
        return;
    }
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
    if (m_showsShadow && !isRevealed() && !(m_session && m_session->isSelectingImageText())) {
        // The sticker's own edge, black at the shadow's opacity, so that it
        // stands apart from a like-coloured one below it: all the shadow there
        // is without a compositor, and the sharp rim of the soft one a
        // compositor blends around the window (PinnedStickerShadow).
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, PinnedImageAppearance::baseShadowOpacity), 1));
        painter.drawPath(roundedOutline(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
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
        PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
        if (m_callbacks.onRightClick)
            m_callbacks.onRightClick(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    PinnedContentWindow::allowUserInitiatedKeyIfNeeded(this, quint32(event->timestamp()));
    if (!m_session)
        return;
    m_pointer.press(event->position(), QSizeF(size()), Platform::ScreenGeometry::fromQt(event->globalPosition()),
                    {m_session->frame(), isZoomedIntoPart(), m_session->isSelectingImageText(),
                     m_animation.has_value()});
}

void PinnedImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_callbacks.onPointerMoved)
        m_callbacks.onPointerMoved(revealAlpha(event->position().y(), height()));
    if (m_session && m_pointer.isPressed() && (event->buttons() & Qt::LeftButton)) {
        m_pointer.drag(Platform::ScreenGeometry::fromQt(event->globalPosition()), isZoomedIntoPart());
        return;
    }
    const auto edge = m_session && !m_session->isSelectingImageText() ? resizeEdge(event->position()) : std::nullopt;
    if (edge)
        setCursor(resizeCursor(*edge));
    else
        unsetCursor();
}

void PinnedImageView::mouseReleaseEvent(QMouseEvent*)
{
    m_pointer.release();
}

void PinnedImageView::wheelEvent(QWheelEvent* event)
{
    // Any vertical step over an image zooms it; the sideways part is ignored.
    const QPoint pixels = event->pixelDelta();
    const bool precise = !pixels.isNull();
    const double delta = precise ? pixels.y() : event->angleDelta().y() / 120.0;
    if (delta == 0 || !m_session)
        return;
    m_session->applyScroll(delta, precise, Platform::ScreenGeometry::fromQt(event->globalPosition()));
    event->accept();
}

void PinnedImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pointer.doubleClick(m_session && m_session->isSelectingImageText());
    else
        m_pointer.release();
}

}  // namespace NebrikShared
