#pragma once
// The one live owner of the sticker groups: it carries out every group
// operation (create, rename, delete, move stickers, show or hide a group,
// switch scenes), shows and hides the sticker windows through the sticker
// manager, and keeps the groups in step with the live stickers: new pins join
// the current scene's group, closed stickers lose their membership, and the
// scene ends as soon as a visible sticker lies outside it.
//
// It publishes the group state and the rows of the group lists (groupsChanged,
// summariesChanged), each only when it differs from what was published. Every
// operation that changed the groups or the visibility of stickers calls
// onChange once, after refresh(); refresh() itself never does.
//
// Main thread only; no operation fails.
#include "StiktoApp/Groups/StickerGroups.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {
class PinnedImageManager;
}

namespace StiktoApp {

// One row of the group lists: a group, or (groupID absent) the stickers without one.
struct StickerGroupSummary {
    std::optional<QUuid> groupID;
    QString name;
    std::optional<int> colorIndex;
    int count = 0;
    bool anyVisible = false;
    bool isScene = false;
    friend bool operator==(const StickerGroupSummary&, const StickerGroupSummary&) = default;

    // The row's identity in lists: the group id's text, or "ungrouped".
    QString identity() const;
};

class StickerGroupController : public QObject {
    Q_OBJECT
public:
    explicit StickerGroupController(NebrikShared::PinnedImageManager& stickers, QObject* parent = nullptr);

    const StickerGroups& groups() const { return m_groups; }
    const QList<StickerGroupSummary>& summaries() const { return m_summaries; }
    // Replaces the group state whole (the board does so when it restores).
    void setGroups(const StickerGroups& groups);

    // Prunes memberships to the live stickers, ends a scene that a visible
    // sticker lies outside of (not while a change is being applied), rebuilds
    // the rows.
    void refresh();
    // A new pin joins the scene's group when there is one.
    void stickerPinned(const QUuid& sticker);
    // A sticker pinned again from the history goes back to its previous group
    // when that group still exists, whatever the scene.
    void stickerRepinned(const QUuid& sticker, const std::optional<QUuid>& previousGroup);
    std::optional<QUuid> groupID(const QUuid& sticker) const;

    // An absent or unknown group ungroups the stickers.
    void move(const QList<QUuid>& stickers, const std::optional<QUuid>& group);
    // The name as given, not trimmed.
    StickerGroup create(const QString& name, const QList<QUuid>& assigning = {});
    // Trims the name; a blank one changes nothing.
    void rename(const QUuid& group, const QString& name);
    void remove(const QUuid& group);
    // Shows the group's live stickers when none is visible, else hides them all;
    // ends the scene. An absent group means the ungrouped stickers.
    void toggle(const std::optional<QUuid>& group);
    // Shows the scene's live stickers, hides every other live sticker.
    void switchTo(const StickerScene& scene);
    // Ends the scene and shows every live sticker.
    void showAll();
    // The first free "Group n" name, in the interface language.
    QString defaultNewName() const;

    // Hides `hide`, then shows `show`, each in the manager's order, then
    // refresh() and onChange.
    void apply(const StickerGroups::VisibilityChange& change);
    QList<QUuid> liveIDs() const;

    std::function<void()> onChange;

Q_SIGNALS:
    void groupsChanged();
    void summariesChanged();

private:
    void publish(const StickerGroups& groups);
    void changed();

    NebrikShared::PinnedImageManager& m_stickers;
    StickerGroups m_groups;
    QList<StickerGroupSummary> m_summaries;
    bool m_isApplying = false;
};

}  // namespace StiktoApp
