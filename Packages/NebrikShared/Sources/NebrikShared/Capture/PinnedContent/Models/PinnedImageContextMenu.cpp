#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"

#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Text/Mnemonics.h"

namespace NebrikShared {

using PinnedImageContextMenu::Action;
using PinnedImageContextMenu::Item;

QList<Item> PinnedImageContextMenu::items(const Abilities& a)
{
    QList<Item> list;
    const auto add = [&](Action action, const QString& title, std::optional<QString> shortcut = std::nullopt,
                         bool checked = false) {
        list.append({action, title, std::move(shortcut), checked});
    };
    if (a.allowsAnnotationEditing)
        add(Action::editAnnotation, L("sticker.edit"), ShortcutText::of(Qt::Key_Return));
    if (a.isVideoPlaying)
        add(Action::toggleVideoPlayback, *a.isVideoPlaying ? L("sticker.pauseVideo") : L("sticker.playVideo"));
    if (a.allowsTextEditing)
        add(Action::toggleTextEditing, a.isEditingText ? L("sticker.finishEditing") : L("sticker.editText"),
            a.isEditingText ? std::nullopt : std::optional(ShortcutText::of(Qt::Key_Return)), a.isEditingText);
    if (a.allowsImageTextSelection) {
        add(Action::toggleImageTextSelection,
            a.isSelectingImageText ? L("sticker.finishSelecting") : L("sticker.selectText"), std::nullopt,
            a.isSelectingImageText);
        add(Action::copyAllImageText, L("sticker.copyAllText"));
    }
    if (a.allowsAnnotationEditing && a.allowsTranslation)
        add(Action::translate, L("sticker.translate"), ShortcutText::of(Qt::SHIFT | Qt::Key_T));
    add(Action::copy, L("menu.copy"));
    if (a.allowsSaveToFile)
        add(Action::saveToFile, L("sticker.saveToFile"));
    add(Action::hideAll, L("menu.hideStickers"));
    add(Action::toggleShadow, L("sticker.showShadow"), QStringLiteral("S"), a.showsShadow);
    add(Action::zoomIn, L("sticker.zoomIn"), QStringLiteral("="));
    add(Action::zoomOut, L("sticker.zoomOut"), QStringLiteral("-"));
    add(Action::resetZoom, L("sticker.resetZoom"), QStringLiteral("1"));
    if (a.allowsImageTransforms) {
        add(Action::rotate90DegreesClockwise, L("sticker.rotate90"), QStringLiteral("R"));
        add(Action::flipHorizontally, L("sticker.flipHorizontal"), QStringLiteral("H"));
        add(Action::flipVertically, L("sticker.flipVertical"), QStringLiteral("V"));
    }
    add(Action::close, L("sticker.close"), ShortcutText::words().escape);
    return list;
}

PinnedImageContextMenu::Abilities PinnedImageContextMenu::abilities(const PinnedContentPayload& payload,
                                                                    const Context& context)
{
    const bool stillOrAnimatedImage = payload.allowsImageTransforms();
    const bool editable = context.annotationEditorAvailable && payload.allowsAnnotationEditing();
    return {.allowsImageTransforms = stillOrAnimatedImage,
            .allowsTextEditing = payload.kind() == PinnedContentPayload::Kind::text,
            .allowsImageTextSelection = stillOrAnimatedImage && context.imageTextSelectionSupported,
            .allowsAnnotationEditing = editable,
            .allowsSaveToFile = payload.allowsSaveToFile(),
            .allowsTranslation = context.translationAvailable,
            .isEditingText = context.isEditingText,
            .isSelectingImageText = context.isSelectingImageText,
            .showsShadow = context.showsShadow,
            .isVideoPlaying = context.isVideoPlaying};
}

QString PinnedImageContextMenuPresentation::title(const Item& item)
{
    return item.title;
}

QString PinnedImageContextMenuPresentation::keyEquivalent(Action action)
{
    switch (action) {
    case Action::editAnnotation:
    case Action::toggleTextEditing: return QStringLiteral("e");
    case Action::saveToFile:
    case Action::toggleShadow: return QStringLiteral("s");
    case Action::toggleImageTextSelection: return QStringLiteral("t");
    case Action::translate: return QStringLiteral("T");
    case Action::close: return QString(QChar(0x1B));
    case Action::hideAll:
    case Action::flipHorizontally: return QStringLiteral("h");
    case Action::zoomIn: return QStringLiteral("=");
    case Action::zoomOut: return QStringLiteral("-");
    case Action::resetZoom: return QStringLiteral("1");
    case Action::rotate90DegreesClockwise: return QStringLiteral("r");
    case Action::flipVertically: return QStringLiteral("v");
    case Action::copyAllImageText:
    case Action::toggleVideoPlayback:
    case Action::copy: return {};
    }
    return {};
}

PinnedImageContextMenuPresentation::Modifier PinnedImageContextMenuPresentation::keyEquivalentModifiers(Action action)
{
    switch (action) {
    case Action::saveToFile: return Modifier::command;
    case Action::translate: return Modifier::shift;
    case Action::hideAll: return Modifier::control;
    default: return Modifier::none;
    }
}

QKeySequence PinnedImageContextMenuPresentation::keySequence(Action action)
{
    const QString key = keyEquivalent(action);
    if (key.isEmpty())
        return {};
    Qt::Key qtKey = Qt::Key_Escape;
    const QChar c = key.front();
    if (c != QChar(0x1B))
        qtKey = c.isLetter() ? Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')) : Qt::Key(c.unicode());
    Qt::KeyboardModifiers modifiers;
    switch (keyEquivalentModifiers(action)) {
    case Modifier::command: modifiers = Qt::ControlModifier; break;
    case Modifier::shift: modifiers = Qt::ShiftModifier; break;
    case Modifier::control: modifiers = Qt::MetaModifier; break;
    case Modifier::none: break;
    }
    return QKeySequence(QKeyCombination(modifiers, qtKey));
}

std::optional<QString> PinnedImageContextMenuPresentation::keyEquivalentDisplayOverride(const Item& item)
{
    switch (item.action) {
    case Action::close:
    case Action::editAnnotation:
    case Action::toggleTextEditing:
    case Action::translate: return item.shortcut;
    default: return std::nullopt;
    }
}

bool PinnedImageContextMenuPresentation::showsKeyBeside(Action action)
{
    switch (action) {
    case Action::saveToFile:
    case Action::hideAll:
    case Action::toggleShadow:
    case Action::zoomIn:
    case Action::zoomOut:
    case Action::resetZoom:
    case Action::rotate90DegreesClockwise:
    case Action::flipHorizontally:
    case Action::flipVertically:
    case Action::close: return true;
    default: return false;
    }
}

namespace {

// The localisation keys an action's title may come from.
QList<QString> titleKeys(Action action)
{
    switch (action) {
    case Action::editAnnotation: return {QStringLiteral("sticker.edit")};
    case Action::saveToFile: return {QStringLiteral("sticker.saveToFile")};
    case Action::toggleTextEditing:
        return {QStringLiteral("sticker.finishEditing"), QStringLiteral("sticker.editText")};
    case Action::toggleImageTextSelection:
        return {QStringLiteral("sticker.finishSelecting"), QStringLiteral("sticker.selectText")};
    case Action::copyAllImageText: return {QStringLiteral("sticker.copyAllText")};
    case Action::translate: return {QStringLiteral("sticker.translate")};
    case Action::toggleVideoPlayback:
        return {QStringLiteral("sticker.pauseVideo"), QStringLiteral("sticker.playVideo")};
    case Action::copy: return {QStringLiteral("menu.copy")};
    case Action::close: return {QStringLiteral("sticker.close")};
    case Action::hideAll: return {QStringLiteral("menu.hideStickers")};
    case Action::toggleShadow: return {QStringLiteral("sticker.showShadow")};
    case Action::zoomIn: return {QStringLiteral("sticker.zoomIn")};
    case Action::zoomOut: return {QStringLiteral("sticker.zoomOut")};
    case Action::resetZoom: return {QStringLiteral("sticker.resetZoom")};
    case Action::rotate90DegreesClockwise: return {QStringLiteral("sticker.rotate90")};
    case Action::flipHorizontally: return {QStringLiteral("sticker.flipHorizontal")};
    case Action::flipVertically: return {QStringLiteral("sticker.flipVertical")};
    }
    return {};
}

// The item's title in English, whose letter a title in a script that Alt
// cannot type takes.
QString englishTitle(const Item& item)
{
    const QList<QString> keys = titleKeys(item.action);
    for (const QString& key : keys)
        if (L(key) == item.title)
            return englishText(key);
    return keys.isEmpty() ? QString() : englishText(keys.last());
}

}  // namespace

QList<QString> PinnedImageContextMenuPresentation::menuTitles(const QList<Item>& items)
{
    QList<QString> titles;
    QList<QString> english;
    QList<QChar> wishes;
    QSet<QChar> reserved;
    for (const Item& item : items) {
        titles.append(title(item));
        english.append(englishTitle(item));
        // A plain letter the menu answers: the item's mnemonic when only the
        // menu answers it, else no other item's.
        const QString key = keyEquivalent(item.action);
        const bool plainLetter =
            keyEquivalentModifiers(item.action) == Modifier::none && key.size() == 1 && key[0].isLetter();
        wishes.append(plainLetter && !showsKeyBeside(item.action) ? key[0].toLower() : QChar());
        if (plainLetter && showsKeyBeside(item.action))
            reserved.insert(key[0].toLower());
    }
    return Platform::Mnemonics::assign(titles, english, wishes, reserved);
}

bool PinnedImageContextMenuPresentation::hasSeparatorBefore(Action action)
{
    return action == Action::toggleShadow || action == Action::zoomIn || action == Action::rotate90DegreesClockwise ||
           action == Action::close;
}

}  // namespace NebrikShared
