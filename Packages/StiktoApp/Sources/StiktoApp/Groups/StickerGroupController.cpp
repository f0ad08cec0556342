#include "StiktoApp/Groups/StickerGroupController.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Text/UnicodeText.h"

#include <QHash>
#include <QSet>

namespace StiktoApp {

using NebrikShared::L;

QString StickerGroupSummary::identity() const
{
    return groupID ? groupID->toString(QUuid::WithoutBraces) : QStringLiteral("ungrouped");
}

StickerGroupController::StickerGroupController(NebrikShared::PinnedImageManager& stickers, QObject* parent)
    : QObject(parent), m_stickers(stickers)
{}

void StickerGroupController::setGroups(const StickerGroups& groups)
{
    publish(groups);
}

void StickerGroupController::publish(const StickerGroups& groups)
{
    if (groups == m_groups)
        return;
    m_groups = groups;
    Q_EMIT groupsChanged();
}

void StickerGroupController::changed()
{
    refresh();
    if (onChange)
        onChange();
}

QList<QUuid> StickerGroupController::liveIDs() const
{
    QList<QUuid> ids;
    for (const auto& sticker : m_stickers.liveStickers())
        ids.append(sticker.id);
    return ids;
}

void StickerGroupController::refresh()
{
    // Only which stickers live and which of them show are read: a snapshot of
    // each copied its content at every change of the interface.
    const QList<NebrikShared::PinnedImageManager::LiveSticker> stickers = m_stickers.liveStickers();
    QSet<QUuid> live;
    live.reserve(stickers.size());
    for (const auto& sticker : stickers)
        live.insert(sticker.id);

    StickerGroups next = m_groups;
    next.prune(live);
    if (!m_isApplying && next.scene) {
        const std::optional<QUuid> sceneGroup = next.scene->groupID();
        for (const auto& sticker : stickers) {
            const auto entry = next.membership.constFind(sticker.id);
            const std::optional<QUuid> member =
                entry == next.membership.constEnd() ? std::nullopt : std::optional<QUuid>(*entry);
            // Hidden stickers never end a scene.
            if (sticker.isVisible && member != sceneGroup) {
                next.scene.reset();
                break;
            }
        }
    }
    publish(next);

    QList<StickerGroupSummary> rows;
    if (!m_groups.groups.isEmpty()) {
        // One pass over the stickers for every row: a board of many groups
        // went over every sticker once per group.
        struct Tally {
            int count = 0;
            bool anyVisible = false;
        };
        QHash<QUuid, Tally> byGroup;
        Tally ungroupedTally;
        for (const auto& sticker : stickers) {
            const auto entry = m_groups.membership.constFind(sticker.id);
            Tally& tally = entry == m_groups.membership.constEnd() ? ungroupedTally : byGroup[*entry];
            ++tally.count;
            tally.anyVisible = tally.anyVisible || sticker.isVisible;
        }
        const auto rowFor = [&](const std::optional<QUuid>& group, const Tally& tally) {
            StickerGroupSummary row;
            row.groupID = group;
            row.count = tally.count;
            row.anyVisible = tally.anyVisible;
            row.isScene = m_groups.scene && m_groups.scene->groupID() == group;
            return row;
        };
        for (const StickerGroup& group : m_groups.groups) {
            StickerGroupSummary row = rowFor(group.id, byGroup.value(group.id));
            row.name = group.name;
            row.colorIndex = group.colorIndex;
            rows.append(row);
        }
        StickerGroupSummary ungrouped = rowFor(std::nullopt, ungroupedTally);
        ungrouped.name = L(QStringLiteral("stikto.groups.ungrouped"));
        rows.append(ungrouped);
    }
    if (rows != m_summaries) {
        m_summaries = rows;
        Q_EMIT summariesChanged();
    }
}

void StickerGroupController::stickerPinned(const QUuid& sticker)
{
    const std::optional<QUuid> group = m_groups.groupForNewPin();
    if (!group)
        return;
    StickerGroups next = m_groups;
    next.assign(sticker, group);
    publish(next);
    changed();
}

void StickerGroupController::stickerRepinned(const QUuid& sticker, const std::optional<QUuid>& previousGroup)
{
    if (!previousGroup || !m_groups.group(*previousGroup))
        return;
    StickerGroups next = m_groups;
    next.assign(sticker, previousGroup);
    publish(next);
    changed();
}

std::optional<QUuid> StickerGroupController::groupID(const QUuid& sticker) const
{
    const auto entry = m_groups.membership.constFind(sticker);
    if (entry == m_groups.membership.constEnd())
        return std::nullopt;
    return *entry;
}

void StickerGroupController::move(const QList<QUuid>& stickers, const std::optional<QUuid>& group)
{
    StickerGroups next = m_groups;
    for (const QUuid& sticker : stickers)
        next.assign(sticker, group);
    publish(next);
    changed();
}

StickerGroup StickerGroupController::create(const QString& name, const QList<QUuid>& assigning)
{
    StickerGroups next = m_groups;
    const StickerGroup group = next.create(name);
    for (const QUuid& sticker : assigning)
        next.assign(sticker, group.id);
    publish(next);
    changed();
    return group;
}

void StickerGroupController::rename(const QUuid& group, const QString& name)
{
    const QString trimmed = Platform::UnicodeText::trimmed(name);
    if (trimmed.isEmpty())
        return;
    StickerGroups next = m_groups;
    next.rename(group, trimmed);
    publish(next);
    changed();
}

void StickerGroupController::remove(const QUuid& group)
{
    StickerGroups next = m_groups;
    next.remove(group);
    publish(next);
    changed();
}

void StickerGroupController::toggle(const std::optional<QUuid>& group)
{
    QList<QUuid> live;
    QSet<QUuid> visible;
    for (const auto& sticker : m_stickers.liveStickers()) {
        live.append(sticker.id);
        if (sticker.isVisible)
            visible.insert(sticker.id);
    }
    StickerGroups next = m_groups;
    const StickerGroups::VisibilityChange change = next.toggle(group, live, visible);
    publish(next);
    apply(change);
}

void StickerGroupController::switchTo(const StickerScene& scene)
{
    StickerGroups next = m_groups;
    const StickerGroups::VisibilityChange change = next.switchTo(scene, liveIDs());
    publish(next);
    apply(change);
}

void StickerGroupController::showAll()
{
    const QList<QUuid> live = liveIDs();
    StickerGroups next = m_groups;
    next.scene.reset();
    publish(next);
    apply({QSet<QUuid>(live.begin(), live.end()), {}});
}

QString StickerGroupController::defaultNewName() const
{
    return m_groups.nextDefaultName([](int n) { return L(QStringLiteral("stikto.groups.defaultName"), n); });
}

void StickerGroupController::apply(const StickerGroups::VisibilityChange& change)
{
    // The manager reports every single hide and show; a refresh in between must
    // not end the scene that this change is about to make true.
    m_isApplying = true;
    const QList<QUuid> live = liveIDs();
    for (const QUuid& sticker : live)
        if (change.hide.contains(sticker))
            m_stickers.hideSticker(sticker);
    for (const QUuid& sticker : live)
        if (change.show.contains(sticker))
            m_stickers.showSticker(sticker);
    m_isApplying = false;
    changed();
}

}  // namespace StiktoApp
