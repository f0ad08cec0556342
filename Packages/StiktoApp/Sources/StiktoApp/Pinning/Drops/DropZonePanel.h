#pragma once
// The drop zone: a card that opens at the top edge of the screen, under the
// tray, while another program's drag passes the tray icon, and takes the drop
// there as the icon would. It never takes the focus.
//
// This is the card's logic; its window (UI/DropZoneView) only draws it and
// passes the drag on. Placement is in the model's global points (origin at the
// bottom left of the primary screen, y up). While shown, the mouse buttons are
// polled every 0.25 s and the card goes as soon as none is held (the drag was
// dropped or cancelled anywhere); a drag that leaves the card closes it 0.6 s
// later unless it came back or stays within 40 points of it. A drop always
// closes it. Every delay goes through the given scheduler; a destroyed panel
// cancels what it scheduled. Main thread only.
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"

#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace StiktoApp {

class DropZonePanel;

// The card's window, made on the first show and kept for every later one.
class DropZonePresenting {
public:
    virtual ~DropZonePresenting() = default;
    // Places the card at the frame (global points, y up) and shows it above
    // every other window without activating it; its top menuBarHeight points
    // lie over the panel at the screen's top.
    virtual void present(const QRectF& frame, double menuBarHeight) = 0;
    virtual void dismiss() = 0;
    // Redraws the card highlighted or plain.
    virtual void setTargeted(bool targeted) = 0;
};

class DropZonePanel {
public:
    using MakeView = std::function<std::unique_ptr<DropZonePresenting>(DropZonePanel&)>;

    static constexpr double width = 260;
    static constexpr double cardHeight = 96;
    static constexpr double minimumMenuBarHeight = 24;
    static constexpr double edgeMargin = 4;
    static constexpr double pollInterval = 0.25;
    static constexpr double leaveDelay = 0.6;
    static constexpr double leaveSlack = 40;

    struct Placement {
        QRectF frame;
        double menuBarHeight = 0;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    // Where the card goes for a pointer at `point`: on the first screen holding
    // the point (else the main screen), centred on the point's x and kept 4
    // points inside the screen, its top on the screen's top. Nothing without a
    // screen.
    static std::optional<Placement> placement(const QPointF& point, const Platform::ScreenList& screens);

    // anyButtonPressed tells whether a mouse button is held anywhere on the
    // desktop (Platform/X11/X11Pointer.h). Without makeView the card has no
    // window and only its state changes.
    DropZonePanel(MakeView makeView, Platform::ScreenList& screens, Platform::Scheduler& scheduler,
                  std::function<bool()> anyButtonPressed);
    ~DropZonePanel();
    DropZonePanel(const DropZonePanel&) = delete;
    DropZonePanel& operator=(const DropZonePanel&) = delete;

    // The drop: true when something was pinned.
    std::function<bool(const QMimeData&)> onDrop;

    // Places and shows the card (moving it and clearing its highlight when
    // shown already) and starts the poll.
    void show(const QPointF& near);
    void hide();

    bool isShown() const { return m_shown; }
    bool isTargeted() const { return m_targeted; }
    // The frame of the last show; nothing before the first.
    std::optional<Placement> lastPlacement() const { return m_placement; }

    // From the card's window.
    void dragEntered();
    void dragExited();
    // Hides the card, whatever onDrop answers; false without onDrop.
    bool drop(const QMimeData& data);

private:
    void setTargeted(bool targeted);
    void poll();
    void scheduleHideUnlessReentered();
    void hideUnlessReentered();

    MakeView m_makeView;
    Platform::ScreenList& m_screens;
    Platform::Scheduler& m_scheduler;
    std::function<bool()> m_anyButtonPressed;
    std::unique_ptr<DropZonePresenting> m_view;
    std::optional<Placement> m_placement;
    bool m_shown = false;
    bool m_targeted = false;
    Platform::ScheduledAction m_poll;
    Platform::ScheduledAction m_leaveCheck;
};

}  // namespace StiktoApp
