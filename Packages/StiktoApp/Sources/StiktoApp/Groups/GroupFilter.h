#pragma once
// The group selection by which the main window filters its list of stickers.
#include <QUuid>
#include <cstddef>
#include <optional>

namespace StiktoApp {

// A group selection of the main window's list: one group or the ungrouped stickers.
struct GroupFilter {
    enum class Case { group, ungrouped };
    Case kind = Case::ungrouped;
    QUuid id;

    static GroupFilter group(const QUuid& id) { return {Case::group, id}; }
    static GroupFilter ungrouped() { return {Case::ungrouped, QUuid()}; }
    // Whether a sticker with this group passes.
    bool matches(const std::optional<QUuid>& stickerGroup) const;

    friend bool operator==(const GroupFilter& a, const GroupFilter& b)
    {
        return a.kind == b.kind && (a.kind == Case::ungrouped || a.id == b.id);
    }
};

size_t qHash(const GroupFilter& filter, size_t seed = 0);

}  // namespace StiktoApp
