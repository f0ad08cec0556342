#pragma once
// The stack of capture cards in one screen corner: at most three, the newest
// in the corner and each older one 148 points further in. A new card slides
// in from 24 points outside its place; each hides after the configured delay
// unless the pointer rests on it (leaving restarts the full delay; 0 never
// hides); a swipe follows the pointer and either springs back or flings the
// card off the screen. A card whose file is being dragged out stays (hidden
// by its view) until the drag ends, whatever its timer says. Main thread.
#include "NebrikShared/Capture/CaptureCard/CaptureCardModel.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardPanel.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Platform {
class ScheduledAction;
class Scheduler;
class ScreenList;
}  // namespace Platform

namespace NebrikShared {

class CaptureCardController;

// Refers to one card; does nothing once the card or the controller is gone.
class CaptureCardHandle {
public:
    CaptureCardHandle() = default;
    void update(const CaptureCardItem& item, const AppSettings& settings) const;
    void dismiss() const;
    bool isValid() const { return !m_card.expired(); }

private:
    friend class CaptureCardController;
    std::weak_ptr<void> m_controller;
    std::weak_ptr<void> m_card;
};

class CaptureCardController {
public:
    static constexpr int maxStack = 3;

    struct Environment {
        std::function<std::unique_ptr<CaptureCardPanel>()> makePanel;
        Platform::ScreenList& screens;
        Platform::Scheduler& scheduler;
        // Whether the system appearance is dark (appearance mode "system").
        std::function<bool()> systemIsDark = [] { return false; };
    };

    explicit CaptureCardController(Environment environment);
    ~CaptureCardController();
    CaptureCardController(const CaptureCardController&) = delete;
    CaptureCardController& operator=(const CaptureCardController&) = delete;

    // Nothing when cards are switched off. `screen` names the screen (as in
    // ScreenList); without one, the screen under the pointer.
    std::optional<CaptureCardHandle> show(const CaptureCardItem& item, const AppSettings& settings,
                                          const std::optional<QString>& screen = std::nullopt);
    void dismiss(bool animated);
    // The maker of the next cards' panels.
    void setPanelMaker(std::function<std::unique_ptr<CaptureCardPanel>()> make)
    {
        m_environment.makePanel = std::move(make);
    }
    // Re-themes and re-renders the cards on screen.
    void settingsChanged(const AppSettings& settings);

    bool isVisible() const;
    int visibleCount() const;
    // The panels in stack order, oldest first (tests and the harness).
    std::vector<CaptureCardPanel*> panels() const;

    // The origin of the card at `index` of `count` (the newest in the corner).
    static QPointF stackedOrigin(int index, int count, CaptureCardCorner corner, const QRectF& rect);

private:
    friend class CaptureCardHandle;
    struct Card;
    using CardPtr = std::shared_ptr<Card>;

    void render(const CardPtr& card, const CaptureCardItem& item, const AppSettings& settings);
    void remove(CardPtr card, bool animated);
    void layout(bool animated);
    std::optional<QRectF> stackVisibleFrame() const;
    void scheduleAutoHide(const CardPtr& card, double seconds);
    void setHovered(const CardPtr& card, bool hovered);
    void setFileDrag(const CardPtr& card, bool dragging);
    void swipe(const CardPtr& card, double offset);
    void springBack(const CardPtr& card);
    void endSwipe(const CardPtr& card, double offset, double velocity);
    bool inStack(const CardPtr& card) const;
    static PanelTheme theme(const AppSettings& settings, bool systemIsDark);

    Environment m_environment;
    std::vector<CardPtr> m_cards;
    // Cards out of the stack whose file drag still runs; let go when it ends.
    std::vector<CardPtr> m_leaving;
    CaptureCardCorner m_corner = CaptureCardCorner::bottomRight;
    std::optional<QString> m_screen;
    // Callbacks hold this weakly.
    std::shared_ptr<CaptureCardController*> m_self;
};

}  // namespace NebrikShared
