#pragma once
// The two states of a sticker that shows live content (a PDF, a web page, an
// HTML document). In the sticker state a transparent overlay covers the content,
// so the sticker behaves like any other: a drag moves it, a right click opens
// its menu, Alt with the wheel zooms it, and the plain wheel still scrolls the
// content underneath; a single click shows a hint, after the double-click
// interval, that a double click browses. In browse mode the overlay is gone, the
// content takes clicks, keys and scrolling, and an accent border marks the mode;
// Escape anywhere in the program, the window losing focus, or setBrowsing(false)
// leave it. Both states keep the sticker resizable from its edges and corners.
//
// The session controller's browsing flag is the one source of the mode: owners
// call setBrowsing with it on every change, and onBrowsingChanged reports the
// container's own changes back. With NEBRIK_STICKER_DEBUG in the environment the
// state machine writes diagnostic lines to standard error. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedCardPointer.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageResizeEdge.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedContentSession;
class PinnedStickerStateOverlay;

// Diagnostic lines of sticker interaction: "[STICKER] " + the message, built only
// when NEBRIK_STICKER_DEBUG is set (to any value, also empty).
void stickerLog(const std::function<QString()>& message);

class PinnedInteractiveContainerView final : public QWidget {
    Q_OBJECT
public:
    // Edge bands and corner squares inside the sticker that resize it.
    static constexpr double edgeThreshold = 8;
    static constexpr double cornerSize = 14;

    // The container takes `content` as its child. `session` moves and resizes
    // the sticker; without one drags change nothing.
    PinnedInteractiveContainerView(QWidget* content, PinnedContentSession* session, Platform::Scheduler& scheduler,
                                   QWidget* parent = nullptr);
    ~PinnedInteractiveContainerView() override;

    QWidget* content() const { return m_content; }
    // Puts `content` in the place of the current content, which is deleted.
    void setContent(QWidget* content);
    PinnedStickerStateOverlay* overlay() const { return m_overlay; }
    bool isBrowsing() const { return m_isBrowsing; }
    // Enters or leaves browse mode; the current value does nothing.
    void setBrowsing(bool browsing);
    // Hides the content while a fully transparent sticker is revealed.
    void setContentHidden(bool hidden);

    // The edge or corner of a point in a rectangle of this size, if any.
    static std::optional<PinnedImageResizeEdge> edge(QSizeF size, QPointF point);

    std::function<void(bool inside)> onHoverChanged;
    std::function<void()> onPointerMoved;
    std::function<void(const QPoint& globalPosition)> onRightClick;
    std::function<void(bool browsing)> onBrowsingChanged;
    // Alt with the wheel over the sticker state: delta, precise deltas, and the
    // pointer in global points (y up).
    std::function<void(double delta, bool precise, QPointF anchor)> onZoomScroll;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PinnedStickerStateOverlay;
    class EdgeLayer;

    void installBrowsingObservers();
    void teardownBrowsingObservers();
    void leaveFromFilter();

    QWidget* m_content;
    QPointer<PinnedContentSession> m_session;
    Platform::Scheduler& m_scheduler;
    PinnedStickerStateOverlay* m_overlay;
    EdgeLayer* m_edges;
    // The sticker state's presses: the overlay forwards those off the edges, the
    // edge layer those on them.
    PinnedCardPointer m_pointer;
    bool m_isBrowsing = false;
    bool m_observing = false;
};

}  // namespace NebrikShared
