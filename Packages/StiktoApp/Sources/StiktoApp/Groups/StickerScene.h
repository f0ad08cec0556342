#pragma once
// The current scene of the groups: the group (or the ungrouped stickers) last
// shown on its own, which newly pinned stickers join.
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>
#include <optional>

namespace StiktoApp {

// The current scene: one group, or the stickers without a group.
struct StickerScene {
    enum class Case { group, ungrouped };
    Case kind = Case::ungrouped;
    // Set for the group case only.
    QUuid id;

    static StickerScene group(const QUuid& id) { return {Case::group, id}; }
    static StickerScene ungrouped() { return {Case::ungrouped, QUuid()}; }
    // The group the scene shows; absent for the ungrouped stickers.
    std::optional<QUuid> groupID() const;

    friend bool operator==(const StickerScene& a, const StickerScene& b)
    {
        return a.kind == b.kind && (a.kind == Case::ungrouped || a.id == b.id);
    }

    // {"group": {"_0": id}} or {"ungrouped": {}}. Reading looks only at those two
    // keys: neither or both fail with "Invalid number of keys found, expected
    // one.", and the value of the one found must be an object.
    QJsonObject toJson() const;
    static StickerScene fromJson(const QJsonValue& value);
};

}  // namespace StiktoApp
