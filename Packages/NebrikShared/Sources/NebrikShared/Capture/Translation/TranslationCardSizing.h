#pragma once
// The size rules of one translation card's window, apart from the widget: its
// first size, placement near a selection, fitting a stacked card to its content,
// the grip's resize, the size stored for the next card and the slide back onto
// the screen after a move. The window and the screens are interfaces, so every
// rule is tested on a fake window and a fixed screen list.
//
// Screen points, origin at the bottom left, y up. Main thread only.
#include "NebrikCore/Translation/TranslationCardLayout.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <optional>

class QWindow;

namespace Platform {
class ScreenList;
}

namespace NebrikShared {

// The card window as the size rules see it.
class TranslationCardFrame {
public:
    virtual ~TranslationCardFrame() = default;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame, bool animated) = 0;
    // The native window, for finding its screen; none before it exists.
    virtual const QWindow* window() const = 0;
};

class TranslationCardSizing {
public:
    static constexpr QSizeF defaultSize{480, 280};
    static constexpr QSizeF minimumSize{320, 180};
    static constexpr double initialStackedHeight = 180;
    static constexpr double chrome = 36;

    // busy: text is being recognised or translated (a stacked card does not
    // shrink meanwhile).
    struct CardState {
        NebrikCore::TranslationCardLayout layout = NebrikCore::TranslationCardLayout::vertical;
        bool busy = false;
    };

    TranslationCardSizing(TranslationCardFrame& frame, Platform::ScreenList& screens);

    // The first size of a card: the stored size (or 480 × 280), never larger
    // than the visible frame and never below the minimum; 180 high when stacked.
    static QSizeF initialSize(std::optional<QSizeF> stored, NebrikCore::TranslationCardLayout layout,
                              std::optional<QRectF> visible);

    // The visible frame of the window's screen, else of the screen under the
    // pointer, else of the main screen; empty without any screen.
    QRectF visibleFrame() const;
    // Puts the card at the top right of the screen that holds the selection,
    // clear of the occupied frames.
    void place(const QRectF& selection, const QList<QRectF>& occupied);
    // A stacked card follows its content; answers whether the content now
    // scrolls (nothing in the side-by-side layout or for no height).
    std::optional<bool> fit(double contentHeight, const CardState& state);
    void applyHeight(double height, const CardState& state);
    void applyLayoutChange(const CardState& state);
    // The grip moved by delta since it was pressed on start; answers whether a
    // stacked card's content scrolls now.
    std::optional<bool> resize(QSizeF delta, const QRectF& start, NebrikCore::TranslationCardLayout layout);
    // Stores the width (and the side-by-side height) for the next card.
    void persistUserSize(NebrikCore::TranslationCardLayout layout);
    // After a move: back inside the visible frame, with animation, and the new
    // growth limit.
    void finishMove();

    double growthLimit() const { return m_growthLimit; }
    double lastContentHeight() const { return m_lastContentHeight; }
    std::optional<double> userHeight() const { return m_userHeight; }

private:
    void updateGrowthLimit();
    double heightLimit() const;

    TranslationCardFrame& m_frame;
    Platform::ScreenList& m_screens;
    double m_growthLimit;
    double m_lastContentHeight = 0;
    std::optional<double> m_userHeight;
};

}  // namespace NebrikShared
