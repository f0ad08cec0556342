#include "StiktoApp/AppLifecycle/StickerMenuExtras.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/Groups/StickerGroupPalette.h"

namespace StiktoApp {

using NebrikShared::L;

namespace {

std::optional<NebrikShared::PinnedStickerSnapshot> liveSnapshot(NebrikShared::PinnedImageManager& stickers,
                                                                const QUuid& id)
{
    for (const auto& snapshot : stickers.snapshots())
        if (snapshot.id == id)
            return snapshot;
    return std::nullopt;
}

}  // namespace

QList<StickerMenuItem> StickerMenuExtras::items(const QUuid& sticker) const
{
    QList<StickerMenuItem> list = stickerMenuExtras(sticker);
    list.append(moveToGroupItem({sticker}));
    return list;
}

QList<StickerMenuItem> StickerMenuExtras::stickerMenuExtras(const QUuid& sticker) const
{
    NebrikShared::PinnedImageManager* stickers = m_services.stickers ? m_services.stickers() : nullptr;
    if (!stickers)
        return {};
    const auto snapshot = liveSnapshot(*stickers, sticker);
    if (!snapshot)
        return {};
    const Services services = m_services;
    if (services.isKeptCard && services.showPicture && services.isKeptCard(sticker))
        return {{.title = L("stikto.board.pictureCard.show") + QChar(0x2026),
                 .action = [services, sticker] { services.showPicture(sticker); }}};
    if (const auto* text = snapshot->payload.get<NebrikShared::PinnedTextPayload>()) {
        const bool isCode = snapshot->state.textIsCode.value_or(text->isCode);
        return {{.title = L("stikto.sticker.showAsCode"), .isChecked = isCode, .action = [services, sticker, isCode] {
                     if (auto* live = services.stickers ? services.stickers() : nullptr)
                         live->setTextIsCode(!isCode, sticker);
                 }}};
    }
    if (const auto* color = snapshot->payload.get<NebrikShared::PinnedColorPayload>()) {
        StickerMenuItem copyAs{.title = L("stikto.sticker.copyAs")};
        using Format = NebrikShared::PinnedColor::Format;
        for (const Format format : {Format::hex, Format::rgb, Format::hsl}) {
            const QString value = color->text(format);
            const QString name = format == Format::hex   ? QStringLiteral("HEX")
                                 : format == Format::rgb ? QStringLiteral("RGB")
                                                         : QStringLiteral("HSL");
            copyAs.submenu.append(
                {.title = color->colors.size() == 1 ? value : name, .action = [services, value] {
                     if (services.pasteboard)
                         NebrikShared::OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, value,
                                                            *services.pasteboard);
                 }});
        }
        return {copyAs};
    }
    return {};
}

StickerMenuItem StickerMenuExtras::moveToGroupItem(const QList<QUuid>& stickers) const
{
    StickerMenuItem moveTo{.title = L("stikto.groups.moveTo")};
    StickerGroupController* groups = m_services.groups ? m_services.groups() : nullptr;
    if (!groups)
        return moveTo;
    const std::optional<QUuid> current = stickers.isEmpty() ? std::nullopt : groups->groupID(stickers.first());
    const Services services = m_services;
    const auto moveTo_ = [services, stickers](std::optional<QUuid> group) {
        return [services, stickers, group] {
            if (auto* live = services.groups ? services.groups() : nullptr)
                live->move(stickers, group);
        };
    };
    for (const StickerGroup& group : groups->groups().groups)
        moveTo.submenu.append({.title = group.name,
                               .isChecked = current == group.id,
                               .dot = StickerGroupPalette::color(group.colorIndex),
                               .action = moveTo_(group.id)});
    moveTo.submenu.append(
        {.title = L("stikto.groups.ungrouped"), .isChecked = !current, .action = moveTo_(std::nullopt)});
    moveTo.submenu.append(StickerMenuItem::separator());
    const StickerMenuExtras self(services);
    moveTo.submenu.append({.title = L("stikto.groups.new") + QChar(0x2026),
                           .action = [self, stickers] { self.promptNewGroup(stickers); }});
    return moveTo;
}

void StickerMenuExtras::promptNewGroup(const QList<QUuid>& stickers) const
{
    StickerGroupController* groups = m_services.groups ? m_services.groups() : nullptr;
    if (!groups || !m_services.askNewGroupName)
        return;
    const QString defaultName = groups->defaultNewName();
    std::optional<QString> answer;
    if (auto* manager = m_services.stickers ? m_services.stickers() : nullptr)
        answer = manager->withStickersLowered([&] { return m_services.askNewGroupName(defaultName); });
    else
        answer = m_services.askNewGroupName(defaultName);
    // The groups may have gone while the prompt was up.
    groups = m_services.groups ? m_services.groups() : nullptr;
    const QString name = answer ? answer->trimmed() : QString();
    if (groups && !name.isEmpty())
        groups->create(name, stickers);
}

}  // namespace StiktoApp
