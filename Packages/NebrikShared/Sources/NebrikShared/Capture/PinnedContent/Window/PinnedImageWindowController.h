#pragma once
// One sticker on screen: its window, its session controller and, through the
// window, its content view. The sticker manager creates it for each pinned
// payload and keeps it until its window closes.
//
// Creation sizes and places the window for the payload's kind on the screen
// under the pointer (an image at its size in points, shrunk to fit but never
// enlarged; a note to its text; the other kinds at their fixed sizes), applies
// the sticker preferences and builds the content view; the window stays ordered
// out until show(). Every close ends in onClose, the manager's close path.
//
// Geometry in global points, y up. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedStickerSnapshot.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;
class QWindow;

namespace Platform {
class ScreenList;
struct ScreenInfo;
}  // namespace Platform

namespace NebrikShared {

class PinnedImagePanel;
class PinnedImageSessionController;
class PinnedStickerWindow;

class PinnedImageWindowController final : public QObject {
    Q_OBJECT
public:
    // What the manager hands each sticker. Each holds the manager weakly.
    struct Callbacks {
        std::function<void()> onClose;
        std::function<void()> onHideAllRequested;
        std::function<void()> onToggleAllVisibilityRequested;
        std::function<void()> onWillPresentModal;
        std::function<void()> onDidDismissModal;
        std::function<QList<QAction*>()> contextMenuExtras;
    };

    // The first frame of a sticker and its session's base size and scale.
    struct InitialLayout {
        QRectF frame;
        QSizeF initialSize;
        double initialScale = 1;
    };

    // `id` names the sticker to other programs (on its X window). A preferred
    // frame gives only its origin.
    PinnedImageWindowController(const QUuid& id, PinnedContentPayload payload, const QWindow* sourceWindow,
                                std::optional<QRectF> preferredFrame, Callbacks callbacks,
                                const PinnedStickerEnvironment& environment);
    ~PinnedImageWindowController() override;

    const QUuid& id() const { return m_id; }
    const PinnedContentPayload& payload() const { return m_payload; }
    PinnedImageSessionController& sessionController() const { return *m_session; }
    PinnedStickerWindow* window() const { return m_window.get(); }
    bool showsShadow() const { return m_showsShadow; }
    const Callbacks& callbacks() const { return m_callbacks; }

    // Orders the window in: as key window when allowed, else without key focus
    // and refusing key focus until the person clicks it. userTime is the X time
    // of the input that asked (0: the last event's).
    void show(bool allowsInitialKey, quint32 userTime = 0);
    // Orders the window out; the sticker stays.
    void orderOut();
    // Drops the pixels of the image that no screen can show (twice its largest
    // screen's side), in the background; the content view calls it once it has
    // first drawn, and ordering out calls it. Once per sticker.
    void keepOnlyShowablePixels();
    // The window is closing: tears down what the sticker installed, then onClose.
    void windowWillClose();
    void windowDidResize();

    std::optional<PinnedStickerSnapshot> snapshot(const QUuid& id) const;

    // The content view of the payload's kind for the panel (Window/UI).
    QWidget* contentView(const PinnedContentPayload& payload, PinnedImagePanel& panel);

    // Where the content views' pointer reports go. The hover chrome and the
    // context menu attach here; until they exist these change nothing.
    void hideTransientUIIfPointerOutside();
    void updateChromeReveal(double alpha);
    void revealControlsTransiently();
    void showContextMenu(const QPoint& globalPosition);

    // Placement on the screen under the pointer (else the source window's, else
    // the main one); without any screen the area is 960 × 640 at the origin.
    static std::optional<Platform::ScreenInfo> targetScreen(const QWindow* sourceWindow,
                                                            const Platform::ScreenList& screens);
    static InitialLayout initialLayout(const PinnedContentPayload& payload, const QWindow* sourceWindow,
                                       const PinnedStickerEnvironment& environment);
    static QRectF initialFrame(const QString& text, bool isCode, const QWindow* sourceWindow,
                               const Platform::ScreenList& screens);
    static QRectF centeredInitialFrame(QSizeF size, const QWindow* sourceWindow, const Platform::ScreenList& screens);
    static QSizeF pdfInitialSize(const QString& path, const QWindow* sourceWindow,
                                 const PinnedStickerEnvironment& environment);

    // The most device pixels a sticker keeps on the longer side of its image:
    // twice the longest side of the largest screen, enough to stay sharp on any
    // screen and when zoomed in twofold.
    static int imagePixelLimit(const Platform::ScreenList& screens);
    // The image reduced to that many pixels on its longer side, keeping its size
    // in points (its device-independent size); a smaller image as it is.
    static QImage limitedImage(const QImage& image, int longerSide);

Q_SIGNALS:
    // The payload's image was replaced by the same picture with fewer pixels.
    void imageReduced();

private:
    QUuid m_id;
    PinnedContentPayload m_payload;
    Callbacks m_callbacks;
    bool m_showsShadow = true;
    int m_imagePixelLimit = 0;
    bool m_reductionStarted = false;
    PinnedImageSessionController* m_session = nullptr;
    std::unique_ptr<PinnedStickerWindow> m_window;
};

}  // namespace NebrikShared
