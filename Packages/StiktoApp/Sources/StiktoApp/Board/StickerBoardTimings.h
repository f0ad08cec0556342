#pragma once
// How long the board's saves and its restore wait (see StickerBoardController,
// whose own names these are).

namespace StiktoApp {

struct StickerBoardTimings {
    static constexpr double saveDelay = 0.4;
    // The longest a change waits for its save, however many follow it.
    static constexpr double longestSaveWait = 1;
    static constexpr double pollInterval = 5;
    // While a board comes back, a save waits at least this many times as long
    // as the one before took, from its end: the records still to come make
    // each one cost as much as the whole board, and the pins beside the
    // restore would otherwise ask for one every second.
    static constexpr double restoringSaveShare = 4;
    // How long after a card's picture came back the next one may follow: its
    // first drawing happens within this time, and a crash then names it.
    static constexpr double pictureSettleDelay = 1.0;
    // A restore pins no further sticker while this many of the windows it
    // showed are still to be drawn for the first time: the window manager maps
    // them and the program draws them a few at a time instead of hundreds in
    // one turn of the event loop. More in flight does not bring a board back
    // sooner (the X server's own work per window is what paces it) and makes
    // the program's round trips to it, hence its answers, wait longer. A
    // window not drawn after firstPaintWait seconds (covered, with no
    // compositor to draw it) stops holding it up.
    static constexpr int windowsAwaitingPaint = 2;
    static constexpr double firstPaintWait = 0.5;
    static constexpr double paintPollInterval = 0.004;
};

}  // namespace StiktoApp
