#pragma once
// What a content view asks of the sticker window that holds it: a press on the
// content lets the window become key, with the press's X time. The sticker
// window (Window/PinnedStickerWindow) is the one implementation. Main thread
// only.
#include <QtGlobal>

class QWidget;

namespace NebrikShared {

class PinnedContentWindow {
public:
    virtual ~PinnedContentWindow() = default;

    // Opens the window's key gate and makes it key with this X time.
    virtual void takeKeyForPress(quint32 userTime) = 0;

    // When `widget` lies in a sticker window, that window takes the key for
    // the press; otherwise nothing happens.
    static void allowUserInitiatedKeyIfNeeded(QWidget* widget, quint32 userTime);
    // Whether `widget` lies in a sticker window.
    static bool holds(const QWidget* widget);
};

}  // namespace NebrikShared
