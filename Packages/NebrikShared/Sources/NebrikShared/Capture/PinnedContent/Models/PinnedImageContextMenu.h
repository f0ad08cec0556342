#pragma once
// What a sticker's context menu offers: seventeen actions, the ordered item list
// for a sticker's abilities and state, and each item's key equivalent while the
// menu is open. A pure model; the menu widget is built from it on every right
// click (Chrome/UI/PinnedImageContextMenuWidget).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared {

namespace PinnedImageContextMenu {

enum class Action {
    editAnnotation,
    saveToFile,
    toggleTextEditing,
    toggleImageTextSelection,
    copyAllImageText,
    translate,
    toggleVideoPlayback,
    copy,
    close,
    hideAll,
    toggleShadow,
    zoomIn,
    zoomOut,
    resetZoom,
    rotate90DegreesClockwise,
    flipHorizontally,
    flipVertically,
};

struct Item {
    Action action = Action::copy;
    // Already localised.
    QString title;
    // How the item's key on the sticker reads ("Return", "Shift+T", "Esc"),
    // for the items whose key is not the menu's own (keyEquivalentDisplayOverride).
    std::optional<QString> shortcut;
    bool isChecked = false;
    bool operator==(const Item&) const = default;
};

struct Abilities {
    bool allowsImageTransforms = false;
    bool allowsTextEditing = false;
    bool allowsImageTextSelection = false;
    bool allowsAnnotationEditing = false;
    bool allowsSaveToFile = false;
    bool allowsTranslation = false;
    bool isEditingText = false;
    bool isSelectingImageText = false;
    bool showsShadow = false;
    // Absent for a sticker without video.
    std::optional<bool> isVideoPlaying;
};

QList<Item> items(const Abilities& abilities);

// What the sticker's surroundings contribute to its abilities.
struct Context {
    // Text can be recognised in images here.
    bool imageTextSelectionSupported = false;
    bool translationAvailable = false;
    // The annotation editor exists to open.
    bool annotationEditorAvailable = false;
    bool isEditingText = false;
    bool isSelectingImageText = false;
    bool showsShadow = false;
    std::optional<bool> isVideoPlaying;
};

// The abilities of a sticker showing this payload.
Abilities abilities(const PinnedContentPayload& payload, const Context& context);

}  // namespace PinnedImageContextMenu

namespace PinnedImageContextMenuPresentation {

// Modifiers of a key equivalent, as the menu names them: Command is the
// program's Command key (Ctrl here), Control the Meta key.
enum class Modifier { none, command, shift, control };

QString title(const PinnedImageContextMenu::Item& item);
// The key of the action while the menu is open: one character, U+001B for
// Escape, empty for none.
QString keyEquivalent(PinnedImageContextMenu::Action action);
Modifier keyEquivalentModifiers(PinnedImageContextMenu::Action action);
// The key equivalent as Qt keys (Command → Ctrl, Control → Meta); empty for none.
QKeySequence keySequence(PinnedImageContextMenu::Action action);
// The text beside an item whose key on the sticker differs from the open
// menu's (Edit and Edit Text: Return; Translate: Shift+T) or would read as a
// glyph (Close: Esc); nothing for every other item.
std::optional<QString> keyEquivalentDisplayOverride(const PinnedImageContextMenu::Item& item);
// Whether the item's key shows beside it. Beside an item a key reads as one
// that works on the sticker too, so only those show (save, hide all, shadow,
// zoom, turn, flips, close); the keys that only the open menu answers (edit,
// select text) are the items' mnemonics instead, and Edit shows the sticker's
// own key through keyEquivalentDisplayOverride.
bool showsKeyBeside(PinnedImageContextMenu::Action action);
// The titles as the menu shows them, in the items' order: each with its
// mnemonic, the menu's own key where it has one ("&Edit", "Select &Text"),
// else a letter that no key of the menu takes.
QList<QString> menuTitles(const QList<PinnedImageContextMenu::Item>& items);
// Separators go before toggleShadow, zoomIn, rotate90DegreesClockwise and close
// (with the extra items of the program between two separators before close).
bool hasSeparatorBefore(PinnedImageContextMenu::Action action);

}  // namespace PinnedImageContextMenuPresentation

}  // namespace NebrikShared
