#pragma once
// Sticker groups as plain values: named, coloured groups, which group each live
// sticker belongs to (at most one, or none: "ungrouped"), and the current scene,
// the group (or the ungrouped stickers) last shown on its own, which newly pinned
// stickers join. The operations never touch windows: showing and hiding answer a
// VisibilityChange that the group controller carries out.
//
// The board file keeps the group list and the scene (in their JSON forms) and
// each sticker's group in the sticker's own record.
#include "StiktoApp/Groups/StickerGroup.h"
#include "StiktoApp/Groups/StickerScene.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace StiktoApp {

struct StickerGroups {
    // What a show-or-hide operation asks for. Whoever applies it hides every
    // sticker of `hide` before showing any of `show`.
    struct VisibilityChange {
        QSet<QUuid> show;
        QSet<QUuid> hide;
        friend bool operator==(const VisibilityChange&, const VisibilityChange&) = default;
    };

    // In display order; new groups are appended.
    QList<StickerGroup> groups;
    // Sticker id to group id; a sticker without an entry is ungrouped. Every value
    // names a group of `groups`.
    QHash<QUuid, QUuid> membership;
    std::optional<StickerScene> scene;

    friend bool operator==(const StickerGroups&, const StickerGroups&) = default;

    // The scene's group when the scene is a group that exists; else absent.
    std::optional<QUuid> groupForNewPin() const;
    // Records the sticker in the group; an absent or unknown group ungroups it.
    void assign(const QUuid& sticker, const std::optional<QUuid>& group);
    std::optional<StickerGroup> group(const QUuid& id) const;
    // Appends a group with a new id, the name as given and the first free colour
    // slot (or the group count modulo 8 when all eight are taken).
    StickerGroup create(const QString& name);
    // format(n) for the first n from the group count plus one that no group is
    // named (exactly) yet.
    QString nextDefaultName(const std::function<QString(int)>& format) const;
    // The first group with that id takes the name as given; an unknown id changes nothing.
    void rename(const QUuid& id, const QString& name);
    // Removes the group, ungroups its members and ends a scene on it.
    void remove(const QUuid& id);
    // Makes the scene current (its group is not looked up) and answers every live
    // sticker of the scene to show and every other live sticker to hide.
    VisibilityChange switchTo(const StickerScene& scene, const QList<QUuid>& live);
    // Ends the scene; hides the group's live members when any is visible, else
    // shows them all. An absent group means the ungrouped stickers.
    VisibilityChange toggle(const std::optional<QUuid>& group, const QList<QUuid>& live, const QSet<QUuid>& visible);
    // The given ids whose group is the argument (absent: those without a group), in order.
    QList<QUuid> members(const std::optional<QUuid>& group, const QList<QUuid>& among) const;
    // Forgets the membership of every sticker not in the set; groups and scene stay.
    void prune(const QSet<QUuid>& keeping);
};

}  // namespace StiktoApp
