#pragma once
// A sticker chrome whose panels have fixed sizes and no windows.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsOverlay.h"

namespace NebrikShared::Testing {

// Panels of fixed sizes; records what the chrome asked of its windows.
class FakeOverlay final : public PinnedImageControlsOverlay {
public:
    QSizeF leading{57, 32}, middle{150, 32}, trailing{57, 32};
    bool withLeading = true;
    double alpha = 0;
    int fadeIns = 0, fadeOuts = 0, layouts = 0;
    QRectF strip;
    // Set when the chrome is ended (discard), which deletes it.
    bool* discarded = nullptr;

    void discard() override
    {
        if (discarded)
            *discarded = true;
        delete this;
    }

protected:
    QSizeF panelSize(Panel panel) const override
    {
        return panel == Panel::leading ? leading : panel == Panel::middle ? middle : trailing;
    }
    bool hasPanel(Panel panel) const override { return panel != Panel::leading || withLeading; }
    void applyLayout(const PinnedImageChromeLayout::Frames&, const QRectF& s) override
    {
        ++layouts;
        strip = s;
    }
    void fadeIn() override
    {
        ++fadeIns;
        alpha = 1;
    }
    void setAlpha(double a) override { alpha = a; }
    void fadeOut() override
    {
        ++fadeOuts;
        alpha = 0;
    }
};

}  // namespace NebrikShared::Testing
