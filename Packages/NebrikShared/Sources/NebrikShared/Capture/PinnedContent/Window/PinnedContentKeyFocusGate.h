#pragma once
// Whether a sticker window may take key focus. A sticker shown passively (board
// restore, show all) must not take the keyboard from what the person is doing,
// not even when the window manager or the program itself offers it focus, until
// the person clicks it.
namespace NebrikShared {

struct PinnedContentKeyFocusGate {
    bool suppressesPassiveKeyRestoration = false;

    bool canBecomeKey() const { return !suppressesPassiveKeyRestoration; }
    void suppressPassiveKeyRestoration() { suppressesPassiveKeyRestoration = true; }
    // Only a visible window is suppressed; a hidden one keeps its state.
    void suppressPassiveKeyRestoration(bool isVisible)
    {
        if (isVisible)
            suppressesPassiveKeyRestoration = true;
    }
    void allowUserInitiatedKey() { suppressesPassiveKeyRestoration = false; }

    friend bool operator==(const PinnedContentKeyFocusGate&, const PinnedContentKeyFocusGate&) = default;
};

}  // namespace NebrikShared
