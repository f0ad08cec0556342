#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"

#include "NebrikAnnotation/DropShadowDecorator.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedChromeRevealController.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageZoomHUDWindow.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerPreferences.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerChrome.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerKeys.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPixels.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerPlacement.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWheel.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedStickerEditing.h"
#include "Platform/Geometry/ScreenList.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

PinnedImageWindowController::PinnedImageWindowController(const QUuid& id, PinnedContentPayload payload,
                                                         const QWindow* sourceWindow,
                                                         std::optional<QRectF> preferredFrame, Callbacks callbacks,
                                                         const PinnedStickerEnvironment& environment)
    : m_id(id), m_payload(std::move(payload)), m_callbacks(std::move(callbacks)), m_environment(environment)
{
    m_showsShadow = PinnedStickerPreferences::showsShadow(*environment.defaults);
    // An image that brings its own drop shadow gets no second one from its window.
    if (const auto* image = m_payload.get<PinnedImagePayload>();
        m_showsShadow && image && !image->videoPath && !image->image.isNull() &&
        NebrikAnnotation::DropShadowDecorator::looksDecorated(image->image))
        m_showsShadow = false;

    const PinnedStickerPlacement::InitialLayout layout =
        PinnedStickerPlacement::initialLayout(m_payload, sourceWindow, environment);
    QRectF frame = layout.frame;
    if (preferredFrame)
        frame.moveTo(preferredFrame->topLeft());

    // Every sticker's chrome, zoom display and content views run on it.
    Q_ASSERT(environment.scheduler);
    m_session =
        new PinnedImageSessionController(layout.initialSize, layout.initialScale, *m_environment.scheduler, this);
    m_session->place().setScreens(environment.screens);
    m_session->sizing().minimumResizeSize = m_payload.minimumStickerSize();
    if (m_payload.allowsAnnotationEditing())
        m_session->sizing().supportsViewportZoom = true;
    if (const auto* text = m_payload.get<PinnedTextPayload>()) {
        m_session->text().setInitial(text->text, text->isCode);
        m_session->text().setCutAtBytes(text->cutAtBytes);
    }
    if (m_payload.kind() == PinnedContentPayload::Kind::image)
        m_session->sizing().isImageGeometry = true;
    m_session->setFrame(frame);

    m_pixels =
        std::make_unique<PinnedStickerPixels>(m_payload, PinnedStickerPixels::imagePixelLimit(*environment.screens),
                                              PinnedStickerPixels::Sticker{
                                                  .shownPixels =
                                                      [this] {
                                                          const QSizeF shown =
                                                              m_session->windowSize(m_session->scale());
                                                          const double scale =
                                                              m_window ? m_window->backingScaleFactor() : 1.0;
                                                          return std::max(shown.width(), shown.height()) * scale;
                                                      },
                                                  .imageReduced = [this] { Q_EMIT imageReduced(); },
                                                  .imageSharpened = [this] { Q_EMIT imageSharpened(); },
                                              });
    if (const auto* image = m_payload.get<PinnedImagePayload>(); image && !image->videoPath && !image->data.isEmpty())
        connect(m_session, &PinnedImageSessionController::frameChanged, this,
                &PinnedImageWindowController::keepEnoughPixels);

    const double opacity = PinnedStickerPreferences::defaultOpacity(*environment.defaults);
    if (opacity < 1.0)
        m_session->setOpacity(opacity);

    makeEditing(environment);
    m_keys = std::make_unique<PinnedStickerKeys>(
        m_payload, *m_session, m_environment.pasteboard,
        PinnedStickerKeys::Sticker{
            .isKeyWindow = [this] { return m_window && m_window->isKeyWindow(); },
            .editorKey = [this](const PinnedStickerKeyPress& press) { return m_editing->key(press); },
            .isStillImage = [this] { return isStillImage(); },
            .readsImageText = [this] { return readsImageText(); },
            .allowsTranslation = [this] { return allowsTranslation(); },
            .selectedLiveText = [this] { return m_window ? m_window->selectedLiveText() : std::nullopt; },
            .perform = [this](PinnedImageContextMenu::Action action) { performContextMenuAction(action); },
            .beginEditing = [this] { return beginEditing(); },
            .toggleAllVisibility =
                [this] {
                    if (m_callbacks.onToggleAllVisibilityRequested)
                        m_callbacks.onToggleAllVisibilityRequested();
                },
        });

    m_wheel = std::make_unique<PinnedStickerWheel>(
        m_payload, *m_session, m_environment.pinches, *this,
        PinnedStickerWheel::Sticker{
            .hasWindow = [this] { return m_window != nullptr; },
            .isEditing = [this] { return isEditing(); },
            // The sticker with its chrome while the chrome shows.
            .pointerRegion =
                [this] {
                    const PinnedChromeRevealController* reveal = chromeReveal();
                    return reveal ? reveal->hoverRegion() : m_session->frame();
                },
            .isFrontmostAt = [this](QPointF pointer) { return m_window && m_window->isFrontmostAt(pointer); },
            .revealControls = [this] { revealControlsTransiently(); },
        });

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
            return m_wheel->watchesDesktop() || handleWheel(step);
        };
        m_window->onDidResignKey = [this] { windowDidResignKey(); };
        m_session->place().setWindow(m_window.get());
    }
    installChrome(environment);
}

bool PinnedImageWindowController::handleKeyDown(const PinnedStickerKeyPress& press)
{
    return m_keys->keyDown(press);
}

PinnedImageWindowController::~PinnedImageWindowController()
{
    m_chrome.reset();
    m_wheel->remove();
    m_session->place().setWindow(nullptr);
    if (m_window) {
        m_window->onWillClose = nullptr;
        m_window->onDidMoveOrResize = nullptr;
        m_window->onKeyDown = nullptr;
        m_window->onModifierWheel = nullptr;
        m_window->onDidResignKey = nullptr;
    }
    m_window.reset();
}

void PinnedImageWindowController::keepOnlyShowablePixels()
{
    m_pixels->keepOnlyShowablePixels();
}

void PinnedImageWindowController::keepEnoughPixels()
{
    m_pixels->keepEnoughPixels();
}

void PinnedImageWindowController::show(bool allowsInitialKey, quint32 userTime)
{
    if (!m_window)
        return;
    m_wheel->install();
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
    m_editing->teardown(false);
    m_wheel->remove();
    m_session->zoomHUD().hide();
    if (m_callbacks.onClose)
        m_callbacks.onClose();
}

void PinnedImageWindowController::windowDidResize()
{
    m_editing->followSticker();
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
                                 m_session->text().isTextSticker() ? std::optional<QString>(m_session->textContent())
                                                                   : std::nullopt,
                                 m_session->restoreState()};
}

}  // namespace NebrikShared
