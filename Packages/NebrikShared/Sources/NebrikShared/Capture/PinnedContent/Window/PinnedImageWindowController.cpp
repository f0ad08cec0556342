#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"

#include "NebrikAnnotation/DropShadowDecorator.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Color/PinnedColorStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Document/PinnedDocumentStickerMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Image/PinnedImageReduction.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageInitialLayout.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerPreferences.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextMetrics.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Geometry/ScreenList.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace {

const QRectF noScreenArea(0, 0, 960, 640);

QRectF placementArea(const QWindow* sourceWindow, const Platform::ScreenList& screens)
{
    const auto screen = PinnedImageWindowController::targetScreen(sourceWindow, screens);
    return screen ? screen->visibleFrame : noScreenArea;
}

QRectF centered(const QRectF& area, QSizeF size)
{
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()};
}

// The system font of the text sticker: the interface font for prose, the fixed
// font for code, at a size in points (device-independent pixels here).
QFont stickerFont(bool isCode, double size)
{
    QFont font = isCode ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    font.setPixelSize(int(std::round(size)));
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

PinnedImageWindowController::PinnedImageWindowController(const QUuid& id, PinnedContentPayload payload,
                                                         const QWindow* sourceWindow,
                                                         std::optional<QRectF> preferredFrame, Callbacks callbacks,
                                                         const PinnedStickerEnvironment& environment)
    : m_id(id)
    , m_payload(std::move(payload))
    , m_callbacks(std::move(callbacks))
    , m_showsPassively(environment.showsPassively)
{
    m_showsShadow = PinnedStickerPreferences::showsShadow(*environment.defaults);
    // An image that brings its own drop shadow gets no second one from its window.
    if (const auto* image = m_payload.get<PinnedImagePayload>();
        m_showsShadow && image && !image->videoPath && !image->image.isNull() &&
        NebrikAnnotation::DropShadowDecorator::looksDecorated(image->image))
        m_showsShadow = false;

    const InitialLayout layout = initialLayout(m_payload, sourceWindow, environment);
    QRectF frame = layout.frame;
    if (preferredFrame)
        frame.moveTo(preferredFrame->topLeft());

    // Every sticker's chrome, zoom display and content views run on it.
    Q_ASSERT(environment.scheduler);
    m_scheduler = environment.scheduler;
    m_session = new PinnedImageSessionController(layout.initialSize, layout.initialScale, *m_scheduler, this);
    m_screens = environment.screens;
    m_pasteboard = environment.pasteboard;
    m_savePanel = environment.savePanel;
    m_pinches = environment.pinches;
    m_analyzer = environment.analyzer;
    m_defaults = environment.defaults;
    m_pixelBuffers = environment.pixelBuffers;
    m_translation = environment.translation;
    m_session->setScreens(environment.screens);
    m_session->setMinimumResizeSize(m_payload.minimumStickerSize());
    if (m_payload.allowsAnnotationEditing())
        m_session->setSupportsViewportZoom(true);
    if (const auto* text = m_payload.get<PinnedTextPayload>())
        m_session->setInitialText(text->text, text->isCode);
    if (m_payload.kind() == PinnedContentPayload::Kind::image)
        m_session->setImageGeometry(true);
    m_session->setFrame(frame);

    m_imagePixelLimit = imagePixelLimit(*environment.screens);
    if (const auto* image = m_payload.get<PinnedImagePayload>(); image && !image->videoPath && !image->data.isEmpty())
        connect(m_session, &PinnedImageSessionController::frameChanged, this,
                &PinnedImageWindowController::keepEnoughPixels);

    const double opacity = PinnedStickerPreferences::defaultOpacity(*environment.defaults);
    if (opacity < 1.0)
        m_session->setOpacity(opacity);

    if (environment.makeWindow)
        m_window = environment.makeWindow(*this);
    if (m_window) {
        m_window->setLevel(PinnedStickerWindow::stickerLevel);
        m_window->setHasShadow(m_showsShadow);
        m_window->onWillClose = [this] { windowWillClose(); };
        m_window->onDidMoveOrResize = [this] { windowDidResize(); };
        m_window->onKeyDown = [this](const PinnedStickerKeyPress& press) { return handleKeyDown(press); };
        m_window->onModifierWheel = [this](const PinnedStickerWheelStep& step) {
            // While the desktop-wide watch runs it sees this step too: one path only.
            return m_globalWheelToken.has_value() || handleWheel(step);
        };
        m_window->onDidResignKey = [this] { windowDidResignKey(); };
        m_session->setWindow(m_window.get());
    }
    installChrome(environment);
}

PinnedImageWindowController::~PinnedImageWindowController()
{
    removeChrome();
    removeInputMonitors();
    m_session->setWindow(nullptr);
    if (m_window) {
        m_window->onWillClose = nullptr;
        m_window->onDidMoveOrResize = nullptr;
        m_window->onKeyDown = nullptr;
        m_window->onModifierWheel = nullptr;
        m_window->onDidResignKey = nullptr;
    }
    m_window.reset();
}

// The window is sized and first drawn from the image as decoded; the sticker
// then keeps only as many pixels as a screen can show. Reducing a large bitmap
// takes a while and all the processor it can get, so it starts once the sticker
// has appeared (or was put away unseen) and runs beside the main thread; the
// encoded data stays whole.
void PinnedImageWindowController::keepOnlyShowablePixels()
{
    const auto* payload = m_payload.get<PinnedImagePayload>();
    const int limit = m_imagePixelLimit;
    if (m_reductionStarted || !payload || std::max(payload->image.width(), payload->image.height()) <= limit)
        return;
    m_reductionStarted = true;
    const QPointer<PinnedImageWindowController> self(this);
    QThreadPool::globalInstance()->start([self, source = payload->image, limit] {
        const QImage reduced = limitedImage(source, limit);
        Platform::MainThread::post([self, reduced] {
            if (!self)
                return;
            if (auto* image = self->m_payload.get<PinnedImagePayload>()) {
                image->image = reduced;
                Q_EMIT self->imageReduced();
            }
        });
    });
}

void PinnedImageWindowController::keepEnoughPixels()
{
    const auto* payload = m_payload.get<PinnedImagePayload>();
    if (m_sharpening || !payload || payload->image.isNull() || payload->data.isEmpty() || payload->videoPath)
        return;
    const int held = std::max(payload->image.width(), payload->image.height());
    // Decoded at its natural size already (a reduced decode keeps the natural
    // size as its device-independent size: fewer pixels per point).
    if (!(payload->image.devicePixelRatio() < 1.0))
        return;
    const QSizeF shown = m_session->windowSize(m_session->scale());
    const double scale = m_window ? m_window->backingScaleFactor() : 1.0;
    const double shownPixels = std::max(shown.width(), shown.height()) * scale;
    // A little blur from rounding sizes is no reason to decode again.
    if (!(shownPixels > held * 1.25) || held >= m_imagePixelLimit)
        return;
    const int target = int(std::min<double>(m_imagePixelLimit, std::ceil(shownPixels * 2)));
    if (target <= m_sharpenedTo)
        return;
    m_sharpenedTo = target;
    m_sharpening = true;
    const QPointer<PinnedImageWindowController> self(this);
    QThreadPool::globalInstance()->start([self, data = payload->data, target, held] {
        const std::optional<QImage> decoded = PinnedImagePayloadResolver::image(data, target);
        Platform::MainThread::post([self, decoded, held] {
            if (!self)
                return;
            self->m_sharpening = false;
            auto* image = self->m_payload.get<PinnedImagePayload>();
            if (!image || !decoded || std::max(decoded->width(), decoded->height()) <= held)
                return;
            image->image = *decoded;
            Q_EMIT self->imageSharpened();
            // Zoomed further meanwhile.
            self->keepEnoughPixels();
        });
    });
}

void PinnedImageWindowController::show(bool allowsInitialKey, quint32 userTime)
{
    if (!m_window)
        return;
    installInputMonitors();
    if (allowsInitialKey) {
        m_session->setVisible(true);
        m_window->makeKeyAndOrderFront(userTime);
        return;
    }
    // Refuse focus before the window appears, so that the window manager does not
    // hand it over on mapping.
    m_window->suppressPassiveKeyRestoration();
    m_session->setVisible(true);
    m_window->orderFront();
}

void PinnedImageWindowController::orderOut()
{
    m_session->setVisible(false);
    keepOnlyShowablePixels();
}

void PinnedImageWindowController::windowWillClose()
{
    // Closing during an edit drops the edit without flattening anything.
    teardownEditing(false);
    removeInputMonitors();
    m_session->dismissZoomHUD();
    if (m_callbacks.onClose)
        m_callbacks.onClose();
}

void PinnedImageWindowController::windowDidResize()
{
    followStickerWhileEditing();
}

std::optional<PinnedStickerSnapshot> PinnedImageWindowController::snapshot(const QUuid& id) const
{
    if (!m_window)
        return std::nullopt;
    return PinnedStickerSnapshot{id,
                                 m_payload,
                                 m_session->frame(),
                                 m_session->opacity(),
                                 m_session->isVisible(),
                                 m_session->isTextSticker() ? std::optional<QString>(m_session->textContent())
                                                            : std::nullopt,
                                 m_session->restoreState()};
}

std::optional<Platform::ScreenInfo> PinnedImageWindowController::targetScreen(const QWindow* sourceWindow,
                                                                              const Platform::ScreenList& screens)
{
    const QList<Platform::ScreenInfo> all = screens.screens();
    // With one screen there is nothing to choose: the pointer's place is a
    // round trip to the X server, paid by every sticker of a restored board.
    if (all.size() == 1)
        return all.front();
    if (auto underPointer = screens.screenContaining(screens.pointerLocation()))
        return underPointer;
    if (const auto index = screens.screenIndexOf(sourceWindow)) {
        if (*index >= 0 && *index < all.size())
            return all[*index];
    }
    return screens.mainScreen();
}

PinnedImageWindowController::InitialLayout
PinnedImageWindowController::initialLayout(const PinnedContentPayload& payload, const QWindow* sourceWindow,
                                           const PinnedStickerEnvironment& environment)
{
    const Platform::ScreenList& screens = *environment.screens;
    const auto fixedSize = [&](QSizeF size) {
        const QRectF frame = centeredInitialFrame(size, sourceWindow, screens);
        return InitialLayout{frame, frame.size(), 1};
    };
    switch (payload.kind()) {
    case PinnedContentPayload::Kind::image: {
        const auto& image = *payload.get<PinnedImagePayload>();
        const auto screen = targetScreen(sourceWindow, screens);
        const QSizeF original = image.displayPointSize.value_or(
            PinnedImageReferenceSize::inPoints(PinnedImagePixelSize::of(image.image),
                                               screen ? screen->backingScaleFactor : 1.0));
        const auto fit = PinnedImageInitialLayout::fit(original, screen ? screen->visibleFrame : noScreenArea);
        return {fit.frame, original, fit.scale};
    }
    case PinnedContentPayload::Kind::text: {
        const auto& text = *payload.get<PinnedTextPayload>();
        const QRectF frame = initialFrame(text.text, text.isCode, sourceWindow, screens);
        return {frame, frame.size(), 1};
    }
    case PinnedContentPayload::Kind::file: return fixedSize({260, 250});
    case PinnedContentPayload::Kind::pdf:
        return fixedSize(pdfInitialSize(payload.get<PinnedPDFPayload>()->path, sourceWindow, environment));
    case PinnedContentPayload::Kind::link: return fixedSize({560, 720});
    case PinnedContentPayload::Kind::audio: return fixedSize({340, 132});
    case PinnedContentPayload::Kind::document:
        return fixedSize(
            PinnedDocumentStickerMetrics::initialSize(QFileInfo(payload.get<PinnedDocumentPayload>()->path).suffix()));
    case PinnedContentPayload::Kind::color:
        return fixedSize(PinnedColorStickerMetrics::initialSize(int(payload.get<PinnedColorPayload>()->colors.size())));
    }
    return fixedSize({260, 250});
}

int PinnedImageWindowController::imagePixelLimit(const Platform::ScreenList& screens)
{
    // Without a screen, as for a 4K one.
    double longest = 0;
    for (const Platform::ScreenInfo& screen : screens.screens())
        longest = std::max(longest, std::max(screen.frame.width(), screen.frame.height()) * screen.backingScaleFactor);
    return 2 * int(std::ceil(longest > 0 ? longest : 3840));
}

QImage PinnedImageWindowController::limitedImage(const QImage& image, int longerSide)
{
    const int longer = std::max(image.width(), image.height());
    if (image.isNull() || longerSide < 1 || longer <= longerSide)
        return image;
    const double factor = double(longerSide) / longer;
    const QSize reduced(std::max(1, int(std::round(image.width() * factor))),
                        std::max(1, int(std::round(image.height() * factor))));
    QImage result = PinnedImageReduction::shrunk(image, reduced);
    result.setDevicePixelRatio(image.devicePixelRatio() * factor);
    return result;
}

QRectF PinnedImageWindowController::initialFrame(const QString& text, bool isCode, const QWindow* sourceWindow,
                                                 const Platform::ScreenList& screens)
{
    const QRectF area = placementArea(sourceWindow, screens);
    const double width =
        isCode ? std::clamp(area.width() * 0.45, 480.0, 760.0) : std::clamp(area.width() * 0.4, 360.0, 640.0);
    const double heightLimit = std::min(area.height() * 0.7, 800.0);
    const QFontMetricsF metrics(stickerFont(isCode, isCode ? PinnedCodeTextMetrics::fontSize : 15.0));
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, width - 56, 1.0e6), Qt::TextWordWrap, text);
    const double height = std::min(heightLimit, std::max(std::ceil(measured.height()) + 56, 120.0));
    return centered(area, {width, height});
}

QRectF PinnedImageWindowController::centeredInitialFrame(QSizeF size, const QWindow* sourceWindow,
                                                         const Platform::ScreenList& screens)
{
    const QRectF area = placementArea(sourceWindow, screens);
    return centered(area, {std::min(size.width(), area.width() * 0.9), std::min(size.height(), area.height() * 0.9)});
}

QSizeF PinnedImageWindowController::pdfInitialSize(const QString& path, const QWindow* sourceWindow,
                                                   const PinnedStickerEnvironment& environment)
{
    const QRectF area = placementArea(sourceWindow, *environment.screens);
    double aspect = 1.3;
    if (environment.pdfFirstPageSize)
        if (const auto page = environment.pdfFirstPageSize(path); page && page->width() > 0)
            aspect = page->height() / page->width();
    const double width = std::min(area.width() * 0.5, 640.0);
    return {width, std::min(width * aspect, area.height() * 0.85)};
}

}  // namespace NebrikShared
