#pragma once
// The keyboard of a key sticker window: Escape and Delete, arrow nudges, the
// single-key and Command shortcuts. Inline text editing keeps the arrows,
// Delete, Return and the single keys for the text; Escape, Control-H, Command-W
// and the Command shortcuts still work. While the annotation editor is open
// over the sticker, it takes the keys.
//
// It changes the session itself (zoom, opacity, turns, nudges, text editing)
// and reaches the rest of the sticker only through `Sticker`. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerInput.h"

#include <QString>
#include <functional>
#include <optional>

namespace Platform {
class Pasteboard;
}  // namespace Platform

namespace NebrikShared {

class PinnedImageSessionController;

class PinnedStickerKeys {
public:
    // What the keys ask of the sticker and tell it.
    struct Sticker {
        std::function<bool()> isKeyWindow;
        // Nothing while no editor is open over the sticker; else whether it used the key.
        std::function<std::optional<bool>(const PinnedStickerKeyPress& press)> editorKey;
        std::function<bool()> isStillImage;
        std::function<bool()> readsImageText;
        std::function<bool()> allowsTranslation;
        // The Live Text selected on the sticker's picture.
        std::function<std::optional<QString>()> selectedLiveText;
        // Runs the action as its context-menu item does.
        std::function<void(PinnedImageContextMenu::Action action)> perform;
        // Opens the annotation editor over the sticker; true when it opened.
        std::function<bool()> beginEditing;
        std::function<void()> toggleAllVisibility;
    };

    PinnedStickerKeys(const PinnedContentPayload& payload, PinnedImageSessionController& session,
                      Platform::Pasteboard* pasteboard, Sticker sticker);

    // True when the key was used (and goes no further).
    bool keyDown(const PinnedStickerKeyPress& press);

private:
    bool moveWindowByKeyboard(const PinnedStickerKeyPress& press);
    bool editShortcut();
    bool singleKeyShortcut(const QString& characters);
    bool commandShortcut(const QString& characters, const PinnedStickerKeyPress& press);

    const PinnedContentPayload& m_payload;
    PinnedImageSessionController& m_session;
    Platform::Pasteboard* m_pasteboard;
    Sticker m_sticker;
};

}  // namespace NebrikShared
