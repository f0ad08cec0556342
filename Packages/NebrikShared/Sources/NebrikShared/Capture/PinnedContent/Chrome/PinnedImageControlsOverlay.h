#pragma once
// The chrome of one sticker: a row of panels (leading, middle, trailing) 6 pt
// above the sticker's top edge and a clear drag strip over the whole row. It
// lays the row out against the sticker's frame, shows, fades and hides it,
// tracks which panel the pointer is over and tells its owner when the pointer
// arrives on or leaves the chrome, moves over it, or drags the sticker by it.
//
// This class holds that logic; a subclass puts the panels on screen
// (UI/PinnedImageControlsWindow, one window of our own per sticker). Screen
// points, y up. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageChromeLayout.h"

#include <QRectF>
#include <QSizeF>
#include <bitset>
#include <functional>

namespace NebrikShared {

class PinnedImageControlsOverlay {
public:
    enum class Panel { leading, middle, trailing, strip };

    virtual ~PinnedImageControlsOverlay() = default;
    // Ends the chrome. It may be asked from inside one of its own event
    // handlers (its close button), so a window goes once that has returned.
    virtual void discard() { delete this; }

    // Lays the row out against the sticker's frame, shows every panel with the
    // fade-in and counts as visible.
    void show(const QRectF& stickerFrame);
    // Lays the row out and gives it exactly that alpha, no animation; an alpha of
    // at most 0.001 takes it off the screen and it no longer counts as visible.
    void reveal(double alpha, const QRectF& stickerFrame);
    // Lays the row out again, only while visible.
    void reposition(const QRectF& stickerFrame);
    // Fades the row out and clears the hover flags without reporting presence.
    void hide();
    bool isVisible() const { return m_isVisible; }

    // The union of the sticker's frame and the panel frames of the last layout,
    // whether or not the chrome is visible.
    QRectF interactionFrame(const QRectF& stickerFrame) const;
    const PinnedImageChromeLayout::Frames& panelFrames() const { return m_frames; }
    // The union of the panels that exist.
    QRectF stripFrame() const;

    bool isHovered(Panel panel) const;
    // From the panels: the pointer entered or left one of them.
    void setHovered(Panel panel, bool hovered);
    // From the panels: the pointer moved over the chrome, or a drag moved the sticker.
    void pointerMoved();
    // From the panels: a drag of the sticker by its chrome began or ended.
    void dragStateChanged(bool active);

    std::function<void()> onPointerMoved;
    std::function<void(bool)> onPointerPresenceChanged;
    std::function<void(bool)> onDragStateChanged;

protected:
    // The fitting sizes of the panels; an empty size for a panel that does not exist.
    virtual QSizeF panelSize(Panel panel) const = 0;
    virtual bool hasPanel(Panel panel) const = 0;
    // Puts the panels at these frames (screen points, y up).
    virtual void applyLayout(const PinnedImageChromeLayout::Frames& frames, const QRectF& strip) = 0;
    // Shows the panels fading in to alpha 1 (0.16 s).
    virtual void fadeIn() = 0;
    // Shows the panels at exactly this alpha, or removes them at once at 0.
    virtual void setAlpha(double alpha) = 0;
    // Fades the panels out (0.16 s) and removes them, unless shown again meanwhile.
    virtual void fadeOut() = 0;

private:
    void layoutChrome(const QRectF& stickerFrame);
    void notifyPresence();

    PinnedImageChromeLayout::Frames m_frames;
    bool m_hasLayout = false;
    bool m_isVisible = false;
    // The panels the pointer is over, by Panel: the strip lies under the
    // others, so it may be over two at once.
    std::bitset<4> m_hovered;
};

}  // namespace NebrikShared
